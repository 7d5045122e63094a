// "选择从CAD粘贴数据": what the geometry copied in a CAD program becomes. The caller sets
// m_pasteChoice (0 to 7, the order of kChoices), runs exec() and after Accepted runs the paste
// command of the choice. The dialog touches no model data.
#pragma once

#include <array>
#include <vector>

#include "app/CDataDialog.h"

class QAbstractButton;
class QRadioButton;
class QString;
class QWidget;

class CPasteCadDlg : public CDataDialog {
    Q_OBJECT
public:
    explicit CPasteCadDlg(QWidget* parent = nullptr);

    // One radio button per paste command, in the order of m_pasteChoice. The anchors' choice
    // names no key: the anchor paste has none (Ctrl+8 opens the anchor table).
    struct Choice {
        const char* text;  // UTF-8
        int command;       // the paste command it runs
    };
    static const std::array<Choice, 8> kChoices;

    int m_pasteChoice = 0;  // index into kChoices

    // The width a window needs for `title` in a title bar, beside the bar's icon and buttons, in
    // the font of `dialog`.
    static int TitleBarWidth(const QString& title, const QWidget& dialog);

    std::vector<QRadioButton*> m_radios;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};
