// The calculation report ("计算书"): a one-sheet workbook in the XML spreadsheet format of the
// 2003 office suite, which spreadsheet programs open under a ".xls" or ".xml" name. It lists how
// the section was calculated, the input tables (soils, point loads, line loads, anchors), the
// result line (with a note beside its value when the user stopped the search), the slices of the
// critical slip surface and the anchor results.
//
// The file is UTF-8 text without a byte-order mark, in three parts written one after the other:
// the head (WriteReportHead: declaration, document properties, window settings, the cell styles,
// the sheet and table frame with its column widths), the rows (WriteReportBody) and the closing
// text (kClosingText). Line ends, indents, labels, styles and number formats are fixed: a
// spreadsheet program reads the file whatever its layout, but older report readers compare the
// bytes. Numbers are written with a point as decimal separator whatever the process locale.
//
// The writer reads the model and its results and changes nothing. The current time comes from
// the clock it is given (read once per head, so that Created and LastSaved always agree) and is
// written as local time.
//
// Completeness. The result line and the slice table index the results: the critical trial circle
// (circular slip surface: the result line of a factor of safety and the lever-arm columns), the
// first trial (a polyline's factor of safety), the slices (the slice table; the last slice for a
// residual thrust). A results block that is not done (CALC_DONE), lacks one of these or whose
// value is no finite number is incomplete: nothing is written and the operations return false
// (WriteReportFile returns kIncompleteResult).
//
// Not for several threads at once on one model: the model must not change while a report is
// written (the results block is only read in the done state, when no calculation writes it).
#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "exchange/ExportTarget.h"
#include "model/CMySlide.h"
#include "platform/Archive.h"

class CCalcReport {
public:
    // Seconds since 1970; the system's clock by default.
    using Clock = std::function<std::time_t()>;
    static std::time_t SystemClock();

    // The model must outlive the writer.
    explicit CCalcReport(const CMySlide& slide, Clock clock = SystemClock);

    // True when the results hold everything the report reads (see Completeness above).
    bool IsComplete() const;

    // The frame from the XML declaration through the last column definition of the table: the
    // document properties with one clock reading for Created and LastSaved, the window
    // settings, the styles and the table's declared size (ExpandedColumnCount,
    // ExpandedRowCount). False, nothing written, for an incomplete result; false also when the
    // archive fails (CArchiveException is caught here: the archive then holds part of the head).
    [[nodiscard]] bool WriteReportHead(CArchive& ar) const;
    // Every row of the sheet. False, nothing written, for an incomplete result, or when the
    // archive fails (part of the rows written).
    [[nodiscard]] bool WriteReportBody(CArchive& ar) const;
    // The closing text after the rows: the end of the table, the sheet options and the end tags.
    static void WriteClosing(CArchive& ar);

    // The text in UTF-8, up to its first zero character, without a terminating zero.
    static void WriteUtf8(CArchive& ar, const std::wstring& text);
    // A name made fit for a cell: "&", "<" and ">" become "&amp;", "&lt;" and "&gt;"; characters
    // that XML 1.0 does not allow in a document (controls other than tab, line feed and carriage
    // return, surrogates, U+FFFE, U+FFFF, anything beyond U+10FFFF) are dropped. Quotes and
    // non-ASCII characters stay as they are.
    static std::wstring EscapeXml(const std::wstring& text);

    // The whole report as one file: head, rows and closing text are built in memory, then
    // written to a temporary file beside `path` and renamed over it (platform/AtomicFile), so a
    // reader sees the old file or the complete report. Empty on success; otherwise the message
    // for the user, and the file at `path`, if any, is left as it was byte for byte:
    // kIncompleteResult, or kWriteFailed with the path, when `why` (if given) takes the reason
    // for the caller to word (a full disk, a file-size limit, a target the user may not write).
    std::wstring WriteReportFile(const std::filesystem::path& path, ExportWriteError* why = nullptr) const;

    // The table's declared size. Spreadsheet programs refuse a cell beyond either count, so both
    // cover every row and cell the body writes: the column count is the last column a row
    // reaches, at least 23 (25 with every column of the slice table); the row count is the
    // slices of the critical surface, twice the anchors, the point and line loads (the lists
    // relative to the data origin), the soils and 100 more, at least 300, and at least the rows
    // written. Meaningful only for a complete result.
    int ExpandedColumnCount() const;
    int ExpandedRowCount() const;

    static constexpr int kVersionMajor = 3;  // the program's version in the report's first line
    static constexpr int kVersionMinor = 4;
    static constexpr const char* kAuthor = "Korvane";  // Author and LastAuthor
    // Written by the caller of the two operations after the rows: 237 bytes, every line ended by
    // CR LF but "<Selected/>"'s, which ends by LF alone.
    static constexpr std::string_view kClosingText =
        "  </Table>\r\n"
        "  <WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">\r\n"
        "   <Selected/>\n"
        "   <ProtectObjects>False</ProtectObjects>\r\n"
        "   <ProtectScenarios>False</ProtectScenarios>\r\n"
        "  </WorksheetOptions>\r\n"
        " </Worksheet>\r\n"
        "</Workbook>\r\n";
    static_assert(kClosingText.size() == 237);

    // Beside the result line's value when the user stopped the search (%.1f: the results'
    // stoppedAt, the figure of the run's stop line).
    static constexpr const wchar_t* kStoppedNote = L"（搜索被用户中断，计算到%.1f%%，非完整搜索结果）";
    static constexpr const wchar_t* kIncompleteResult = L"错误！计算结果不完整，无法导出计算书";
    static constexpr const wchar_t* kWriteFailed = L"错误！无法写入文件：%s";  // %s: the path

private:
    class RowWriter;
    void WriteRows(RowWriter& w) const;
    void WriteTextBlock(RowWriter& w) const;
    void WriteSoilTable(RowWriter& w) const;
    void WritePointLoadTable(RowWriter& w) const;
    void WriteLineLoadTable(RowWriter& w) const;
    void WriteAnchorTable(RowWriter& w) const;
    void WriteResultLine(RowWriter& w) const;
    void WriteSliceTable(RowWriter& w) const;
    void WriteAnchorResults(RowWriter& w) const;
    // Rows and last column of the body, counted by a dry run of WriteRows.
    void CountRows(int& rows, int& lastColumn) const;
    // The outcome of the run for the section's surface type and purpose.
    CRunOutcome Outcome() const;
    bool Circular() const { return m_slide.m_setting.SurfaceType != SURFACE_POLYLINE; }

    const CMySlide& m_slide;
    Clock m_clock;
};
