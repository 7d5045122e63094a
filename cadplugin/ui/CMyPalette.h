// The palette "数据" of the plug-in's palette set: it holds the tabbed child dialog, always filling
// the palette.
#pragma once

#include <QWidget>

#include <filesystem>

namespace harvil {

class CDocDataManager;
class CMyPaletteChildDlg;
class CMyPaletteSet;
class IHost;

class CMyPalette : public QWidget {
    Q_OBJECT
public:
    // Makes the child dialog and its pages; the probe library is looked for beside the module,
    // or at `probeLibrary` when one is given.
    CMyPalette(const QString& name, IHost& host, CDocDataManager& records, QWidget* parent = nullptr,
               const std::filesystem::path* probeLibrary = nullptr);

    // The set the palette was added to; nullptr before.
    CMyPaletteSet* GetPaletteSet() const { return set_; }
    void SetPaletteSet(CMyPaletteSet* set) { set_ = set; }
    // Whether the host may take the keyboard focus from the palette: only while its set floats,
    // so a docked palette keeps the focus the user gave it.
    bool CanFrameworkTakeFocus() const;
    QSize sizeHint() const override;

    CMyPaletteChildDlg* childDlg = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CMyPaletteSet* set_ = nullptr;
};

}  // namespace harvil
