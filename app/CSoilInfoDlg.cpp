#include "app/CSoilInfoDlg.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidgetItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>


#include "app/CDialogPrompts.h"
#include "app/CListCtrlEx.h"
#include "app/DataExchange.h"
#include "app/DataTableSetup.h"
#include "app/DialogButtons.h"
#include "app/ListCtrlSupport.h"
#include "model/CSoilData.h"
#include "model/SectionLimits.h"
#include "model/SectionReader.h"
#include "platform/Text.h"

namespace {

const char16_t* const kNotApplicable = u"--";
const char16_t* const kTooManyImported = u"岩土层数量最多为100个，%1个岩土层未导入";

// Which section data a value column needs to mean anything.
enum class Needs { Nothing, Water, Anchors };

// The number columns: the soil's value, its text form, the range a document is held to as well
// (its least value sets the cells' characters), and whether it is a friction angle.
struct ValueColumn {
    int column;
    double CSoilInfo::*member;
    const char* format;
    Needs needs;
    const ValueRange<double>* range;
    bool frictionAngle;
};
namespace sl = SectionLimits;
const ValueColumn kValueColumns[] = {
    {CSoilInfoDlg::kRCol, &CSoilInfo::r, "%.3f", Needs::Nothing, &sl::kSoilUnitWeight, false},
    {CSoilInfoDlg::kCCol, &CSoilInfo::c, "%.3f", Needs::Nothing, &sl::kSoilCohesion, false},
    {CSoilInfoDlg::kFiCol, &CSoilInfo::fi, "%.3f", Needs::Nothing, &sl::kSoilFrictionAngle, true},
    {CSoilInfoDlg::kRsatCol, &CSoilInfo::rsat, "%.3f", Needs::Water, &sl::kSoilSatUnitWeight, false},
    {CSoilInfoDlg::kCsatCol, &CSoilInfo::csat, "%.3f", Needs::Water, &sl::kSoilSatCohesion, false},
    {CSoilInfoDlg::kFisatCol, &CSoilInfo::fisat, "%.3f", Needs::Water, &sl::kSoilSatFrictionAngle, true},
    {CSoilInfoDlg::kFrbkCol, &CSoilInfo::frbk, "%.1f", Needs::Anchors, &sl::kSoilBondStrength, false},
};

const ValueColumn* FindValueColumn(int column) {
    for (const ValueColumn& v : kValueColumns)
        if (v.column == column) return &v;
    return nullptr;
}

// Titles, and widths in 71ths of the table's width.
std::vector<DataTableColumn> SoilColumns() {
    return {{QStringLiteral("序号"), 4},
            {QStringLiteral("颜色"), 5},
            {QStringLiteral("岩土体名称"), 12},
            {QStringLiteral("容重\n(kN/m3)"), 7},
            {QStringLiteral("C值\n(kPa)"), 7},
            {QStringLiteral("φ值\n(度)"), 7},
            {QStringLiteral("饱和容重\n(kN/m3)"), 7},
            {QStringLiteral("水下C值\n(kPa)"), 7},
            {QStringLiteral("水下φ值\n(度)"), 7},
            {QStringLiteral("粘结强度\n标准值(kPa)"), 8}};
}
constexpr int kSoilColumnWhole = 71;
constexpr double kSoilHeaderFactor = 1.7;

QString CellText(const CListCtrlEx& list, int row, int column) {
    const QTableWidgetItem* cell = list.item(row, column);
    return cell ? cell->text() : QString();
}

void SetCell(CListCtrlEx& list, int row, int column, const QString& text) {
    list.setItem(row, column, new QTableWidgetItem(text));
}

// The count's spin box. Its edit is read-only: the number changes by the arrows, the keys and
// the wheel, and by the dialog. A step starts from the number the edit shows, which the dialog
// may have set outside 1 to 100 (an emptied table shows 0), and lands within 1 to 100; the
// dialog hears of it as a change of the edit's text, like any other.
class SoilCountSpin : public QSpinBox {
public:
    explicit SoilCountSpin(QWidget* parent) : QSpinBox(parent) {
        // The box's own range only has to accept every number the dialog shows; the steps keep
        // to the soil count's range.
        setRange(0, std::numeric_limits<int>::max());
        lineEdit()->setReadOnly(true);
    }
    using QSpinBox::lineEdit;

    void stepBy(int steps) override {
        const int next = std::clamp(Shown() + steps, CSoilInfoDlg::kMinSoils, CSoilInfoDlg::kMaxSoils);
        lineEdit()->setText(QString::number(next));
    }

protected:
    StepEnabled stepEnabled() const override {
        StepEnabled enabled = StepNone;
        if (Shown() < CSoilInfoDlg::kMaxSoils) enabled |= StepUpEnabled;
        if (Shown() > CSoilInfoDlg::kMinSoils) enabled |= StepDownEnabled;
        return enabled;
    }

private:
    int Shown() const { return lineEdit()->text().toInt(); }
};

}  // namespace

