// The palette's content: the tab host with the data, settings and help pages, and under it a
// line that names the program version the plug-in belongs with (the maker's probe library beside
// the module may word it). Selecting the first tab refreshes the data page.
#pragma once

#include <QWidget>

#include <filesystem>

class QLabel;

namespace harvil {

class CDataDlg;
class CDocDataManager;
class CReadDlg;
class CSetDlg;
class CTabSheet;
class IHost;

inline constexpr const char* kVersionNote = "请对应正确的Korvane版本使用";

class CMyPaletteChildDlg : public QWidget {
    Q_OBJECT
public:
    // The probe library looked for beside the plug-in's module. `host` and `records` must
    // outlive the dialog.
    CMyPaletteChildDlg(IHost& host, CDocDataManager& records, QWidget* parent = nullptr);
    // The probe library at `probeLibrary` (tests).
    CMyPaletteChildDlg(IHost& host, CDocDataManager& records, const std::filesystem::path& probeLibrary,
                       QWidget* parent);

    CTabSheet* tabs = nullptr;        // the tab host
    CDataDlg* dataPage = nullptr;
    CSetDlg* setPage = nullptr;
    CReadDlg* readPage = nullptr;
    QLabel* versionLabel = nullptr;   // the line under the tabs

    // The dialog's own size: room for the pages at their full width.
    QSize sizeHint() const override { return initialSize_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Init(IHost& host, CDocDataManager& records, const std::filesystem::path& probeLibrary);
    void OnTabChanged(int index);

    QSize initialSize_;
};

}  // namespace harvil
