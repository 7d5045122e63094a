#include "exchange/CCalcReport.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "analysis/SliceTableValues.h"
#include "exchange/ExportTarget.h"
#include "platform/Text.h"

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kLf = "\n";

constexpr const char* kRowHeight = "15.9375";
constexpr const char* kHeaderHeight = "32.0625";

// The text lines span columns 2 to 10, the result line 2 to 12.
constexpr int kTextMerge = 8;
constexpr int kResultMerge = 10;
constexpr int kFirstColumn = 2;  // column 1 stays empty: every table starts in column 2

// The declared table size never goes below these.
constexpr int kMinColumnCount = 23;
constexpr int kMinRowCount = 300;
constexpr int kRowCountMargin = 100;

// Local time of a clock reading; false when the system cannot convert it.
bool LocalTime(std::int64_t t, std::tm& out) {
    const std::time_t tt = static_cast<std::time_t>(t);
    return localtime_r(&tt, &out) != nullptr;
}

// "YYYY-mm-ddTHH:MM:SS", the form of the document properties' timestamps.
std::string PropertyTime(std::time_t t) {
    std::tm tm{};
    if (!LocalTime(t, tm)) return "1970-01-01T00:00:00";
    return FormatA("%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                   tm.tm_min, tm.tm_sec);
}

// A header label of two lines: the line feed as a character reference, so the cell shows both.
std::wstring TwoLines(const wchar_t* a, const wchar_t* b) { return std::wstring(a) + L"&#10;" + b; }

bool IsXmlChar(wchar_t c) {
    const auto u = static_cast<std::uint32_t>(c);
    if (u < 0x20) return u == 0x9 || u == 0xA || u == 0xD;
    if (u >= 0xD800 && u <= 0xDFFF) return false;
    if (u == 0xFFFE || u == 0xFFFF) return false;
    return u <= 0x10FFFF;
}

const wchar_t* MethodText(int method) {
    switch (method) {
    case CALMETHOD_SWEDISH: return L"瑞典条分法";
    case CALMETHOD_BISHOP: return L"简化BISHOP";
    case CALMETHOD_TRF_EXPLICIT: return L"传递系数法(KT显式)";
    case CALMETHOD_TRF_IMPLICIT: return L"传递系数法(R/K隐式)";
    default: return L"错误，未指定";
    }
}

const wchar_t* SearchModeText(CircleSearchMode mode) {
    switch (mode) {
    case SEARCH_GIVEN_CIRCLE: return L"指定圆心与半径";
    case SEARCH_CENTRE_GRID: return L"指定圆心搜索范围";
    case SEARCH_ENTRY_EXIT: return L"指定圆弧出口与入口";
    case SEARCH_AUTOMATIC: return L"全自动搜索";
    }
    return L"错误，未指定";
}

// A chosen intensity by its short name; "错误，未指定" for a code the section cannot hold.
const wchar_t* IntensityText(SeismicIntensity code) {
    const int i = CSeismicData::IntensityIndex(code);
    return i > 0 ? CSeismicData::kIntensities[size_t(i)].shortName : L"错误，未指定";
}

// One column of an input table after its number column: the header cell and, for each entry, a
// cell in `valueStyle` that shows the entry's member `number` in the printf `format` or its
// member `text` (a name, escaped for the cell). A column with neither is a filler: its header
// and value cells are empty and carry only their style.
template <class Item>
struct InputColumn {
    const char* headerStyle;
    std::wstring header;
    const char* valueStyle;
    const wchar_t* format = nullptr;
    double Item::*number = nullptr;
    std::wstring Item::*text = nullptr;
    int merge = 0;  // columns a text cell spans beyond its own, header and values alike
};

}  // namespace

// Writes rows and cells, one element per line, and counts the rows and the last column any cell
// reaches (MergeAcross included). Without an archive it only counts: the head declares the
// table's size from such a dry run of the rows it precedes.
class CCalcReport::RowWriter {
public:
    explicit RowWriter(CArchive* ar) : ar_(ar) {}

    int Rows() const { return rows_; }
    int LastColumn() const { return lastColumn_; }

    void BeginRow(const char* height, const char* eol) {
        Raw("   <Row ss:AutoFitHeight=\"0\" ss:Height=\"");
        Raw(height);
        Raw("\">");
        Raw(eol);
        ++rows_;
        column_ = 0;
    }
    void EndRow(const char* eol) {
        Raw("   </Row>");
        Raw(eol);
    }
    // An ordinary row without cells.
    void EmptyRow() {
        Raw("   <Row ss:AutoFitHeight=\"0\" ss:Height=\"");
        Raw(kRowHeight);
        Raw("\"/>\n");
        ++rows_;
    }

