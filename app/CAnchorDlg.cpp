#include "app/CAnchorDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/AngleIcons.h"
#include "app/CListCtrlEx.h"
#include "app/DataExchange.h"
#include "app/DialogButtons.h"
#include "model/CBaseFunc.h"
#include "model/SectionLimits.h"

namespace {

enum Column { kKey, kX, kY, kLength, kAngle, kSpace, kTensile, kBond, kDiameter, kKn };

constexpr int kListWidth = 876;  // pixels
constexpr int kListHeight = 300;
constexpr int kWidthShares = 730;
// How each column shows its value; an edit is read back against the same format.
const char* const kFormats[] = {"%d", "%f", "%f", "%.2f", "%.2f", "%.1f", "%.3f", "%.2f", "%.3f", "%.2f"};

// The anchor's value that a column edits; null for the key column.
double* Field(CAnchorInfo& a, int column) {
    switch (column) {
    case kX: return &a.x;
    case kY: return &a.y;
    case kLength: return &a.length;
    case kAngle: return &a.angle;
    case kSpace: return &a.planeSpace;
    case kTensile: return &a.tensileCapacity;
    case kBond: return &a.bondLength;
    case kDiameter: return &a.diameter;
    case kKn: return &a.kn;
    default: return nullptr;
    }
}

// The angle as the table shows it: a negative one turned into 0..360 (-20 shows as 340).
double ShownAnchorAngle(double stored) {
    return Fmod360(stored + 360.0);
}
constexpr int kIconSide = 110;

}  // namespace

CAnchorDlg::CAnchorDlg(QWidget* parent) : CKeyedListDlg(parent, kListWidth, kListHeight) {
    setWindowTitle(QStringLiteral("锚杆数据"));
    m_editK = new QLineEdit(this);
    m_editK->setFixedWidth(90);
    m_checkSameAsAbove = new QCheckBox(QStringLiteral("编辑时锚杆参数同上"), this);
    m_deleteButton = new QPushButton(QStringLiteral("删除选定锚杆"), this);
    UseDeleteButton(m_deleteButton);
    m_radioSimple = new QRadioButton(
        QStringLiteral("简化解: 考虑锚杆的法向力发挥系数, 锚杆法向力发挥系数建议取0.5;"), this);
    m_radioGeneral = new QRadioButton(QStringLiteral("一般通用解: 不考虑锚杆的法向力发挥系数。"), this);
    m_angleIcon = new QLabel(this);
    m_angleIcon->setPixmap(AnchorAngleIcon(kIconSide));

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_list);
    auto* fields = new QHBoxLayout;
    fields->addWidget(new QLabel(QStringLiteral("锚杆锚固体抗拔安全系数K："), this));
    fields->addWidget(m_editK);
    fields->addSpacing(32);
    fields->addWidget(m_checkSameAsAbove);
    fields->addStretch(1);
    fields->addWidget(m_deleteButton);
    layout->addLayout(fields);

    auto* lower = new QHBoxLayout;
    auto* group = new QGroupBox(QStringLiteral("锚杆在瑞典条分法、简化Bishop法、传递系数法计算中的考虑方法"), this);
    auto* radios = new QVBoxLayout(group);
    radios->addWidget(m_radioSimple);
    radios->addWidget(m_radioGeneral);
    lower->addWidget(group, 1);
    lower->addSpacing(16);
    lower->addWidget(new QLabel(QStringLiteral("锚杆角度说明："), this), 0, Qt::AlignVCenter);
    lower->addWidget(m_angleIcon);
    layout->addLayout(lower);
    layout->addWidget(OkCancelButtons(*this));

    connect(m_list, &CListCtrlEx::EndLabelEdit, this, [this](int r, int c) { OnAnchorEndEdit(r, c); });
    connect(m_checkSameAsAbove, &QCheckBox::toggled, this, [this](bool on) { m_sameAsAbove = on ? 1 : 0; });
    // Sees a click before the table opens its editor, so the editor starts from the copied text.
    m_list->viewport()->installEventFilter(this);
}

