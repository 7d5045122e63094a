/*
 * Shows the vertices of a polyline slip surface as an editable table and writes every change
 * straight into m_points. The constructor lays out the widgets and wires the signals. OnInitDialog
 * saves the caller's vertices in m_given, sets up the columns and fills the table. After that,
 * cell edits, double clicks and "同上" clicks each update one vertex and rewrite only the cells they
 * affect. accept() refuses an x order that does not rise, and reject() puts the saved vertices
 * back.
 */
#include "app/CSurfaceDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidgetItem>
#include <QVBoxLayout>

#include "app/CListCtrlEx.h"
#include "app/DataExchange.h"
#include "app/PointTable.h"
#include "platform/Text.h"

namespace {

const char* const kCoordFormat = "%f";
const char* const kDeltaFormat = "%.3f";
// c and φ are shown and read back with this same format, so a value such as 12.5 appears as
// "12.500".
const char* const kStrengthFormat = "%.3f";
// Each x must exceed the previous one: the slip surface is a function of x.
constexpr double kMinXStep = 0.00001;
constexpr size_t kFewestForAll = 3;  // "全取…" leave a surface of two vertices alone

// The text of cells that hold no value: the strength cells of row 0, and c and φ while a vertex
// takes the soils' strength.
const char16_t* const kNotApplicable = u"--";
const char16_t* const kOwnStrength = u"取滑面";
const char16_t* const kSoilStrength = u"取土层";
// Given to SetColumnChars for the c and φ columns; it has no minus sign or exponent character.
const char16_t* const kStrengthChars = u"0123456789.";

// Each call puts a new item in the cell, and QTableWidget deletes the item it replaces.
void SetCell(CListCtrlEx& list, int row, int column, const QString& text) {
    list.setItem(row, column, new QTableWidgetItem(text));
}

// A cell that has no item reads as an empty string.
QString CellText(const CListCtrlEx& list, int row, int column) {
    const QTableWidgetItem* cell = list.item(row, column);
    return cell ? cell->text() : QString();
}

}  // namespace

CSurfaceDlg::CSurfaceDlg(QWidget* parent) : CDataDialog(parent) {
    setWindowTitle(QStringLiteral("折线滑面数据"));
    auto* layout = new QVBoxLayout(this);
    m_list = new CListCtrlEx(this);
    m_strengthLabel = new QLabel(QStringLiteral("滑面参数取值："), this);
    m_allFromSoil = new QPushButton(QStringLiteral("全取土层"), this);
    m_allFromSurface = new QPushButton(QStringLiteral("全取滑面"), this);
    m_sameAsAboveCheck = new QCheckBox(QStringLiteral("滑面参数同上"), this);
    m_buttons = OkCancelButtons(*this);
    // Without auto-default, these buttons never become the default button, so Enter still goes to
    // the dialog's default button.
    for (QPushButton* b : {m_allFromSoil, m_allFromSurface}) b->setAutoDefault(false);
    auto* strengthRow = new QHBoxLayout;
    strengthRow->addWidget(m_strengthLabel);
    strengthRow->addWidget(m_allFromSoil);
    strengthRow->addWidget(m_allFromSurface);
    strengthRow->addSpacing(16);
    strengthRow->addWidget(m_sameAsAboveCheck);
    strengthRow->addStretch(1);
    layout->addWidget(m_list);
    layout->addLayout(strengthRow);
    layout->addWidget(m_buttons);
    connect(m_list, &CListCtrlEx::EndLabelEdit, this, &CSurfaceDlg::OnPointEndEdit);
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &CSurfaceDlg::OnCellDoubleClicked);
    // A left click is seen before the table opens its editor on the cell, so the editor shows
    // what the click copied.
    m_list->viewport()->installEventFilter(this);
    connect(m_allFromSoil, &QPushButton::clicked, this, [this] { SetAllCustom(false); });
    connect(m_allFromSurface, &QPushButton::clicked, this, [this] { SetAllCustom(true); });
    // Reads the box into m_sameAsAbove at once, because OnCellClicked checks that field on the
    // next click.
    connect(m_sameAsAboveCheck, &QCheckBox::clicked, this, [this] { UpdateData(true); });
    resize(680, 420);
}

void CSurfaceDlg::DoDataExchange(CDataExchange& dx) {
    CDataDialog::DoDataExchange(dx);
    dx.Check(m_sameAsAboveCheck, m_sameAsAbove);
}

void CSurfaceDlg::OnInitDialog() {
    CDataDialog::OnInitDialog();
    // The snapshot is taken here, after the caller has set m_points and before any edit, so
    // reject() can restore it.
    m_given = m_points;
    layout()->activate();  // the column widths are shares of the table's laid-out width
    std::vector<DataTableColumn> columns = PointColumns(50, 80);
    columns.push_back({QStringLiteral("滑面\n参数"), 78});
    columns.push_back({QStringLiteral("C值\n(kPa)"), 70});
    columns.push_back({QStringLiteral("φ值\n(度)"), 70});
    SetUpDataTable(*m_list, columns, 590, 1.7);
    SetPointColumnRules(*m_list);
    // The strength column cannot be typed into; it changes only by double click, through
    // OnCellDoubleClicked.
    m_list->m_readOnlyCols[kStrengthCol] = 1;
    m_list->SetColumnTip(kStrengthCol, QStringLiteral("双击切换"));
    m_list->SetColumnChars(kCohesionCol, QString::fromUtf16(kStrengthChars));
    m_list->SetColumnChars(kFrictionCol, QString::fromUtf16(kStrengthChars));
    FillPointTable();
    m_list->AutoSizeColumns();
}