    // One cell: `index` 0 places it after the previous one; `type` null leaves it without data;
    // `content` is written as it stands (escaped already where it holds a name).
    void Cell(int index, int merge, const char* style, const char* type, const std::wstring& content,
              const char* eol = kLf) {
        column_ = index > 0 ? index : column_ + 1;
        Raw("    <Cell");
        if (index > 0) Raw(FormatA(" ss:Index=\"%d\"", index));
        if (merge > 0) Raw(FormatA(" ss:MergeAcross=\"%d\"", merge));
        column_ += merge;
        lastColumn_ = std::max(lastColumn_, column_);
        Raw(" ss:StyleID=\"");
        Raw(style);
        if (!type) {
            Raw("\"/>");
        } else {
            Raw("\"><Data ss:Type=\"");
            Raw(type);
            Raw("\">");
            if (ar_) WriteUtf8(*ar_, content);
            Raw("</Data></Cell>");
        }
        Raw(eol);
    }

    // Cells after the first of a table row.
    void Text(const char* style, const std::wstring& text, int merge = 0) { Cell(0, merge, style, "String", text); }
    void Empty(const char* style) { Cell(0, 0, style, nullptr, {}); }
    // A number in the given printf format; a value that is not finite (a division by a zero
    // length, a damaged record) as the text "-", since a Number cell takes only a decimal.
    void Number(const char* style, const wchar_t* fmt, double v, int index = 0) {
        if (std::isfinite(v)) Cell(index, 0, style, "Number", Format(fmt, v));
        else Cell(index, 0, style, "String", L"-");
    }
    void Int(const char* style, int v, int index = 0) { Cell(index, 0, style, "Number", Format(L"%d", v)); }

    // A text line: one cell from column 2 over `merge` more columns; empty text: no data.
    void TextLine(const std::wstring& text, const char* rowEol = kLf, const char* cellEol = kLf,
                  int merge = kTextMerge) {
        BeginRow(kRowHeight, rowEol);
        Cell(kFirstColumn, merge, "s53", text.empty() ? nullptr : "String", text, cellEol);
        EndRow(rowEol);
    }
    // A row of empty cells from column 2.
    void BlankRow(std::initializer_list<const char*> styles) {
        BeginRow(kRowHeight, kLf);
        bool first = true;
        for (const char* style : styles) {
            Cell(first ? kFirstColumn : 0, 0, style, nullptr, {});
            first = false;
        }
        EndRow(kLf);
    }

    // An input table: the title line, a header row of "编号" and the columns' labels, one row per
    // entry (its number, then its cells), and a closing row of empty cells in `closing`'s
    // styles. `entries` yields (number, item) pairs in the order listed. `eol` ends the title
    // row and each entry row's start tag; the rest of the table ends its lines with LF.
    template <class Item, class Entries>
    void InputTable(const std::wstring& title, const char* eol, const std::vector<InputColumn<Item>>& cols,
                    const Entries& entries, std::initializer_list<const char*> closing) {
        TextLine(title, eol);
        BeginRow(kHeaderHeight, kLf);
        Cell(kFirstColumn, 0, "s46", "String", L"编号");
        for (const InputColumn<Item>& c : cols) {
            if (c.header.empty()) Empty(c.headerStyle);
            else Text(c.headerStyle, c.header, c.merge);
        }
        EndRow(kLf);
        for (const auto& [number, item] : entries) {
            BeginRow(kRowHeight, eol);
            Int("s31", number, kFirstColumn);
            for (const InputColumn<Item>& c : cols) {
                if (c.number) Number(c.valueStyle, c.format, item.*c.number);
                else if (c.text) Text(c.valueStyle, EscapeXml(item.*c.text), c.merge);
                else Empty(c.valueStyle);
            }
            EndRow(kLf);
        }
        BlankRow(closing);
    }

    void Raw(std::string_view s) {
        if (ar_) ar_->Write(s.data(), s.size());
    }

private:
    CArchive* ar_;
    int rows_ = 0;
    int column_ = 0;      // last column of the current row's cells so far
    int lastColumn_ = 0;  // of every row so far
};

std::time_t CCalcReport::SystemClock() { return std::time(nullptr); }

CCalcReport::CCalcReport(const CMySlide& slide, Clock clock) : m_slide(slide), m_clock(std::move(clock)) {
    if (!m_clock) m_clock = SystemClock;
}

CRunOutcome CCalcReport::Outcome() const {
    return m_slide.m_result.Outcome(m_slide.m_setting.SurfaceType, m_slide.m_setting.Purpose);
}

bool CCalcReport::IsComplete() const {
    const CResultData& r = m_slide.m_result;
    if (r.Status.load() != CALC_DONE || r.slices.empty()) return false;
    const CSetting& set = m_slide.m_setting;
    const CRunOutcome o = Outcome();
    if ((set.Purpose == PURPOSE_FS || set.Purpose == PURPOSE_THRUST) && o.kind == OUTCOME_NONE) return false;
    const bool leverArms = m_slide.m_seismic.SeismicOn() || !m_slide.m_pntLoad.PntLoadList.empty() ||
                           !m_slide.m_distLoad.DistLoadList.empty();
    if (Circular() && leverArms && !o.HasCriticalArc()) return false;
    return true;
}

void CCalcReport::WriteUtf8(CArchive& ar, const std::wstring& text) {
    const std::string bytes = CBaseFunc().WideToUtf8(text);
    ar.Write(bytes.data(), bytes.size());
}

