/*
 * Edits the values of one circle-search mode of m_search in a two-column item/value table. For the
 * current m_mode, Rows builds a list of Row descriptors that point into m_search. FillSearchTable
 * shows those rows and records each shown text in m_shown, and OnSearchEndEdit maps an edit back
 * through the same descriptors. accept then turns the m_changed flags into the mode's set markers
 * before closing. The default buttons either load the built-in values for the mode or store the
 * current ones. Because Rows is rebuilt on each call, the table's row order must match between
 * filling and editing.
 */
#include "app/CSearchDlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidgetItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/CListCtrlEx.h"
#include "app/DataTableSetup.h"
#include "app/DialogButtons.h"
#include "model/CSurfaceData.h"
#include "model/DrawLabel.h"
#include "model/SectionLimits.h"
#include "model/StoredDefaults.h"
#include "platform/Text.h"

namespace {

enum SearchColumn { kItemCol = 0, kValueCol = 1 };

// A typed coordinate closer than this to the one held is taken as the same point retyped.
constexpr double kSameCoordinate = 0.001;

// Typing in the value column is limited to digits, minus and point, so an exponent cannot be
// typed.
const char16_t* const kValueChars = u"-0123456789.";

QString Str(const char16_t* text) { return QString::fromUtf16(text); }

// A row with no cell reads as empty text.
QString CellText(const CListCtrlEx& list, int row, int column) {
    const QTableWidgetItem* cell = list.item(row, column);
    return cell ? cell->text() : QString();
}

}  // namespace

// One row of the table: its item text and the member its value cell shows and edits.
struct CSearchDlg::Row {
    const char16_t* item;
    double* real = nullptr;   // a coordinate, a radius or a step
    int* whole = nullptr;     // a count
    const char* format = "%d";
    double minVal = 0.0;      // a count or step is limited to [minVal, maxVal]
    double maxVal = 0.0;
    int changed = -1;         // a coordinate: its index in m_changed; -1 for the other rows
    bool given = true;        // a coordinate: its circle or range is set

    static Row Coordinate(const char16_t* item, double& v, int flag, bool given) {
        // The other fields keep the defaults declared above until the factory sets them.
        Row r{item};
        r.real = &v;
        r.format = "%f";
        r.changed = flag;
        r.given = given;
        return r;
    }
    static Row Real(const char16_t* item, double& v, const char* format, double minVal, double maxVal) {
        Row r{item};
        r.real = &v;
        r.format = format;
        r.minVal = minVal;
        r.maxVal = maxVal;
        return r;
    }
    static Row Whole(const char16_t* item, int& v, int minVal, int maxVal) {
        Row r{item};
        r.whole = &v;
        r.minVal = minVal;
        r.maxVal = maxVal;
        return r;
    }
};

CSearchDlg::CSearchDlg(QWidget* parent) : CDataDialog(parent) {
    setWindowTitle(QStringLiteral("圆弧滑面数据"));
    m_title = new QLabel(this);
    m_list = new CListCtrlEx(this);
    const DefaultsButtonRow buttons = MakeDefaultsButtonRow(*this);
    m_defaultButton = buttons.defaults;
    m_setDefaultButton = buttons.setDefault;
    m_buttons = buttons.okCancel;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons.row);
    connect(m_list, &CListCtrlEx::EndLabelEdit, this, &CSearchDlg::OnSearchEndEdit);
    connect(m_defaultButton, &QPushButton::clicked, this, &CSearchDlg::OnDefault);
    connect(m_setDefaultButton, &QPushButton::clicked, this, &CSearchDlg::OnSetDefault);
    // Room for the longest mode's eleven rows without scrolling.
    resize(400, 430);
}

void CSearchDlg::OnInitDialog() {
    CDataDialog::OnInitDialog();
    layout()->activate();  // the column widths are shares of the table's laid-out width
    // The two shares, 36 and 35, are parts of a whole of 72.
    SetUpDataTable(*m_list, {{QStringLiteral("项目"), 36}, {QStringLiteral("数值"), 35}}, 72, 1.2);
    m_list->m_readOnlyCols[kItemCol] = 1;
    m_list->SetColumnChars(kValueCol, Str(kValueChars));
    FillSearchTable();
}

CCircleSearchInput CSearchDlg::Unset() {
    // Only the radius, the grid counts and the steps are zeroed; points and flags keep what
    // CCircleSearchInput's constructor gives them.
    CCircleSearchInput v;
    v.Radius = 0.0;
    v.numX = v.numY = 0;
    v.RadiusStep = v.CircleOutLeftStep = v.CircleOutRightStep = v.CircleOutRadiusStep = 0.0;
    v.AutoCircleStep = v.AutoCircleRadiusStep = 0.0;
    return v;
}