void CSurfaceDlg::FillPointTable() {
    m_list->setRowCount(0);
    // With zero or one vertex the table stays empty, so no edit or click can reach a vertex.
    if (m_points.size() < 2) return;
    m_list->setRowCount(static_cast<int>(m_points.size()));
    for (size_t i = 0; i < m_points.size(); ++i) {
        const int row = static_cast<int>(i);
        WritePointCells(*m_list, row, row, m_points[i].OriginPoint, i ? &m_points[i - 1].OriginPoint : nullptr,
                        kCoordFormat, kDeltaFormat);
        if (row > 0) {
            WriteStrengthCells(row);
            continue;
        }
        // The first vertex ends no segment: it has no strength of its own to show.
        for (int column : {kStrengthCol, kCohesionCol, kFrictionCol}) {
            SetCell(*m_list, 0, column, QString::fromUtf16(kNotApplicable));
            m_list->SetCellReadOnly(0, column, 1);
        }
    }
}

// Example: a vertex with bCustom set and c = 12.5 shows "取滑面" and "12.500" with c and φ editable.
// With bCustom clear it shows "取土层" and "--" in both cells, and they are locked.
void CSurfaceDlg::WriteStrengthCells(int row) {
    const CPlineSurfInfo& v = m_points[static_cast<size_t>(row)];
    if (v.bCustom) {
        SetCell(*m_list, row, kStrengthCol, QString::fromUtf16(kOwnStrength));
        SetCell(*m_list, row, kCohesionCol, QString::fromStdString(FormatA(kStrengthFormat, v.c)));
        SetCell(*m_list, row, kFrictionCol, QString::fromStdString(FormatA(kStrengthFormat, v.fi)));
    } else {
        SetCell(*m_list, row, kStrengthCol, QString::fromUtf16(kSoilStrength));
        SetCell(*m_list, row, kCohesionCol, QString::fromUtf16(kNotApplicable));
        SetCell(*m_list, row, kFrictionCol, QString::fromUtf16(kNotApplicable));
    }
    m_list->SetCellReadOnly(row, kCohesionCol, v.bCustom ? 0 : 1);
    m_list->SetCellReadOnly(row, kFrictionCol, v.bCustom ? 0 : 1);
}

void CSurfaceDlg::OnPointEndEdit(int row, int column) {
    if (row < 0 || row >= static_cast<int>(m_points.size())) return;
    CPlineSurfInfo& v = m_points[static_cast<size_t>(row)];
    const QString text = CellText(*m_list, row, column);
    // A true result from TakePointCell ends the handling; otherwise the column is treated as c or
    // φ.
    if (TakePointCell(text, column, kCoordFormat, v.OriginPoint)) return;
    // Only an editable cell ends an edit, and c and φ are editable only with the vertex's own
    // strength; the check keeps a "--" from ever being read as 0.
    if (!v.bCustom) return;
    if (column == kCohesionCol) TakeCellValue(text, kStrengthFormat, v.c);
    else if (column == kFrictionCol) TakeCellValue(text, kStrengthFormat, v.fi);
}

void CSurfaceDlg::OnCellDoubleClicked(int row, int column) {
    // Row 0 shows "--": the first vertex has no strength to switch.
    if (column != kStrengthCol || row < 1 || row >= static_cast<int>(m_points.size())) return;
    CPlineSurfInfo& v = m_points[static_cast<size_t>(row)];
    // c and fi are not cleared when the vertex goes back to the soils' strength, so switching it
    // again shows the values it had before.
    v.bCustom = !v.bCustom;
    WriteStrengthCells(row);
}

bool CSurfaceDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton) {
            // Both stay -1 unless HitTestEx finds a cell, and OnCellClicked turns -1 away.
            int row = -1;
            int column = -1;
            m_list->HitTestEx(press->position().toPoint(), row, column);
            OnCellClicked(row, column);
        }
    }
    // The press is always passed on, so the table still selects the cell and opens its editor
    // after the copy.
    return CDataDialog::eventFilter(watched, event);
}

void CSurfaceDlg::OnCellClicked(int row, int column) {
    if (!m_sameAsAbove || (column != kCohesionCol && column != kFrictionCol)) return;
    // Starts at row 2 because the row above row 1 is row 0, which shows "--".
    if (row < 2 || row >= static_cast<int>(m_points.size())) return;
    if (!m_points[static_cast<size_t>(row)].bCustom || !m_points[static_cast<size_t>(row) - 1].bCustom) return;
    // An edit still open (say of the row above) ends first, as the click would end it, so the
    // copy takes what the user just typed.
    if (m_list->m_activeEditor) m_list->setFocus(Qt::MouseFocusReason);
    // Example: if row 2 shows c "10.000" and φ "25.000", clicking c or φ in row 3 writes both
    // texts into row 3.
    for (int c : {kCohesionCol, kFrictionCol}) m_list->CommitCellText(row, c, CellText(*m_list, row - 1, c));
}

void CSurfaceDlg::SetAllCustom(bool custom) {
    // With two vertices there is only one segment row, and the buttons leave it as it is.
    if (m_points.size() < kFewestForAll) return;
    // Row 0 gets the flag too, although its cells keep showing "--".
    for (CPlineSurfInfo& v : m_points) v.bCustom = custom;
    FillPointTable();
}

void CSurfaceDlg::accept() {
    // The lambda returns x by reference so that CheckXOrder can set a rejected vertex to the
    // previous x; the refill then shows that value.
    if (!CheckXOrder(this, m_points, kMinXStep, 0, [](CPlineSurfInfo& v) -> double& { return v.OriginPoint.x; })) {
        FillPointTable();
        return;
    }
    CDataDialog::accept();
}

void CSurfaceDlg::reject() {
    // m_given is empty only if OnInitDialog never ran; m_points is then left as it is.
    if (m_given) m_points = *m_given;
    CDataDialog::reject();
}