std::wstring CCalcReport::EscapeXml(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        switch (c) {
        case L'&': out += L"&amp;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        default:
            if (IsXmlChar(c)) out += c;
        }
    }
    return out;
}

void CCalcReport::WriteClosing(CArchive& ar) { ar.Write(kClosingText.data(), kClosingText.size()); }

void CCalcReport::CountRows(int& rows, int& lastColumn) const {
    rows = lastColumn = 0;
    if (!IsComplete()) return;  // the rows would index what the results lack
    RowWriter counter(nullptr);
    WriteRows(counter);
    rows = counter.Rows();
    lastColumn = counter.LastColumn();
}

int CCalcReport::ExpandedColumnCount() const {
    int rows = 0, lastColumn = 0;
    CountRows(rows, lastColumn);
    return std::max(kMinColumnCount, lastColumn);
}

int CCalcReport::ExpandedRowCount() const {
    const CMySlide& s = m_slide;
    const long long R = (long long)s.m_result.slices.size() + 2LL * (long long)s.m_anchor.AnchorPoint.size() +
                        (long long)s.m_pntLoad.PntLoadList.size() + (long long)s.m_distLoad.DistLoadList.size() +
                        (long long)s.m_soil.SoilList.size() + kRowCountMargin;
    int rows = 0, lastColumn = 0;
    CountRows(rows, lastColumn);
    return int(std::max({R, (long long)kMinRowCount, (long long)rows}));
}

