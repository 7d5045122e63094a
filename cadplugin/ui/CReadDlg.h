// The help page, the palette's third page: a short usage text in an editable field, the
// plug-in's own (HelpText.h) or what the maker's probe library beside the plug-in's module gives.
#pragma once

#include <QWidget>

#include <filesystem>

class QPlainTextEdit;

namespace harvil {

class CReadDlg : public QWidget {
    Q_OBJECT
public:
    // Takes the text through the probe library beside the plug-in's module.
    explicit CReadDlg(QWidget* parent = nullptr);
    // Takes the text through the probe library at `probeLibrary`.
    CReadDlg(const std::filesystem::path& probeLibrary, QWidget* parent);

    QPlainTextEdit* text = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Build(const std::filesystem::path& probeLibrary);
};

}  // namespace harvil