CSoilInfoDlg::CSoilInfoDlg(QWidget* parent) : CDataDialog(parent) {
    setWindowTitle(QStringLiteral("岩土层属性"));
    m_list = new CListCtrlEx(this);
    auto* countSpin = new SoilCountSpin(this);
    m_countSpin = countSpin;
    m_countEdit = countSpin->lineEdit();
    m_moveUpButton = new QPushButton(QStringLiteral("上移"), this);
    m_deleteButton = new QPushButton(QStringLiteral("删除"), this);
    m_importButton = new QPushButton(QStringLiteral("导入数据"), this);
    m_note = new QLabel(QStringLiteral("注意：使用有效应力分析时应输入有效应力指标。"), this);
    m_buttons = OkCancelButtons(*this);
    for (QPushButton* b : {m_moveUpButton, m_deleteButton, m_importButton}) b->setAutoDefault(false);
    m_countSpin->setMinimumWidth(72);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("岩土层数量:"), this));
    top->addWidget(m_countSpin);
    top->addStretch(1);
    top->addWidget(m_moveUpButton);
    top->addWidget(m_deleteButton);
    top->addWidget(m_importButton);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_note);
    bottom->addStretch(1);
    bottom->addWidget(m_buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    layout->addLayout(bottom);

    connect(m_countEdit, &QLineEdit::textChanged, this, &CSoilInfoDlg::OnSoilCountChange);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                if (!m_filling && !selected.isEmpty()) OnSoilItemChanged(selected.indexes().first().row());
            });
    connect(m_list, &CListCtrlEx::EndLabelEdit, this, &CSoilInfoDlg::OnSoilEndEdit);
    connect(m_deleteButton, &QPushButton::clicked, this, &CSoilInfoDlg::OnDeleteSoil);
    connect(m_moveUpButton, &QPushButton::clicked, this, &CSoilInfoDlg::OnMoveSoilUp);
    connect(m_importButton, &QPushButton::clicked, this, &CSoilInfoDlg::OnImportSoils);
    resize(860, 440);
}

void CSoilInfoDlg::DoDataExchange(CDataExchange& dx) {
    CDataDialog::DoDataExchange(dx);
    dx.Text(m_countEdit, m_soilCount, kMinSoils, kMaxSoils);
}

void CSoilInfoDlg::OnInitDialog() {
    m_given = m_soils;
    // The caller sorted the soils by order; positions make the numbers every handler relies on,
    // whatever orders the section brought along.
    Renumber();
    m_soilCount = static_cast<int>(m_soils.size());
    CDataDialog::OnInitDialog();

    layout()->activate();  // the column widths are shares of the table's laid-out width
    SetUpDataTable(*m_list, SoilColumns(), kSoilColumnWhole, kSoilHeaderFactor);
    m_list->m_readOnlyCols[kNoCol] = 1;
    m_list->m_colTypes[kColorCol] = CListCellType{kCellTypeColor, {}};
    for (const ValueColumn& v : kValueColumns) {
        m_list->SetColumnChars(v.column, QString::fromUtf16(NumberCellChars(v.range->min)));
        if ((v.needs == Needs::Water && !m_hasWater) || (v.needs == Needs::Anchors && !m_hasAnchors))
            m_list->m_readOnlyCols[v.column] = 1;
    }
    m_tableReady = true;
    FillSoilList();
}

void CSoilInfoDlg::FillSoilList() {
    m_filling = true;
    m_list->setRowCount(0);
    const int rows = std::clamp(m_soilCount, 0, static_cast<int>(m_soils.size()));
    m_list->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        const CSoilInfo& s = m_soils[static_cast<size_t>(row)];
        SetCell(*m_list, row, kNoCol, QString::number(s.order + 1));
        SetCell(*m_list, row, kColorCol, QString::number(s.color));
        SetCell(*m_list, row, kNameCol, QString::fromStdWString(s.name));
        for (const ValueColumn& v : kValueColumns) {
            const bool shown = !m_list->IsColumnReadOnly(v.column);
            SetCell(*m_list, row, v.column,
                    shown ? QString::fromStdString(FormatA(v.format, s.*v.member)) : QString::fromUtf16(kNotApplicable));
        }
    }
    m_filling = false;
}

void CSoilInfoDlg::OnSoilCountChange() {
    if (!m_tableReady || m_inCountChange) return;
    m_inCountChange = true;
    // The edit is read-only: its text is a number written by the dialog or by a step. A text
    // that is no number reads 0 and so becomes 1.
    m_soilCount = std::clamp(m_countEdit->text().toInt(), kMinSoils, kMaxSoils);
    UpdateData(false);
    while (static_cast<int>(m_soils.size()) < m_soilCount)
        if (!SoilTable::AppendNewSoil(m_soils)) break;
    if (static_cast<int>(m_soils.size()) > m_soilCount) m_soils.resize(static_cast<size_t>(m_soilCount));
    m_inCountChange = false;
    FillSoilList();
}