std::vector<CSearchDlg::Row> CSearchDlg::Rows() {
    namespace sl = SectionLimits;  // the limits a document read is held to as well
    CCircleSearchInput& in = m_search;
    // Each Row points into m_search, so an edit through a row changes m_search directly. It does
    // not touch a copy.
    switch (m_mode) {
    case SEARCH_GIVEN_CIRCLE: {
        const bool given = in.CircleData != CIRCLE_NONE;
        // The radius row is Real, and its given stays true, so the radius shows even when the
        // circle is not set.
        return {Row::Coordinate(u"圆心X坐标", in.CentreOriginPoint.x, kCentreX, given),
                Row::Coordinate(u"圆心Y坐标", in.CentreOriginPoint.y, kCentreY, given),
                Row::Real(u"圆弧半径", in.Radius, "%f", sl::kGivenRadius.min, sl::kGivenRadius.max)};
    }
    case SEARCH_CENTRE_GRID:
        // All four corners share ScanCentreData, so the range shows either complete or empty.
        return {Row::Coordinate(u"左下角X坐标", in.LBOriginPoint.x, kRangeX1, in.ScanCentreData),
                Row::Coordinate(u"左下角Y坐标", in.LBOriginPoint.y, kRangeY1, in.ScanCentreData),
                Row::Coordinate(u"右上角X坐标", in.RTOriginPoint.x, kRangeX2, in.ScanCentreData),
                Row::Coordinate(u"右上角Y坐标", in.RTOriginPoint.y, kRangeY2, in.ScanCentreData),
                Row::Whole(u"X向均分数(1-300)", in.numX, sl::kDivisions.min, sl::kDivisions.max),
                Row::Whole(u"Y向均分数(1-300)", in.numY, sl::kDivisions.min, sl::kDivisions.max),
                Row::Real(u"半径步长(0.5-5m)", in.RadiusStep, "%.2f", sl::kRadiusStep.min,
                          sl::kRadiusStep.max)};
    case SEARCH_ENTRY_EXIT: {
        // The two ends have separate flags: one side's coordinates can show empty while the other
        // side's show values.
        const bool left = in.nCircleOutLeft != 0;
        const bool right = in.nCircleOutRight != 0;
        return {Row::Coordinate(u"左剪出入口X1坐标", in.LeftOriginPoint1.x, kLeftX1, left),
                Row::Coordinate(u"左剪出入口Y1坐标", in.LeftOriginPoint1.y, kLeftY1, left),
                Row::Coordinate(u"左剪出入口X2坐标", in.LeftOriginPoint2.x, kLeftX2, left),
                Row::Coordinate(u"左剪出入口Y2坐标", in.LeftOriginPoint2.y, kLeftY2, left),
                Row::Real(u"搜索步长(0.1-10)", in.CircleOutLeftStep, "%.3f", sl::kDivisionStep.min,
                          sl::kDivisionStep.max),
                Row::Coordinate(u"右剪出入口X1坐标", in.RightOriginPoint1.x, kRightX1, right),
                Row::Coordinate(u"右剪出入口Y1坐标", in.RightOriginPoint1.y, kRightY1, right),
                Row::Coordinate(u"右剪出入口X2坐标", in.RightOriginPoint2.x, kRightX2, right),
                Row::Coordinate(u"右剪出入口Y2坐标", in.RightOriginPoint2.y, kRightY2, right),
                Row::Real(u"搜索步长(0.1-10)", in.CircleOutRightStep, "%.3f", sl::kDivisionStep.min,
                          sl::kDivisionStep.max),
                Row::Real(u"搜索半径步长(0.5-5)", in.CircleOutRadiusStep, "%.3f", sl::kRadiusStep.min,
                          sl::kRadiusStep.max)};
    }
    case SEARCH_AUTOMATIC:
        // The automatic search takes radius steps up to 10; the label keeps its familiar "0.5-5".
        return {Row::Real(u"遍历坡面步长(0.1-10)", in.AutoCircleStep, "%.3f", sl::kDivisionStep.min,
                          sl::kDivisionStep.max),
                Row::Real(u"搜索半径步长(0.5-5)", in.AutoCircleRadiusStep, "%.3f", sl::kAutoRadiusStep.min,
                          sl::kAutoRadiusStep.max)};
    // Any other mode gives no rows, which leaves an empty table.
    default:
        return {};
    }
}