bool CCalcReport::WriteReportHead(CArchive& ar) const {
    if (!IsComplete()) return false;
    const std::string now = PropertyTime(m_clock());  // one reading for both timestamps
    try {
        RowWriter w(&ar);
        w.Raw("<?xml version=\"1.0\"?>\r\n"
              "<?mso-application progid=\"Excel.Sheet\"?>\r\n"
              "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\r\n"
              " xmlns:o=\"urn:schemas-microsoft-com:office:office\"\r\n"
              " xmlns:x=\"urn:schemas-microsoft-com:office:excel\"\r\n"
              " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"\r\n"
              " xmlns:html=\"http://www.w3.org/TR/REC-html40\">\r\n");
        w.Raw(" <DocumentProperties xmlns=\"urn:schemas-microsoft-com:office:office\">\r\n");
        w.Raw(FormatA("  <Author>%s</Author>\r\n", kAuthor));
        w.Raw(FormatA("  <LastAuthor>%s</LastAuthor>\r\n", kAuthor));
        w.Raw("  <Created>" + now + "</Created>\r\n");
        w.Raw("  <LastSaved>" + now + "</LastSaved>\r\n");
        WriteUtf8(ar, L"  <Company>维川软件</Company>\n");
        w.Raw("  <Version>11.9999</Version>\n"
              " </DocumentProperties>\n");
        w.Raw(" <ExcelWorkbook xmlns=\"urn:schemas-microsoft-com:office:excel\">\n"
              "  <WindowHeight>8955</WindowHeight>\n"
              "  <WindowWidth>19395</WindowWidth>\n"
              "  <WindowTopX>480</WindowTopX>\n"
              "  <WindowTopY>90</WindowTopY>\n"
              "  <ProtectStructure>False</ProtectStructure>\n"
              "  <ProtectWindows>False</ProtectWindows>\n"
              " </ExcelWorkbook>\n");

        // The styles. Bottom, Left, Right, Top borders; a black border's colour goes on a line
        // of its own in s23 to s28, on the border's line in s50 to s52 and s55.
        w.Raw(" <Styles>\n"
              "  <Style ss:ID=\"Default\" ss:Name=\"Normal\">\n"
              "   <Alignment ss:Vertical=\"Center\"/>\n"
              "   <Borders/>\n");
        WriteUtf8(ar, L"   <Font ss:FontName=\"宋体\" x:CharSet=\"134\" ss:Size=\"12\"/>\n");
        w.Raw("   <Interior/>\n"
              "   <NumberFormat/>\n"
              "   <Protection/>\n"
              "  </Style>\n");
        enum Align { kNone, kCentre, kCentreWrap, kLeft };
        enum ColourAt { kNoColour, kNextLine, kSameLine };
        enum Fill { kNoFill, kEmptyFill, kBlue };
        struct Style {
            int id;
            Align align;
            const char* borders;  // weights B, L, R, T as four digits; "" an empty Borders; null none
            ColourAt colour;
            Fill fill;
        };
        static const Style kStyles[] = {
            {23, kCentre, "1111", kNextLine, kNoFill},    {24, kCentre, "1211", kNextLine, kNoFill},
            {25, kCentre, "1121", kNextLine, kNoFill},    {26, kCentre, "2211", kNextLine, kNoFill},
            {27, kCentre, "2111", kNextLine, kNoFill},    {28, kCentre, "2121", kNextLine, kNoFill},
            {29, kCentre, "", kNoColour, kNoFill},        {30, kCentre, "1111", kNoColour, kNoFill},
            {31, kCentre, "1211", kNoColour, kNoFill},    {32, kCentre, "1121", kNoColour, kNoFill},
            {33, kCentre, "2211", kNoColour, kNoFill},    {34, kCentre, "2111", kNoColour, kNoFill},
            {35, kCentre, "2121", kNoColour, kNoFill},    {36, kCentre, "", kNoColour, kEmptyFill},
            {37, kCentre, "1111", kNoColour, kEmptyFill}, {38, kNone, "1111", kNoColour, kNoFill},
            {39, kCentre, "1121", kNoColour, kEmptyFill}, {40, kCentre, "2111", kNoColour, kEmptyFill},
            {41, kNone, "2111", kNoColour, kNoFill},      {42, kCentre, "2121", kNoColour, kEmptyFill},
            {43, kNone, "", kNoColour, kNoFill},          {46, kCentre, "1212", kNoColour, kBlue},
            {47, kCentreWrap, "1112", kNoColour, kBlue},  {48, kCentreWrap, "1122", kNoColour, kBlue},
            {49, kCentre, "1112", kNoColour, kBlue},      {50, kCentreWrap, "1212", kSameLine, kBlue},
            {51, kCentreWrap, "1112", kSameLine, kBlue},  {52, kCentreWrap, "1122", kSameLine, kBlue},
            {53, kLeft, nullptr, kNoColour, kNoFill},     {55, kLeft, "2000", kSameLine, kNoFill},
        };
        static const char* const kPositions[] = {"Bottom", "Left", "Right", "Top"};
        for (const Style& st : kStyles) {
            w.Raw(FormatA("  <Style ss:ID=\"s%d\">\n", st.id));
            switch (st.align) {
            case kNone: break;
            case kCentre: w.Raw("   <Alignment ss:Horizontal=\"Center\" ss:Vertical=\"Center\"/>\n"); break;
            case kCentreWrap:
                w.Raw("   <Alignment ss:Horizontal=\"Center\" ss:Vertical=\"Center\" ss:WrapText=\"1\"/>\n");
                break;
            case kLeft: w.Raw("   <Alignment ss:Horizontal=\"Left\" ss:Vertical=\"Center\"/>\n"); break;
            }
            if (st.borders && !*st.borders) {
                w.Raw("   <Borders/>\n");
            } else if (st.borders) {
                w.Raw("   <Borders>\n");
                for (int side = 0; side < 4; ++side) {
                    const char weight = st.borders[side];
                    if (weight == '0') continue;
                    w.Raw(FormatA("    <Border ss:Position=\"%s\" ss:LineStyle=\"Continuous\" ss:Weight=\"%c\"",
                                  kPositions[side], weight));
                    if (st.colour == kNextLine) w.Raw("\n     ss:Color=\"#000000\"");
                    // The Left border of s50 to s52 carries two spaces before its colour.
                    else if (st.colour == kSameLine) w.Raw(side == 1 ? "  ss:Color=\"#000000\"" : " ss:Color=\"#000000\"");
                    w.Raw("/>\n");
                }
                w.Raw("   </Borders>\n");
            }
            if (st.fill == kEmptyFill) w.Raw("   <Interior/>\n");
            else if (st.fill == kBlue) w.Raw("   <Interior ss:Color=\"#C5D9F1\" ss:Pattern=\"Solid\"/>\n");
            w.Raw("  </Style>\n");
        }
        w.Raw(" </Styles>\n");

        w.Raw(" <Worksheet ss:Name=\"Sheet1\">\n");
        w.Raw(FormatA("  <Table ss:ExpandedColumnCount=\"%d\" ss:ExpandedRowCount=\"%d\" x:FullColumns=\"1\"\n",
                      ExpandedColumnCount(), ExpandedRowCount()));
        w.Raw("   x:FullRows=\"1\" ss:DefaultColumnWidth=\"54\" ss:DefaultRowHeight=\"14.25\">\n"
              "   <Column ss:AutoFitWidth=\"0\" ss:Width=\"19.5\"/>\n"
              "   <Column ss:Width=\"33\"/>\n"
              "   <Column ss:Width=\"57\" ss:Span=\"1\"/>\n"
              "   <Column ss:Index=\"5\" ss:AutoFitWidth=\"0\" ss:Width=\"48.75\"/>\n"
              "   <Column ss:Width=\"51\"/>\n"
              "   <Column ss:Width=\"57\" ss:Span=\"1\"/>\n"
              "   <Column ss:Index=\"9\" ss:Width=\"51\"/>\n"
              "   <Column ss:AutoFitWidth=\"0\" ss:Width=\"78.75\"/>\n"
              "   <Column ss:Width=\"57\"/>\n"
              "   <Column ss:AutoFitWidth=\"0\" ss:Width=\"54.75\"/>\n");
    } catch (const CArchiveException&) {
        return false;
    }
    return true;
}

bool CCalcReport::WriteReportBody(CArchive& ar) const {
    if (!IsComplete()) return false;
    try {
        RowWriter w(&ar);
        WriteRows(w);
    } catch (const CArchiveException&) {
        return false;
    }
    return true;
}

void CCalcReport::WriteRows(RowWriter& w) const {
    WriteTextBlock(w);
    WriteSoilTable(w);
    WritePointLoadTable(w);
    WriteLineLoadTable(w);
    WriteAnchorTable(w);
    WriteResultLine(w);
    WriteSliceTable(w);
    WriteAnchorResults(w);
}

