#include "app/CPasteCadDlg.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/CommandTable.h"
#include "app/DataExchange.h"
#include "app/DialogButtons.h"

const std::array<CPasteCadDlg::Choice, 8> CPasteCadDlg::kChoices = {{
    {"导入坡面线（Ctrl+1）", ID_DATA_ADDGROUND},
    {"增加地层线（Ctrl+2）", ID_DATA_ADDSOIL},
    {"导入水位线（Ctrl+3）", ID_DATA_ADDWATER},
    {"导入圆弧滑面（Ctrl+4）", ID_DATA_ADDCIRCLE},
    {"导入折线滑面（Ctrl+5）", ID_DATA_ADDNONCIRCLE},
    {"增加点荷载（Ctrl+6）", ID_DATA_ADDPNTLOAD},
    {"增加线荷载（Ctrl+7）", ID_DATA_ADDDISTLOAD},
    {"增加锚杆(索)", ID_DATA_ADDANCHOR},
}};

CPasteCadDlg::CPasteCadDlg(QWidget* parent) : CDataDialog(parent) {
    setWindowTitle(QStringLiteral("选择从CAD粘贴数据"));
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* group = new QGroupBox(this);
    auto* radios = new QVBoxLayout(group);
    for (const Choice& c : kChoices) {
        auto* radio = new QRadioButton(QString::fromUtf8(c.text), group);  // one group: exclusive
        radios->addWidget(radio, 0, Qt::AlignLeft);  // as wide as its text: a click beside it misses
        m_radios.push_back(radio);
    }
    layout->addWidget(group);
    layout->addWidget(OkCancelButtons(*this));
    // The choices alone make a narrow window, and the window manager would cut the title short
    // ("选择从C… 粘贴数据"): the dialog is at least as wide as its title needs.
    group->setMinimumWidth(TitleBarWidth(windowTitle(), *this) - layout->contentsMargins().left() -
                           layout->contentsMargins().right());
}

int CPasteCadDlg::TitleBarWidth(const QString& title, const QWidget& dialog) {
    // Title bars usually draw in a bold font; the icon and the buttons take about three bars'
    // heights on each side of the centred text.
    QFont bold = dialog.font();
    bold.setBold(true);
    const int bar = std::max(dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dialog),
                             QFontMetrics(bold).height() + 8);
    return QFontMetrics(bold).horizontalAdvance(title) + 6 * bar;
}

void CPasteCadDlg::DoDataExchange(CDataExchange& dx) {
    std::vector<QAbstractButton*> group(m_radios.begin(), m_radios.end());
    dx.Radio(group, m_pasteChoice);
    dx.MinMax(m_radios.front(), m_pasteChoice, 0, int(kChoices.size()) - 1);
}
