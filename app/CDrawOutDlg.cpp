/*
 * Builds the export dialog: four option boxes, a note naming the unit, and three buttons. Each
 * export button ORs its own road flag into m_flags and then calls Complete. Complete reads the
 * ticks into the bool members through DoDataExchange, ORs in the flag of each ticked option, and
 * accepts the dialog. The caller sets m_unitName and m_unitPasted after construction, so
 * OnInitDialog rebuilds the note from them.
 */
#include "app/CDrawOutDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/DataExchange.h"
#include "model/KorvaneCodes.h"

CDrawOutDlg::CDrawOutDlg(QWidget* parent) : CDataDialog(parent) {
    setWindowTitle(QStringLiteral("图形导出"));
    // The option texts begin with a space, as the program has always shown them.
    m_slipLineCheck = new QCheckBox(QStringLiteral(" 滑面线"), this);
    m_sliceLinesCheck = new QCheckBox(QStringLiteral(" 条块竖条"), this);
    m_sliceNumbersCheck = new QCheckBox(QStringLiteral(" 条块编号"), this);
    m_pickedArcsCheck = new QCheckBox(QStringLiteral(" 点选的滑面"), this);
    m_viaPlugin = new QPushButton(QStringLiteral("通过插件导入CAD"), this);
    m_pasteDirect = new QPushButton(QStringLiteral("直接粘贴到CAD"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    // Enter presses the direct paste, whichever button had the focus last.
    m_viaPlugin->setAutoDefault(false);
    cancel->setAutoDefault(false);
    m_pasteDirect->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    // The dialog takes the size of its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(new QLabel(QStringLiteral(" 图形导出选项："), this));
    auto* options = new QGridLayout;
    options->addWidget(m_slipLineCheck, 0, 0);
    options->addWidget(m_sliceLinesCheck, 0, 1);
    options->addWidget(m_sliceNumbersCheck, 1, 0);
    options->addWidget(m_pickedArcsCheck, 1, 1);
    layout->addLayout(options);
    // At this point the note is built from the member defaults; OnInitDialog replaces it once the
    // caller's unit is set.
    m_note = new QLabel(NoteText(m_unitName, m_unitPasted), this);
    layout->addWidget(m_note);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_viaPlugin);
    buttons->addWidget(m_pasteDirect);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(m_viaPlugin, &QPushButton::clicked, this, [this] { OnViaPlugin(); });
    connect(m_pasteDirect, &QPushButton::clicked, this, [this] { OnPasteDirect(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString CDrawOutDlg::NoteText(const QString& unitName, bool unitPasted) {
    QString text = QStringLiteral("说明：\n1、通过插件导入CAD：请在CAD端插件界面点击“导入图形”；\n"
                                  "2、直接粘贴到CAD：请在CAD界面菜单选择“编辑”->“粘贴到原坐标。”\n"
                                  "3、导出图形的坐标单位为") +
                   unitName;
    return text + (unitPasted ? QStringLiteral("，与粘贴坡面线的DXF图形相同。") : QStringLiteral("。"));
}

void CDrawOutDlg::OnInitDialog() {
    // The note is rebuilt here because the unit members are set after the constructor ran.
    m_note->setText(NoteText(m_unitName, m_unitPasted));
    CDataDialog::OnInitDialog();
}

void CDrawOutDlg::DoDataExchange(CDataExchange& dx) {
    dx.Check(m_sliceLinesCheck, m_sliceLines);
    dx.Check(m_sliceNumbersCheck, m_sliceNumbers);
    dx.Check(m_slipLineCheck, m_slipLine);
    dx.Check(m_pickedArcsCheck, m_pickedArcs);
}

void CDrawOutDlg::OnViaPlugin() {
    // The road flag goes in before Complete. It stays in m_flags even when Complete returns
    // without accepting.
    m_flags |= DRAWOUT_VIAPLUGIN;
    Complete();
}

void CDrawOutDlg::OnPasteDirect() {
    m_flags |= DRAWOUT_PASTE;
    Complete();
}

void CDrawOutDlg::Complete() {
    // If reading the controls fails, the dialog stays open and no option flags are added.
    if (!UpdateData(true)) return;
    if (m_sliceLines) m_flags |= DRAWOUT_SLICELINE;
    if (m_sliceNumbers) m_flags |= DRAWOUT_SLICENUM;
    if (m_slipLine) m_flags |= DRAWOUT_SLIPLINE;
    if (m_pickedArcs) m_flags |= DRAWOUT_PICKED;
    // The dialog is accepted only after every flag is in, so the caller reads the finished m_flags
    // after exec().
    QDialog::accept();
}