void CAnchorDlg::OnInitDialog() {
    namespace sl = SectionLimits;  // the limits a document read is held to as well
    SetUpList({{{QStringLiteral("编号"), 40}, u""},
               {{QStringLiteral("锚杆\n位置X"), 100}, kSignedChars},
               {{QStringLiteral("锚杆\n位置Y"), 100}, kSignedChars},
               {{QStringLiteral("锚杆长度\n(m)"), 70}, NumberCellChars(sl::kAnchorLength.min)},
               {{QStringLiteral("锚杆角度\n(0-360度)"), 70}, kSignedChars},
               {{QStringLiteral("锚杆水平\n间距(m)"), 70}, NumberCellChars(sl::kAnchorSpacing.min)},
               {{QStringLiteral("锚杆抗\n拉力(kN)"), 70}, NumberCellChars(sl::kAnchorTensileCapacity.min)},
               {{QStringLiteral("锚固段\n长度(m)"), 70}, NumberCellChars(sl::kAnchorBondLength.min)},
               {{QStringLiteral("锚固段\n直径(m)"), 70}, NumberCellChars(sl::kAnchorDiameter.min)},
               {{QStringLiteral("法向力\n发挥系数"), 70}, NumberCellChars(sl::kAnchorKn.min)}},
              kWidthShares);
    m_list->SetColumnTip(kKn, QStringLiteral("建议取0.5"));
    FillAnchorTable();
    m_list->AutoSizeColumns();
    m_solutionRadio = DifferenCode - 1;
    CKeyedListDlg::OnInitDialog();
}

void CAnchorDlg::DoDataExchange(CDataExchange& dx) {
    dx.Text(m_editK, UnliftFactor, SectionLimits::kUnliftFactor.min, SectionLimits::kUnliftFactor.max);
    dx.Radio({m_radioSimple, m_radioGeneral}, m_solutionRadio);
    dx.Check(m_checkSameAsAbove, m_sameAsAbove);
}

void CAnchorDlg::accept() {
    if (!UpdateData(true)) return;
    DifferenCode = m_solutionRadio == 1 ? 2 : 1;
    QDialog::accept();
}

void CAnchorDlg::FillAnchorTable() {
    ClearRows();
    for (const auto& [key, anchor] : m_anchors) {
        CAnchorInfo shown = anchor;  // with the angle as the table shows it
        shown.angle = ShownAnchorAngle(anchor.angle);
        QStringList values;
        for (int c = kX; c <= kKn; ++c) values << CellFormat(kFormats[c], *Field(shown, c));
        AppendRow(key, values);
    }
}

void CAnchorDlg::EraseEntry(int key) {
    m_anchors.erase(key);
}

void CAnchorDlg::RefillTable() {
    FillAnchorTable();
}

void CAnchorDlg::OnAnchorEndEdit(int row, int column) {
    const auto it = m_anchors.find(RowKey(row));
    if (it == m_anchors.end() || !Field(it->second, column)) return;
    CAnchorInfo& a = it->second;
    // The angle is read against what the cell showed and then kept as typed.
    double shownAngle = ShownAnchorAngle(a.angle);
    double& value = column == kAngle ? shownAngle : *Field(a, column);
    if (!TakeCellValue(CellText(row, column), kFormats[column], value)) return;
    if (column == kAngle) a.angle = shownAngle;
    if (column == kKn) {
        a.kn = SectionLimits::kAnchorKn.Apply(a.kn);
        SetCellText(row, kKn, CellFormat(kFormats[kKn], a.kn));
    }
    // The bond is part of the anchor. When it is cut to the length its cell shows the new value:
    // the table, and a copy to the next row, must not carry a bond the anchor no longer has.
    if ((column == kLength || column == kBond) && a.bondLength > a.length) {
        a.bondLength = a.length;
        SetCellText(row, kBond, CellFormat(kFormats[kBond], a.bondLength));
    }
    a.data = 0;
}

void CAnchorDlg::CopyFromRowAbove(int row) {
    for (int c = kAngle; c <= kKn; ++c) m_list->CommitCellText(row, c, CellText(row - 1, c));
}

bool CAnchorDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonPress && m_sameAsAbove) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        int row = -1;
        int column = -1;
        m_list->HitTestEx(mouse->position().toPoint(), row, column);
        if (mouse->button() == Qt::LeftButton && row >= 1 && column >= kLength && column <= kKn)
            CopyFromRowAbove(row);
    }
    return CKeyedListDlg::eventFilter(watched, event);
}