void CSearchDlg::FillSearchTable() {
    static const char16_t* const kTitles[] = {u"指定圆心与半径：", u"指定圆心搜索范围：", u"指定圆弧出口与入口范围：",
                                               u"全自动搜索："};
    m_list->setRowCount(0);
    // kTitles is indexed directly by m_mode, so the four titles must follow the order of the
    // search modes.
    m_title->setText(IsCircleSearchMode(m_mode) ? Str(kTitles[m_mode]) : QString());
    const std::vector<Row> rows = Rows();
    m_list->setRowCount(static_cast<int>(rows.size()));
    // m_shown keeps each cell's text exactly as displayed, so an edit can tell a recommitted
    // display from a new value.
    m_shown.assign(rows.size(), QString());
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        QString value;
        // Counts show their value in every case, because they have no empty "not set" state.
        if (r.whole) value = QString::number(*r.whole);
        // A coordinate of a circle or range not yet set shows empty, unless typed in this opening.
        else if (r.changed < 0 || r.given || m_changed[static_cast<size_t>(r.changed)])
            value = QString::fromStdString(FormatA(r.format, *r.real));
        const int row = static_cast<int>(i);
        m_list->setItem(row, kItemCol, new QTableWidgetItem(Str(r.item)));
        m_list->setItem(row, kValueCol, new QTableWidgetItem(value));
        m_shown[i] = value;
    }
}

void CSearchDlg::OnSearchEndEdit(int row, int column) {
    // Rebuilt from the same m_mode as the last fill, so row i here is row i of the table.
    std::vector<Row> rows = Rows();
    if (column != kValueCol || row < 0 || row >= static_cast<int>(rows.size())) return;
    const size_t i = static_cast<size_t>(row);
    const QString text = CellText(*m_list, row, column).trimmed();
    // Esc, or a commit of the text as shown, changes nothing: the shown text may be rounded.
    if (text.isEmpty() || text == m_shown[i]) return;
    double v = 0.0;
    // Unparsable text stays in the cell and is ignored: neither m_search nor m_shown changes.
    if (!ParseDouble(text.toStdString(), v)) return;
    const Row& r = rows[i];
    // Coordinates are not clamped, and their cell keeps exactly what was typed.
    if (r.changed >= 0) {
        // A cell shown empty has no value of its own to compare with: whatever is typed there
        // counts, a 0 included.
        if (!r.given || std::fabs(v - *r.real) > kSameCoordinate) {
            *r.real = v;
            m_changed[static_cast<size_t>(r.changed)] = true;
        }
        // The typed text becomes the shown text even within the tolerance, so committing it again
        // is a no-op.
        m_shown[i] = text;
        return;
    }
    // A value outside the row's limits is pulled to the nearer limit; for example, anything above
    // maxVal becomes maxVal.
    v = std::clamp(v, r.minVal, r.maxVal);
    QString limited;
    if (r.whole) {
        *r.whole = static_cast<int>(std::trunc(v));
        limited = QString::number(*r.whole);
    } else {
        *r.real = v;
        // The shown text comes from FormatLabelValue, not from the row's format, until the next
        // fill reformats it.
        limited = QString::fromStdWString(FormatLabelValue(v));
    }
    // The cell exists here: a missing cell reads as empty text, and empty text returned above.
    // Rewriting it shows the user the limited value.
    m_list->item(row, column)->setText(limited);
    m_shown[i] = limited;
}

void CSearchDlg::accept() {
    // True only when every listed flag is set, meaning every one of those coordinates was typed in
    // this opening.
    const auto changed = [this](std::initializer_list<int> flags) {
        return std::all_of(flags.begin(), flags.end(), [this](int f) { return m_changed[static_cast<size_t>(f)]; });
    };
    switch (m_mode) {
    case SEARCH_GIVEN_CIRCLE:
        // The new circle state comes from the old state and the two centre flags; a radius edit
        // plays no part.
        m_search.CircleData =
            CSurfaceData::CircleAfterCentreEdit(m_search.CircleData, m_changed[kCentreX], m_changed[kCentreY]);
        break;
    case SEARCH_CENTRE_GRID:
        // The range counts as set only when all four corners were typed; fewer leave
        // ScanCentreData as it was.
        if (changed({kRangeX1, kRangeY1, kRangeX2, kRangeY2})) m_search.ScanCentreData = true;
        break;
    case SEARCH_ENTRY_EXIT:
        // Each end is marked set on its own, once all four of its coordinates were typed.
        if (changed({kLeftX1, kLeftY1, kLeftX2, kLeftY2})) m_search.nCircleOutLeft = 1;
        if (changed({kRightX1, kRightY1, kRightX2, kRightY2})) m_search.nCircleOutRight = 1;
        break;
    default:
        break;
    }
    CDataDialog::accept();
}

void CSearchDlg::OnDefault() {
    // m_changed is not reset, so coordinates typed earlier still count as typed when the refill
    // shows them.
    StoredDefaults::ApplyBuiltInSearch(m_mode, m_search);
    FillSearchTable();
}

void CSearchDlg::OnSetDefault() {
    StoredDefaults::WriteSearchDefaults(m_mode, m_search);  // an unwritable store fails silently
}