void CSoilInfoDlg::OnSoilItemChanged(int row) {
    bool numbered = false;
    const int number = CellText(*m_list, row, kNoCol).toInt(&numbered);
    m_selected = numbered ? number - 1 : row;
}

void CSoilInfoDlg::OnSoilEndEdit(int row, int column) {
    if (row < 0 || row >= static_cast<int>(m_soils.size())) return;
    CSoilInfo& s = m_soils[static_cast<size_t>(row)];
    const QString text = CellText(*m_list, row, column);
    if (column == kColorCol) {
        // A COLORREF written by the colour button; truncated toward zero, as a number kept in
        // range so the conversion to int is defined.
        const double value = CellNumber(text);
        s.color = std::fabs(value) <= std::numeric_limits<int>::max() ? static_cast<int>(value) : 0;
        return;
    }
    if (column == kNameCol) {
        s.name = text.trimmed().toStdWString();
        // Kept at the longest name a document may hold, so that the section saved reads back.
        if (s.name.size() > kMaxXmlNameLength) {
            s.name.resize(kMaxXmlNameLength);
            if (QTableWidgetItem* cell = m_list->item(row, column)) cell->setText(QString::fromStdWString(s.name));
        }
        return;
    }
    const ValueColumn* v = FindValueColumn(column);
    // A "--" column is read-only and ends no edit; the check keeps it from ever being read as 0.
    if (!v || m_list->IsColumnReadOnly(column)) return;
    double& value = s.*v->member;
    TakeCellValue(text, v->format, value);
    if (!v->frictionAngle || value < SectionLimits::kFrictionAngle.max) return;
    value = SectionLimits::kFrictionAngle.max;
    // The cell shows what the soil now holds, not the refused angle.
    if (QTableWidgetItem* cell = m_list->item(row, column))
        cell->setText(QString::fromStdString(FormatA(v->format, value)));
}

void CSoilInfoDlg::OnDeleteSoil() {
    if (m_selected < 0) return;
    if (m_selected < static_cast<int>(m_soils.size())) m_soils.erase(m_soils.begin() + m_selected);
    Renumber();
    m_soilCount = static_cast<int>(m_soils.size());
    // An emptied table shows 0, which the count's own change turns into one new soil.
    UpdateData(false);
    FillSoilList();
}

void CSoilInfoDlg::OnMoveSoilUp() {
    if (m_selected < 1 || m_selected >= static_cast<int>(m_soils.size())) return;
    std::swap(m_soils[static_cast<size_t>(m_selected)], m_soils[static_cast<size_t>(m_selected) - 1]);
    --m_selected;  // a second click moves the same soil on up
    Renumber();
    FillSoilList();
}

void CSoilInfoDlg::OnImportSoils() {
    const QString path = ChooseImportFile();
    if (path.isEmpty()) return;
    CDialogPrompts prompts(this);
    std::stringstream xml;
    if (!ReadModelXml(path, xml, PrevReaderTexts::ForImport(), prompts, m_prevReader)) return;
    std::vector<CSoilInfo> imported;
    SectionReadResult refused;
    if (!CSoilData::ReadSoilList(xml, imported, &refused)) {
        // A section too large to read is told; any other refusal takes nothing, without a word.
        if (refused.refusal == SectionRefusal::TooLarge)
            prompts.ShowMessage(PrevReaderTexts::ForImport().tooLarge + QLatin1Char('\n') +
                                QString::fromStdWString(SectionRefusalText(refused)));
        return;
    }

    const int left = SoilTable::MergeSoils(m_soils, imported);
    Renumber();
    m_soilCount = static_cast<int>(m_soils.size());
    UpdateData(false);
    FillSoilList();
    if (left > 0) prompts.ShowMessage(QString::fromUtf16(kTooManyImported).arg(left));
}

QString CSoilInfoDlg::ChooseImportFile() {
    QFileDialog dlg(this, QStringLiteral("打开"));
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    // "*" and not "*.*": names without a dot must show too. No default suffix: Qt would add it to
    // such a name and then refuse the file as missing.
    dlg.setNameFilters({QStringLiteral("Data File(*.kvan)"), QStringLiteral("All File(*)")});
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().first();
}

void CSoilInfoDlg::Renumber() {
    for (size_t i = 0; i < m_soils.size(); ++i) m_soils[i].order = static_cast<int>(i);
}

void CSoilInfoDlg::reject() {
    if (m_given) m_soils = *m_given;
    CDataDialog::reject();
}