void CCalcReport::WriteTextBlock(RowWriter& w) const {
    const CSetting& set = m_slide.m_setting;
    const CSeismicData& seismic = m_slide.m_seismic;

    w.TextLine(Format(L"计算软件：Korvane V%d.%d", kVersionMajor, kVersionMinor), kCrLf, kCrLf);
    w.TextLine(Format(L"项目名称：%s", EscapeXml(set.Name).c_str()), kCrLf);

    std::tm tm{};
    if (LocalTime(m_slide.m_result.runTime, tm))
        w.TextLine(Format(L"计算时间：%04d年%02d月%02d日%02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                          tm.tm_hour, tm.tm_min, tm.tm_sec),
                   kCrLf);
    else
        w.TextLine(L"计算时间：-", kCrLf);
    w.TextLine(L"");

    std::wstring target = L"错误，未指定";
    if (set.Purpose == PURPOSE_FS) target = L"计算稳定系数";
    else if (set.Purpose == PURPOSE_THRUST) target = Format(L"计算剩余下滑力，安全系数Fst=%.3f", set.Fst);
    w.TextLine(L"计算目标：" + target, kCrLf);
    w.TextLine(Format(L"计算方法：%s", MethodText(set.Method)), kCrLf);
    w.TextLine(Format(L"滑面类型：%s", Circular() ? SearchModeText(set.GetSurface) : L"指定折线滑面"), kCrLf);

    const wchar_t* stress = set.AnalysisMethod == STRESS_TOTAL       ? L"总应力法"
                            : set.AnalysisMethod == STRESS_EFFECTIVE ? L"有效应力法（近似方法）"
                                                                     : L"错误，未指定";
    w.TextLine(Format(L"分析方法：%s", stress), kCrLf);

    std::wstring quake = L"不考虑";
    if (seismic.SeismicOn())
        quake = IntensityText(seismic.seismic) +
                Format(L"；水平加荷系数%.4f，垂直加荷系数%.4f", seismic.seismicFh, seismic.seismicFv);
    w.TextLine(L"地震影响：" + quake, kCrLf);
    w.TextLine(L"", kCrLf);
}

void CCalcReport::WriteSoilTable(RowWriter& w) const {
    const std::vector<CSoilInfo> soils = m_slide.m_soil.OrderedSoils();
    if (soils.empty()) return;
    std::vector<InputColumn<CSoilInfo>> cols = {
        {"s47", L"岩土体名称", "s30", nullptr, nullptr, &CSoilInfo::name, 1},
        {"s47", TwoLines(L"容重", L"(kN/m3)"), "s30", L"%.2f", &CSoilInfo::r},
        {"s47", TwoLines(L"C值", L"(kPa)"), "s30", L"%.2f", &CSoilInfo::c},
        {"s48", TwoLines(L"φ值", L"(度)"), "s32", L"%.2f", &CSoilInfo::fi},
    };
    if (!m_slide.m_water.Points.empty()) {
        cols.push_back({"s47", TwoLines(L"饱和容重", L"(kN/m3)"), "s30", L"%.2f", &CSoilInfo::rsat});
        cols.push_back({"s47", TwoLines(L"水下C值", L"(kPa)"), "s30", L"%.2f", &CSoilInfo::csat});
        cols.push_back({"s48", TwoLines(L"水下φ值", L"(度)"), "s32", L"%.2f", &CSoilInfo::fisat});
    }
    if (!m_slide.m_anchor.AnchorPointOrigin.empty())
        cols.push_back({"s48", TwoLines(L"粘结强度", L"(kPa)"), "s32", L"%.2f", &CSoilInfo::frbk});
    // Numbered 1, 2, ... in the listed order, as the soil dialog shows them.
    std::vector<std::pair<int, CSoilInfo>> numbered;
    for (const CSoilInfo& soil : soils) numbered.emplace_back(int(numbered.size()) + 1, soil);
    w.InputTable(L"岩土层数据：", kCrLf, cols, numbered, {"s29", "s29", "s29", "s29", "s29", "s29"});
}

// Loads and anchors are numbered by their key, the number the project tree, the dialogs and the
// drawing show.
void CCalcReport::WritePointLoadTable(RowWriter& w) const {
    const auto& loads = m_slide.m_pntLoad.PntLoadListOrigin;
    if (loads.empty()) return;
    const std::vector<InputColumn<CPntLoadInfo>> cols = {
        {"s49", L"X位置", "s30", L"%.3f", &CPntLoadInfo::x},
        {"s47", TwoLines(L"荷载", L"(kN/m)"), "s30", L"%.3f", &CPntLoadInfo::load1},
        {"s48", TwoLines(L"角度", L"（°）"), "s32", L"%.3f", &CPntLoadInfo::angle},
        {"s29", L"", "s29"},
        {"s29", L"", "s29"},
    };
    w.InputTable(L"点荷载数据：", kLf, cols, loads, {"s29", "s29", "s29", "s29", "s29", "s29"});
}

void CCalcReport::WriteLineLoadTable(RowWriter& w) const {
    const auto& loads = m_slide.m_distLoad.DistLoadListOrigin;
    if (loads.empty()) return;
    const std::vector<InputColumn<CDistLoadInfo>> cols = {
        {"s49", L"X1位置", "s30", L"%.3f", &CDistLoadInfo::x1},
        {"s47", TwoLines(L"荷载q1", L"(kPa)"), "s30", L"%.3f", &CDistLoadInfo::load1},
        {"s49", L"X2位置", "s30", L"%.3f", &CDistLoadInfo::x2},
        {"s47", TwoLines(L"荷载q2", L"(kPa)"), "s30", L"%.3f", &CDistLoadInfo::load2},
        {"s48", TwoLines(L"角度", L"（°）"), "s32", L"%.3f", &CDistLoadInfo::angle},
    };
    w.InputTable(L"线荷载数据：", kLf, cols, loads, {"s29", "s29", "s29", "s29", "s29", "s29"});
}

void CCalcReport::WriteAnchorTable(RowWriter& w) const {
    const auto& anchors = m_slide.m_anchor.AnchorPointOrigin;
    if (anchors.empty()) return;
    const std::vector<InputColumn<CAnchorInfo>> cols = {
        {"s47", TwoLines(L"锚杆", L"位置X"), "s30", L"%.3f", &CAnchorInfo::x},
        {"s47", TwoLines(L"锚杆", L"位置Y"), "s30", L"%.3f", &CAnchorInfo::y},
        {"s47", TwoLines(L"总长", L"（m）"), "s30", L"%.1f", &CAnchorInfo::length},
        {"s47", TwoLines(L"角度", L"（°）"), "s30", L"%.1f", &CAnchorInfo::angle},
        {"s47", TwoLines(L"水平", L"间距(m)"), "s30", L"%.1f", &CAnchorInfo::planeSpace},
        {"s47", TwoLines(L"锚杆抗拉", L"力(kN)"), "s37", L"%.1f", &CAnchorInfo::tensileCapacity},
        {"s47", L"锚固段长度(m)", "s37", L"%.1f", &CAnchorInfo::bondLength},
        {"s47", L"锚固段直径(m)", "s37", L"%.3f", &CAnchorInfo::diameter},
        {"s48", TwoLines(L"法向力", L"发挥系数"), "s39", L"%.1f", &CAnchorInfo::kn},
    };
    w.InputTable(L"锚杆（索）数据：", kLf, cols, anchors,
                 {"s29", "s29", "s29", "s29", "s29", "s29", "s36", "s43", "s36", "s36"});
}

void CCalcReport::WriteResultLine(RowWriter& w) const {
    const CRunOutcome o = Outcome();
    // The value of a stopped search is the best of the trials it finished: said right beside it.
    const std::optional<double>& stoppedAt = m_slide.m_result.stoppedAt;
    const std::wstring note = stoppedAt ? Format(kStoppedNote, *stoppedAt) : std::wstring();
    std::wstring line;
    if (o.kind == OUTCOME_CIRCLE_FS) {
        const CPntStr centre = m_slide.m_convert.ToEntered(o.arc.centre.x, o.arc.centre.y);
        line = Format(L"计算结果:稳定系数Fs=%.3f%s, 圆心C(%.3f, %.3f), 半径R=%.3f。", o.Fs, note.c_str(), centre.x,
                      centre.y, o.arc.r);
    } else if (o.kind == OUTCOME_POLYLINE_FS) {
        line = Format(L"计算结果:稳定系数Fs=%.3f%s。", o.Fs, note.c_str());
    } else if (o.kind == OUTCOME_THRUST) {
        line = Format(L"计算结果:剩余下滑力F=%.3fkN%s,α=%.1f°。", o.F, note.c_str(), o.alpha);
    }
    w.TextLine(line, kLf, kLf, kResultMerge);
    w.EmptyRow();
}

void CCalcReport::WriteSliceTable(RowWriter& w) const {
    const CMySlide& s = m_slide;
    const CResultData& r = s.m_result;
    const CSetting& set = s.m_setting;
    const int method = set.Method;
    const bool seismic = s.m_seismic.SeismicOn();
    const bool loads = !s.m_pntLoad.PntLoadList.empty() || !s.m_distLoad.DistLoadList.empty();
    const bool anchors = !s.m_anchor.AnchorPoint.empty();
    const bool upAreas = !r.upWaterPolys.empty();
    const bool downAreas = !s.m_water.Points.empty() && !r.downWaterPolys.empty();
    const bool circular = Circular();
    // Lever arms are taken about the critical circle, which a circular result always has.
    const double radius = circular && (seismic || loads) ? Outcome().arc.r : 0.0;

    struct Column {
        std::wstring header;
        const char* headerStyle;
        const char* valueStyle;
        std::function<void(RowWriter&, const char*, size_t, const CSliceForceInfo&)> value;
    };
    auto number = [](const wchar_t* fmt, double CSliceForceInfo::*field) {
        return [fmt, field](RowWriter& w, const char* style, size_t, const CSliceForceInfo& f) {
            w.Number(style, fmt, f.*field);
        };
    };
    auto area = [this](const std::multimap<int, std::vector<CPntStr>>& polys) {
        return [this, &polys](RowWriter& w, const char* style, size_t k, const CSliceForceInfo&) {
            double sum = 0.0;
            const auto range = polys.equal_range(int(k));
            for (auto it = range.first; it != range.second; ++it) sum += m_slide.m_geoFunc.GetArea(it->second);
            w.Number(style, L"%.3f", sum);
        };
    };
    // A force as the window's table shows it: one that prints as zero is 0, never "-0.000".
    auto shownForce = [](double CSliceForceInfo::*field) {
        return [field](RowWriter& w, const char* style, size_t, const CSliceForceInfo& f) {
            w.Number(style, L"%.3f", ShownForce(f.*field));
        };
    };
    // r × moment / force; the Number 0 where there is no force. A force that is zero only to
    // rounding would otherwise give an arm of rounding noise over rounding noise beside a 0.000.
    auto leverArm = [radius](double CSliceForceInfo::*moment, double CSliceForceInfo::*force) {
        return [radius, moment, force](RowWriter& w, const char* style, size_t, const CSliceForceInfo& f) {
            if (IsNoForce(f.*force)) w.Cell(0, 0, style, "Number", L"0");
            else w.Number(style, L"%.3f", radius * (f.*moment) / (f.*force));
        };
    };

    std::vector<Column> cols;
    cols.push_back({TwoLines(L"滑块", L"编号"), "s50", "s24",
                    [](RowWriter& w, const char* style, size_t k, const CSliceForceInfo&) {
                        w.Int(style, int(k) + 1, kFirstColumn);
                    }});
    cols.push_back({TwoLines(L"重量", L"W(kN)"), "s51", "s23", number(L"%.3f", &CSliceForceInfo::w)});
    if (upAreas) cols.push_back({TwoLines(L"水上", L"面积"), "s51", "s23", area(r.upWaterPolys)});
    if (downAreas) cols.push_back({TwoLines(L"水下", L"面积"), "s51", "s23", area(r.downWaterPolys)});
    cols.push_back({TwoLines(L"滑面倾角", L"α(°)"), "s51", "s23", number(L"%.3f", &CSliceForceInfo::dalf)});
    cols.push_back({TwoLines(L"滑面长", L"L(m)"), "s51", "s23", number(L"%.3f", &CSliceForceInfo::dl)});
    cols.push_back({TwoLines(L"滑面C值", L"(kPa)"), "s51", "s23", number(L"%.1f", &CSliceForceInfo::c)});
    cols.push_back({TwoLines(L"滑面φ值", L"(°)"), "s51", "s23", number(L"%.1f", &CSliceForceInfo::fi)});
    if (set.AnalysisMethod == STRESS_EFFECTIVE)
        cols.push_back({TwoLines(L"孔隙水", L"压力(kPa)"), "s51", "s23",
                        [](RowWriter& w, const char* style, size_t, const CSliceForceInfo& f) {
                            // U is u × b, so over the width it gives u itself, as the window shows
                            // it; over the base length it would give u·cos α, short of u on every
                            // inclined base.
                            w.Number(style, L"%.3f", SlicePorePressure(f));
                        }});
    if (seismic) {
        cols.push_back({TwoLines(L"地震力", L"Qh(kN)"), "s51", "s23", shownForce(&CSliceForceInfo::Qh)});
        if (circular)
            cols.push_back({TwoLines(L"力臂", L"LQh(m)"), "s51", "s23",
                            leverArm(&CSliceForceInfo::MQhc, &CSliceForceInfo::Qh)});
        cols.push_back({TwoLines(L"地震力", L"Qv(kN)"), "s51", "s23", shownForce(&CSliceForceInfo::Qv)});
    }
    if (loads) {
        cols.push_back({TwoLines(L"外荷载", L"Ph(kN)"), "s51", "s23", shownForce(&CSliceForceInfo::Ph)});
        if (circular)
            cols.push_back({TwoLines(L"力臂", L"LPh(m)"), "s51", "s23",
                            leverArm(&CSliceForceInfo::MPhc, &CSliceForceInfo::Ph)});
        cols.push_back({TwoLines(L"外荷载", L"Pv(kN)"), "s51", "s23", shownForce(&CSliceForceInfo::Pv)});
    }
    if (anchors) {
        cols.push_back({TwoLines(L"锚杆法向", L"抗力(kN)"), "s51", "s23", shownForce(&CSliceForceInfo::AFnr)});
        cols.push_back({TwoLines(L"锚杆切向", L"抗力(kN)"), "s51", "s23", shownForce(&CSliceForceInfo::AFtr)});
    }
    cols.push_back({TwoLines(L"抗滑力", L"R(kN)"), "s51", "s23", number(L"%.3f", &CSliceForceInfo::dR)});
    cols.push_back({TwoLines(L"下滑力", L"T(kN)"), "s51", "s23", number(L"%.3f", &CSliceForceInfo::dT)});
    if (IsTransferMethod(method))
        cols.push_back({TwoLines(L"传递", L"系数ψ"), "s51", "s23", number(L"%.3f", &CSliceForceInfo::psi)});
    if (method == CALMETHOD_BISHOP)
        cols.push_back({TwoLines(L"系数", L"mθ"), "s51", "s23", number(L"%.3f", &CSliceForceInfo::m)});
    cols.push_back({method == CALMETHOD_BISHOP ? TwoLines(L"总抗滑力", L"R/m(kN)") : TwoLines(L"总抗滑力", L"R(kN)"),
                    "s51", "s23", number(L"%.3f", &CSliceForceInfo::R)});
    cols.push_back({TwoLines(L"总下滑力", L"T(kN)"), "s51", "s23", number(L"%.3f", &CSliceForceInfo::T)});
    if (set.Purpose == PURPOSE_FS) {
        cols.push_back({TwoLines(L"稳定", L"系数Fs"), "s51", "s23", number(L"%.3f", &CSliceForceInfo::dFs)});
        if (IsTransferMethod(method))
            cols.push_back({TwoLines(L"下滑力", L"F(kN)"), "s52", "s25", number(L"%.3f", &CSliceForceInfo::dF)});
    } else if (set.Purpose == PURPOSE_THRUST) {
        cols.push_back({TwoLines(L"下滑力", L"F(kN)"), "s51", "s23", number(L"%.3f", &CSliceForceInfo::dF)});
        cols.push_back({TwoLines(L"桩前抗力", L"P(kN)"), "s52", "s25", number(L"%.3f", &CSliceForceInfo::dP)});
    }

    w.BeginRow(kHeaderHeight, kLf);
    w.Cell(kFirstColumn, 0, cols.front().headerStyle, "String", cols.front().header);
    for (size_t i = 1; i < cols.size(); ++i) w.Text(cols[i].headerStyle, cols[i].header);
    w.EndRow(kLf);
    for (size_t k = 0; k < r.slices.size(); ++k) {
        w.BeginRow(kRowHeight, kLf);
        for (const Column& c : cols) c.value(w, c.valueStyle, k, r.slices[k]);
        w.EndRow(kLf);
    }
}

void CCalcReport::WriteAnchorResults(RowWriter& w) const {
    const CAnchorData& anchor = m_slide.m_anchor;
    if (anchor.AnchorPoint.empty()) return;
    w.BeginRow(kRowHeight, kLf);
    w.Cell(0, 0, "s29", nullptr, {});
    w.EndRow(kLf);
    // The factor the calculation divided by (a stored K of 0 or less counts as the default).
    w.TextLine(Format(L"锚杆（索）计算结果：抗拔安全系数K=%.2f", anchor.UsableUnliftFactor()));
    w.BeginRow(kHeaderHeight, kLf);
    w.Cell(kFirstColumn, 0, "s46", "String", L"编号");
    w.Text("s47", TwoLines(L"有效锚固", L"长度(m)"));
    w.Text("s47", TwoLines(L"抗拔力", L"(kN)"));
    w.Text("s47", TwoLines(L"抗拉力", L"(kN)"));
    w.Text("s47", TwoLines(L"采用值", L"(kN)"));
    w.Text("s47", TwoLines(L"与滑面", L"夹角(°)"));
    w.Text("s47", TwoLines(L"水平", L"间距(m)"));
    w.Text("s47", TwoLines(L"滑面处", L"法向力(kN)"));
    w.Text("s48", TwoLines(L"滑面处", L"切向力(kN)"));
    w.EndRow(kLf);
    for (const CAnchorResultInfo& a : m_slide.m_result.anchorResults) {
        w.BeginRow(kRowHeight, kLf);
        w.Int("s31", a.id, kFirstColumn);
        w.Number("s30", L"%.3f", a.EBL);
        w.Number("s30", L"%.3f", a.BC);
        w.Number("s30", L"%.1f", a.TC);
        w.Number("s30", L"%.1f", a.F);
        w.Number("s30", L"%.1f", a.BA);
        w.Number("s37", L"%.1f", a.PS);
        w.Number("s37", L"%.3f", a.Fn);
        w.Number("s39", L"%.3f", a.Ftr);
        w.EndRow(kLf);
    }
}

std::wstring CCalcReport::WriteReportFile(const std::filesystem::path& path, ExportWriteError* why) const {
    if (!IsComplete()) return kIncompleteResult;
    const std::wstring failed = Format(kWriteFailed, WideFromUtf8(path.string()).c_str());
    ExportWriteError error;
    try {
        CArchive ar;
        if (WriteReportHead(ar) && WriteReportBody(ar)) {
            WriteClosing(ar);
            const std::vector<std::uint8_t>& bytes = ar.Bytes();
            if (WriteExportFile(path, bytes.data(), bytes.size(), error)) return {};
        } else {
            error.detail = "the report could not be built";  // the archive in memory failed
        }
    } catch (const std::bad_alloc& e) {  // out of memory for the text: nothing written
        error = {ENOMEM, e.what()};
    } catch (const std::exception& e) {
        error = {0, e.what()};
    }
    if (why) *why = std::move(error);
    return failed;
}
