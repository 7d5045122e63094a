// Results through the document as the window handles them, each road in a child process bounded
// in address space and time: runs whose slip surface crosses pasted soil lines thousands of
// times save and reopen whole, with the same report; results padded far beyond what their
// section's run writes are refused on opening, within a bounded memory, and the section opens
// to be calculated again; a critical index that names no trial is refused with its reason.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/CCalcRun.h"
#include "analysis/CResultData.h"
#include "analysis/CSliceForceInfo.h"
#include "analysis/ResultXml.h"
#include "app/CKorvaneDoc.h"
#include "model/CMySlide.h"
#include "model/CPlineSurfInfo.h"
#include "model/CPntStr.h"
#include "model/CScanArcInfo.h"
#include "model/CSurfaceData.h"
#include "model/CTwoPntInfo.h"
#include "model/KorvaneCodes.h"
#include "model/PersistKit.h"
#include "platform/ParallelFor.h"
#include "platform/Text.h"
#include "tests/FileTestSupport.h"
#include "tests/TempFolder.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DocTestSupport.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/xfio/XfioTestSupport.h"
#include "xfio/xfio.h"

// A named namespace, the tests in it too, rather than an anonymous one: in a unity batch another
// document test's helpers of the same names (Calculate) would clash with these.
namespace result_bounds_test {

namespace fs = std::filesystem;

constexpr rlim_t kMiB = rlim_t(1) << 20;

// ---- crossings kept ---------------------------------------------------------------------------

// A coordinate as a CAD copy gives it, in millimetres: the document's six decimals keep it as it
// is.
double Mm(double v) { return std::round(v * 1000.0) / 1000.0; }

// Soil lines as a survey of thin layers draws them about a slip surface `slip` (y of x): `count`
// lines from x `from` to `to`, stacked kLayerGap apart, line 0 on top, each of `points` points.
// The stretch [a, b] is split into `count` equal parts; over its own part line k zigzags
// kZigzag above and below the slip surface, so that the surface crosses every segment of the
// zigzag, while the others keep their distance. Between two parts the whole stack shifts by one
// gap, so no two lines ever cross, and the lines leave the slope through its surface wherever
// the stack takes them above it.
constexpr double kLayerGap = 5.0;
constexpr double kZigzag = 0.5;
constexpr double kShiftWidth = 10.0;  // the x over which the stack shifts between two parts

std::vector<Line> ZigzagLayers(const std::function<double(double)>& slip, double from, double to, double a,
                               double b, int count, int points) {
    const double part = (b - a) / count;
    // Where the stack stands at x, in parts: whole inside a part, between two while it shifts.
    const auto stack = [&](double x) {
        for (int j = 1; j < count; ++j) {
            const double at = a + j * part;
            if (x < at - kShiftWidth / 2) return j - 1.0;
            if (x <= at + kShiftWidth / 2) return j - 1.0 + (x - (at - kShiftWidth / 2)) / kShiftWidth;
        }
        return count - 1.0;
    };
    std::vector<Line> lines;
    for (int k = 0; k < count; ++k) {
        // The zigzag keeps clear of the shifts on either side of its part.
        const double z0 = a + k * part + (k > 0 ? kShiftWidth : 0.0);
        const double z1 = a + (k + 1) * part - (k + 1 < count ? kShiftWidth : 0.0);
        constexpr int kSpread = 200;  // points along the whole line, outside the zigzag
        std::vector<double> spread;
        for (int i = 0; i <= kSpread; ++i) {
            const double x = from + (to - from) * i / kSpread;
            if (x < z0 || x > z1) spread.push_back(x);
        }
        const int zigzag = points - static_cast<int>(spread.size());
        Line line;
        size_t next = 0;
        const auto spreadUpTo = [&](double until) {
            for (; next < spread.size() && spread[next] <= until; ++next) {
                const double x = spread[next];
                line.emplace_back(Mm(x), Mm(slip(x) + kLayerGap * (stack(x) - k)));
            }
        };
        spreadUpTo(z0);
        for (int i = 0; i < zigzag; ++i) {
            const double x = z0 + (z1 - z0) * i / (zigzag - 1);
            line.emplace_back(Mm(x), Mm(slip(x) + (i % 2 == 0 ? kZigzag : -kZigzag)));
        }
        spreadUpTo(to);
        lines.push_back(std::move(line));
    }
    return lines;
}

// Pastes the layers as soil lines, as the soil paste from a CAD copy does: every line taken
// whole, and the paste's count its only line.
void PasteLayers(CMySlide& s, const std::vector<Line>& layers) {
    MessageList msgs;
    s.ImportPolyline(CAD_PASTE_SOIL, layers, msgs);
    EXPECT_EQ(msgs, MessageList{Format(L">>导入地层线段%d条", static_cast<int>(layers.size()))});
    ASSERT_EQ(s.m_soil.SoilPntLists.size(), layers.size());
    size_t k = 0;
    for (const auto& [key, line] : s.m_soil.SoilPntLists)
        EXPECT_EQ(line.OriginPoints.size(), layers[k++].size()) << "soil line " << key;
}

// ---- results compared to the bit --------------------------------------------------------------

// The points of results are kept as places: the results text holds no point ids.
bool SamePlace(const CPntStr& a, const CPntStr& b) { return a.x == b.x && a.y == b.y; }

bool SameTrial(const CScanArcInfo& a, const CScanArcInfo& b) {
    return a.id == b.id && SamePlace(a.centre, b.centre) && a.r == b.r && a.Fs == b.Fs && a.force == b.force &&
           SamePlace(a.start, b.start) && SamePlace(a.end, b.end) && a.order == b.order;
}

bool SameSlice(const CSliceForceInfo& a, const CSliceForceInfo& b) {
    static constexpr double CSliceForceInfo::*kValues[] = {
        &CSliceForceInfo::w,    &CSliceForceInfo::b,    &CSliceForceInfo::U,    &CSliceForceInfo::dl,
        &CSliceForceInfo::Qv,   &CSliceForceInfo::Qh,   &CSliceForceInfo::MQhc, &CSliceForceInfo::LQhc,
        &CSliceForceInfo::MQhn, &CSliceForceInfo::LQhn, &CSliceForceInfo::Pv,   &CSliceForceInfo::Ph,
        &CSliceForceInfo::MPhc, &CSliceForceInfo::LPhc, &CSliceForceInfo::MPhn, &CSliceForceInfo::LPhn,
        &CSliceForceInfo::AMnc, &CSliceForceInfo::AMnn, &CSliceForceInfo::AFtr, &CSliceForceInfo::AFnr,
        &CSliceForceInfo::AFv,  &CSliceForceInfo::AFh,  &CSliceForceInfo::c,    &CSliceForceInfo::fi,
        &CSliceForceInfo::dT,   &CSliceForceInfo::dR,   &CSliceForceInfo::psi,  &CSliceForceInfo::m,
        &CSliceForceInfo::alf,  &CSliceForceInfo::dalf, &CSliceForceInfo::T,    &CSliceForceInfo::R,
        &CSliceForceInfo::dFs,  &CSliceForceInfo::dF,   &CSliceForceInfo::dP};
    if (a.id != b.id) return false;
    for (const auto value : kValues)
        if (a.*value != b.*value) return false;
    return true;
}

bool SameSliceLine(const CTwoPntInfo& a, const CTwoPntInfo& b) {
    return a.id == b.id && SamePlace(a.groundPoint, b.groundPoint) && SamePlace(a.slipPoint, b.slipPoint);
}

// Empty when both lists hold the same entries in the same order; else the first that differs.
template <class List, class Same>
std::string FirstDifference(const List& got, const List& want, Same same) {
    if (got.size() != want.size()) return std::to_string(got.size()) + " entries for " + std::to_string(want.size());
    auto g = got.begin();
    auto w = want.begin();
    for (size_t i = 0; g != got.end(); ++g, ++w, ++i)
        if (!same(*g, *w)) return "entry " + std::to_string(i);
    return {};
}

bool SamePolygon(const std::pair<const int, Line>& a, const std::pair<const int, Line>& b) {
    return a.first == b.first && FirstDifference(a.second, b.second, SamePlace).empty();
}

// Empty when both texts are the same; else the first line that differs, rather than two reports
// of megabytes.
std::string FirstDifferentLine(const std::string& got, const std::string& want) {
    if (got == want) return {};
    std::istringstream a(got), b(want);
    std::string x, y;
    for (int line = 1;; ++line) {
        const bool more = static_cast<bool>(std::getline(a, x)) | static_cast<bool>(std::getline(b, y));
        if (!more) return "the same lines, other line ends";
        if (x != y) return "line " + std::to_string(line) + ": " + x.substr(0, 200) + " | " + y.substr(0, 200);
    }
}

// The report's time of writing, one for both reports compared.
std::time_t ReportTime() { return 1700003600; }

// The road of a calculated section through the document: calculated as the command does, with
// thousands of slices; saved with its results and without a word; opened again as a new
// document, calculated, every list the same to the bit, and the same 计算书.
void ExpectRunSavedAndReopenedWhole(CKorvaneDoc& doc, RecordingPrompts& prompts, const fs::path& folder) {
    CMySlide& s = doc.m_slide;
    CalculateSerially(s);
    const CResultData& r = s.m_result;
    ASSERT_EQ(r.Status.load(), CALC_DONE) << Utf8FromWide(s.m_messages.Copy().back());
    EXPECT_GT(r.slices.size(), 2000u);
    EXPECT_EQ(r.sliceLines.size(), r.slices.size() + 1);
    doc.m_reportClock = ReportTime;
    ASSERT_EQ(doc.WriteReportFile(QPath(folder / "before.xls")), QString());

    const fs::path file = folder / "crossings.kvan";
    ASSERT_TRUE(doc.OnSaveDocument(QPath(file)));
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join("|").toStdString();
    EXPECT_EQ(UnzipNames(file), "data.xml\nresult01.xml\n");

    CKorvaneDoc back(&prompts);
    ASSERT_TRUE(back.OpenDocumentFile(QPath(file)));
    const CResultData& b = back.m_slide.m_result;
    EXPECT_EQ(b.Status.load(), CALC_DONE);
    EXPECT_EQ(back.m_slide.m_displayState, s.m_displayState);
    EXPECT_EQ(back.m_slide.m_messages.Copy(), MessageList{CMySlide::kWelcomeLine});
    EXPECT_EQ(b.GetCritical(), r.GetCritical());
    EXPECT_EQ(b.runTime, r.runTime);
    EXPECT_EQ(b.CalPurpose, r.CalPurpose);
    EXPECT_EQ(FirstDifference(b.scanArcs, r.scanArcs, SameTrial), "");
    EXPECT_EQ(FirstDifference(b.slices, r.slices, SameSlice), "");
    EXPECT_EQ(FirstDifference(b.sliceLines, r.sliceLines, SameSliceLine), "");
    EXPECT_EQ(FirstDifference(b.upWaterPolys, r.upWaterPolys, SamePolygon), "");
    EXPECT_EQ(FirstDifference(b.downWaterPolys, r.downWaterPolys, SamePolygon), "");
    EXPECT_EQ(b.anchorResults.size(), r.anchorResults.size());

    back.m_reportClock = ReportTime;
    ASSERT_EQ(back.WriteReportFile(QPath(folder / "after.xls")), QString());
    EXPECT_EQ(FirstDifferentLine(ReadBytes(folder / "after.xls"), ReadBytes(folder / "before.xls")), "");
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join("|").toStdString();
}

// A given circle (centre (400, 995), radius 1000) under a long gentle slope, through four soil
// lines pasted from a CAD copy, each of 2,000 points zigzagging about the circle's lowest stretch:
// the circle's 500 divisions and a boundary at every crossing make thousands of slices. Such a
// run used to calculate, and its save to drop the results ("XML节点过多"), so the file reopened
// not calculated; now it is saved and reopens the same to the bit, with the same report.
TEST(ResultBoundsDoc, AGivenCircleThroughThinLayersSavesAndReopensWhole) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto road = [] {
        const TempFolder dir;
        RecordingPrompts prompts;
        CKorvaneDoc doc(&prompts);
        CMySlide& s = doc.m_slide;
        s.m_setting.SurfaceType = SURFACE_CIRCULAR;
        s.m_setting.GetSurface = SEARCH_GIVEN_CIRCLE;
        s.m_setting.SliceNum = 500;
        MessageList msgs;
        s.ImportPolyline(CAD_PASTE_GROUND, {Pts("0 60, 100 60, 700 0, 800 0")}, msgs);
        // The circle's lowest stretch lies 4 m and more below the surface from x 60 to 565.
        const auto circle = [](double x) { return 995.0 - std::sqrt(1000.0 * 1000.0 - (x - 400.0) * (x - 400.0)); };
        ASSERT_NO_FATAL_FAILURE(PasteLayers(s, ZigzagLayers(circle, 0, 800, 60, 565, 4, 2000)));
        // A circle pasted as its centre and (radius, 0).
        s.ImportPolyline(CAD_PASTE_ARC, {{CPntStr(400, 995), CPntStr(1000, 0)}}, msgs);
        ASSERT_EQ(s.m_surface.CircleData, CIRCLE_FULL);
        ASSERT_TRUE(s.m_surface.bCalArc);
        ExpectRunSavedAndReopenedWhole(doc, prompts, dir.Path());
    };
    EXPECT_EXIT(RunBounded(AddressSpaceNow() + 512 * kMiB, 60, road), ::testing::ExitedWithCode(0), "");
}

// A given polyline slip surface along y -5 under a slope, through five soil lines of 1,000 points
// zigzagging about it: the implicit transfer-coefficient method over thousands of slices, saved
// and reopened whole, with the same report. (At 2,000 points a line the zigzag's crossings come
// closer than the 5 cm at which the slicing merges boundaries, and the run alone takes some 10 s.)
TEST(ResultBoundsDoc, APolylineThroughThinLayersSavesAndReopensWhole) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto road = [] {
        const TempFolder dir;
        RecordingPrompts prompts;
        CKorvaneDoc doc(&prompts);
        CMySlide& s = doc.m_slide;
        s.m_setting.SurfaceType = SURFACE_POLYLINE;
        s.m_setting.SelectMethods();
        s.m_setting.Method = CALMETHOD_TRF_IMPLICIT;
        MessageList msgs;
        s.ImportPolyline(CAD_PASTE_GROUND, {Pts("0 40, 100 40, 500 0, 600 0")}, msgs);
        ASSERT_NO_FATAL_FAILURE(PasteLayers(s, ZigzagLayers([](double) { return -5.0; }, 0, 600, 115, 535, 5, 1000)));
        s.ImportPolyline(CAD_PASTE_PLINE, {Pts("60 60, 110 -5, 540 -5, 560 10")}, msgs);
        ASSERT_EQ(s.m_surface.SurfaceInfo.size(), 4u);
        ExpectRunSavedAndReopenedWhole(doc, prompts, dir.Path());
    };
    EXPECT_EXIT(RunBounded(AddressSpaceNow() + 512 * kMiB, 60, road), ::testing::ExitedWithCode(0), "");
}

// ---- results padded beyond their section -------------------------------------------------------

// A sample section, packed by the build.
fs::path Example(const char* name) { return fs::path(KORVANE_EXAMPLES_DIR) / (std::string(name) + ".kvan"); }

// A container entry written piece by piece: `head`, `count` copies of `unit`, then `tail`, so that
// an entry of hundreds of megabytes is never held whole, by the test or by the writer.
xfio::SaveEntry RepeatedEntry(std::string name, std::string head, std::string unit, std::uint64_t count,
                              std::string tail) {
    return {std::move(name), [head = std::move(head), unit = std::move(unit), count, tail = std::move(tail)](
                                 std::ostream& os) {
                os << head;
                std::string block;
                while (block.size() < (std::size_t{1} << 20)) block += unit;
                const std::uint64_t perBlock = block.size() / unit.size();
                std::uint64_t left = count;
                for (; left >= perBlock && os; left -= perBlock) os.write(block.data(), std::streamsize(block.size()));
                for (; left > 0 && os; --left) os << unit;
                os << tail;
                return static_cast<bool>(os);
            }};
}

// An entry of a saved container, as text.
std::string Entry(const fs::path& file, const char* name) {
    std::string text;
    EXPECT_TRUE(xfio::ReadFileEntry(file.string(), name, text)) << name;
    return text;
}

// Opens `file` as a new document, and expects it opened as the section alone, not calculated, with
// the lines that say its results were refused and why.
std::unique_ptr<CKorvaneDoc> ExpectOpenedWithoutResults(const fs::path& file, RecordingPrompts& prompts,
                                                        const std::wstring& why) {
    auto doc = std::make_unique<CKorvaneDoc>(&prompts);
    EXPECT_TRUE(doc->OpenDocumentFile(QPath(file)));
    const CMySlide& s = doc->m_slide;
    EXPECT_EQ(s.m_result.Status.load(), CALC_NONE);
    EXPECT_EQ(s.m_displayState, DISP_CALC);
    EXPECT_TRUE(s.m_result.scanArcs.empty());
    EXPECT_TRUE(s.m_result.slices.empty());
    EXPECT_EQ(s.m_messages.Copy(), (MessageList{CMySlide::kWelcomeLine, CKorvaneDoc::kResultsUnreadLine,
                                                CKorvaneDoc::kResultsRefusedLine + why}));
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join("|").toStdString();
    return doc;
}

// The refusal of results whose part outside the lists takes `bytes`: more than the 64 KiB the
// program's results put there.
std::wstring FrameTooLarge(std::uint64_t bytes) {
    return Format(L"计算结果的列表之外的部分过大：%llu字节，最多65536字节", static_cast<unsigned long long>(bytes));
}

// `count` points along `line`, its own corners among them, the rest spread by length: the same
// path, as a table of many more points.
Line AlongTheSamePath(const Line& line, int count) {
    std::vector<double> lengths;
    double total = 0.0;
    for (size_t i = 1; i < line.size(); ++i)
        total += lengths.emplace_back(std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y));
    Line out;
    const int steps = count - 1;
    int done = 0;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const int n = i + 2 < line.size() ? static_cast<int>(std::lround(steps * lengths[i] / total)) : steps - done;
        for (int k = 0; k < n; ++k)
            out.emplace_back(line[i].x + (line[i + 1].x - line[i].x) * k / n,
                             line[i].y + (line[i + 1].y - line[i].y) * k / n);
        done += n;
    }
    out.push_back(line.back());
    return out;
}

// A polyline slip surface entered as the point table enters it, vertices numbered from 0 without
// own strength, then fitted by the section's own re-basing.
void EnterPolyline(CMySlide& s, const Line& entered) {
    s.m_surface.SurfaceInfo.clear();
    for (const CPntStr& p : entered) {
        CPlineSurfInfo v;
        v.id = static_cast<int>(s.m_surface.SurfaceInfo.size());
        v.OriginPoint = CPntStr(p.x, p.y);
        s.m_surface.SurfaceInfo.push_back(v);
    }
    MessageList msgs;
    s.RebaseSurface(msgs);
}

// The entries of list `name` in a text the document's writer wrote: the lines between the list's
// opening and closing lines. None for a list without entries ("<name num="0"/>") or none at all.
std::string ListEntries(const std::string& text, const std::string& name) {
    const size_t open = text.find("<" + name + " ");
    if (open == std::string::npos) return {};
    const size_t from = text.find('\n', open) + 1;
    if (text.compare(from - 3, 2, "/>") == 0) return {};
    const size_t close = text.find("</" + name + ">", from);
    return text.substr(from, text.rfind('\n', close) + 1 - from);
}

// `text`, a document's "data.xml", with the lists of its polyline slip surface replaced by those
// of `surface` as the document writes them: through the data set's own writer, a thousand
// vertices at a time, so that no tree of a whole long list is ever built. Empty when `text` has
// no such lists.
std::string WithPolylineLists(const std::string& text, const CSurfaceData& surface) {
    constexpr size_t kPiece = 1000;
    const char* const names[2] = {"SurfaceInfo", "SurfacePoint"};
    const size_t counts[2] = {surface.SurfaceInfo.size(), surface.SurfacePoint.size()};
    std::string entries[2];
    CSurfaceData piece = surface;
    for (size_t from = 0; from < std::max(counts[0], counts[1]); from += kPiece) {
        const auto take = [&](const auto& all, auto& part) {
            part.assign(all.begin() + std::min(from, all.size()), all.begin() + std::min(from + kPiece, all.size()));
        };
        take(surface.SurfaceInfo, piece.SurfaceInfo);
        take(surface.SurfacePoint, piece.SurfacePoint);
        ptree tree;
        piece.ReadWriteXml(tree, false);
        std::ostringstream os;
        boost::property_tree::write_xml(os, tree, boost::property_tree::xml_writer_make_settings<std::string>('\t', 1));
        for (int i = 0; i < 2; ++i) entries[i] += ListEntries(os.str(), names[i]);
    }
    std::string out = text;
    for (int i = 0; i < 2; ++i) {
        const std::string open = "<" + std::string(names[i]) + " num=\"";
        const size_t at = out.find(open);
        if (at == std::string::npos) return {};
        const size_t close = out.find("</" + std::string(names[i]) + ">", at);
        if (close == std::string::npos) return {};
        const size_t to = out.rfind('\n', close) + 1;
        out.replace(at, to - at, open + std::to_string(counts[i]) + "\">\n" + entries[i]);
    }
    return out;
}

// weak_layer_polyline calculated and saved; its "data.xml" then holds the slip surface entered
// again as a table of 60,000 points along the same path (the lists as the document writes them: a
// section the reader takes, near the most nodes a section may have), beside the program's own
// results. Into those results goes a <Pad> of 4 and of 12 million nodes (elements of ten empty
// attributes) before </Result>, where no run writes anything. Each opens as the section, not
// calculated, with the reason: the part of the results outside the lists is far beyond what a run
// writes there. Reading such a pad through a tree took 1.6 GB and 4.8 GB and opened the results
// as calculated; the open is bounded here to 1 GB beyond what the process holds, most of which
// the 60,000-point section itself takes.
TEST(ResultBoundsDoc, APaddedResultOfALongPolylineIsRefusedInBoundedMemory) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto road = [] {
        const TempFolder dir;
        struct Padded {
            std::uint64_t nodes;
            fs::path file;
            std::wstring why;
        };
        std::vector<Padded> padded = {{4'000'000, dir / "pad4m.kvan", {}}, {12'000'000, dir / "pad12m.kvan", {}}};
        {
            RecordingPrompts prompts;
            CKorvaneDoc doc(&prompts);
            ASSERT_TRUE(doc.OpenDocumentFile(QPath(Example("weak_layer_polyline"))));
            CMySlide& s = doc.m_slide;
            CalculateSerially(s);
            ASSERT_EQ(s.m_result.Status.load(), CALC_DONE);
            const fs::path saved = dir / "calculated.kvan";
            ASSERT_TRUE(doc.OnSaveDocument(QPath(saved)));
            ASSERT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join("|").toStdString();
            const std::string calculatedData = Entry(saved, "data.xml");
            const std::string results = Entry(saved, "result01.xml");
            Line entered;
            for (const CPlineSurfInfo& v : s.m_surface.SurfaceInfo) entered.push_back(v.OriginPoint);
            EnterPolyline(s, AlongTheSamePath(entered, 60'000));
            ASSERT_EQ(s.m_surface.SurfaceInfo.size(), 60'000u);
            const std::string data = WithPolylineLists(calculatedData, s.m_surface);
            ASSERT_FALSE(data.empty());

            const size_t end = results.rfind("</Result>");
            ASSERT_NE(end, std::string::npos);

            const std::string head = results.substr(0, end) + "\t<Pad>\n", tail = "\t</Pad>\n" + results.substr(end);
            const std::string element =
                "\t\t<L a=\"\" b=\"\" c=\"\" d=\"\" e=\"\" f=\"\" g=\"\" h=\"\" i=\"\" j=\"\"/>\n";
            // What the reader counts outside the lists: the results' own frame and the pad.
            const std::uint64_t frame = MeasureResultXml(s.m_result).frameBytes + head.size() + tail.size() -
                                        results.size();
            for (Padded& p : padded) {
                const std::uint64_t elements = p.nodes / 11;  // each element and its ten attributes
                const std::vector<xfio::SaveEntry> entries = {
                    xfio::SaveEntry::View("data.xml", data),
                    RepeatedEntry("result01.xml", head, element, elements, tail)};
                ASSERT_TRUE(xfio::SaveFileEntries(p.file.string(), entries).ok);
                p.why = FrameTooLarge(frame + elements * element.size());
            }
        }
        RunProcessorBounded(AddressSpaceNow() + 1024 * kMiB, 60, [&] {
            const RemovedAtEnd removed{dir.Path()};
            for (const Padded& p : padded) {
                SCOPED_TRACE(p.nodes);
                RecordingPrompts prompts;
                const auto doc = ExpectOpenedWithoutResults(p.file, prompts, p.why);
                EXPECT_EQ(doc->m_slide.m_surface.SurfaceInfo.size(), 60'000u);
            }
        });
    };
    EXPECT_EXIT(road(), ::testing::ExitedWithCode(0), "");
}

// A section searched automatically over 2,500 points along its surface (3,123,750 trials: its
// results may take the container's largest entry, 256 MiB), with the results of a run at a
// coarser step, whose Info/sTime is made 250 MiB long. It opens as the section, not calculated,
// with the reason; reading it took 1.34 GB and opened it as calculated. The open is bounded to
// 400 MB beyond what the process holds: the entry's text and little more.
TEST(ResultBoundsDoc, AHugeInfoValueIsRefusedInBoundedMemory) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto road = [] {
        const TempFolder dir;
        const fs::path file = dir / "long time.kvan";
        std::wstring why;
        {
            RecordingPrompts prompts;
            CKorvaneDoc doc(&prompts);
            CMySlide& s = doc.m_slide;
            s.m_setting.SurfaceType = SURFACE_CIRCULAR;
            s.m_setting.GetSurface = SEARCH_AUTOMATIC;
            s.m_surface.AutoCircleStep = 10.0;
            MessageList msgs;
            // 80 + 100 + 70 m of surface.
            s.ImportPolyline(CAD_PASTE_GROUND, {Pts("0 40, 80 40, 160 -20, 230 -20")}, msgs);
            ASSERT_EQ(s.m_surface.AutoDivisionSet.size(), 25u);
            CalculateSerially(s);
            ASSERT_EQ(s.m_result.Status.load(), CALC_DONE);
            s.m_surface.AutoCircleStep = 0.1;  // the search dialog's smallest step
            s.RebaseSurface(msgs);
            ASSERT_EQ(s.m_surface.AutoDivisionSet.size(), 2500u);
            ASSERT_EQ(s.MostTrials(), 3'123'750u);
            const fs::path saved = dir / "saved.kvan";
            ASSERT_TRUE(doc.OnSaveDocument(QPath(saved)));
            ASSERT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join("|").toStdString();
            const std::string data = Entry(saved, "data.xml");
            const std::string results = Entry(saved, "result01.xml");
            const size_t at = results.find("<sTime>"), to = results.find("</sTime>");
            ASSERT_NE(at, std::string::npos);
            ASSERT_NE(to, std::string::npos);
            const size_t from = at + std::string("<sTime>").size();

            const std::string unit = "0123456789";
            const std::uint64_t units = (std::uint64_t{250} << 20) / unit.size();
            const std::vector<xfio::SaveEntry> entries = {
                xfio::SaveEntry::View("data.xml", data),
                RepeatedEntry("result01.xml", results.substr(0, from), unit, units, results.substr(to))};
            ASSERT_TRUE(xfio::SaveFileEntries(file.string(), entries).ok);
            why = FrameTooLarge(MeasureResultXml(s.m_result).frameBytes - (to - from) + units * unit.size());
        }
        RunProcessorBounded(AddressSpaceNow() + 400 * kMiB, 60, [&] {
            const RemovedAtEnd removed{dir.Path()};
            RecordingPrompts prompts;
            const auto doc = ExpectOpenedWithoutResults(file, prompts, why);
            EXPECT_EQ(doc->m_slide.m_surface.AutoDivisionSet.size(), 2500u);
        });
    };
    EXPECT_EXIT(road(), ::testing::ExitedWithCode(0), "");
}

// ---- a critical index that names no trial ------------------------------------------------------

// The text between the first `open` and the `close` after it.
std::string Between(const std::string& text, const std::string& open, const std::string& close) {
    const size_t from = text.find(open);
    const size_t to = from == std::string::npos ? from : text.find(close, from);
    EXPECT_NE(to, std::string::npos) << open;
    return to == std::string::npos ? std::string() : text.substr(from + open.size(), to - from - open.size());
}

// The critical index (Info/MinFs) of the program's own results, as written and replaced: past the
// last trial, or negative, for homogeneous_slope's 81 trials of its grid search; past its one
// trial, or below -1, for weak_layer_polyline, whose run writes -1 for its one surface. The
// indexes the runs wrote open calculated; every other opens as the section, not calculated, with
// the reason (the 计算书 refused them before, and the drawing had no critical surface).
TEST(ResultBoundsDoc, ACriticalIndexNamingNoTrialIsRefusedWithItsReason) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto road = [] {
        const TempFolder dir;
        struct Calculated {
            std::string data, results, minFs;
        };
        std::map<std::string, Calculated> calculated;
        for (const char* name : {"homogeneous_slope", "weak_layer_polyline"}) {
            RecordingPrompts prompts;
            CKorvaneDoc doc(&prompts);
            ASSERT_TRUE(doc.OpenDocumentFile(QPath(Example(name))));
            CalculateSerially(doc.m_slide);
            ASSERT_EQ(doc.m_slide.m_result.Status.load(), CALC_DONE) << name;
            const fs::path saved = dir / (std::string(name) + ".kvan");
            ASSERT_TRUE(doc.OnSaveDocument(QPath(saved)));
            Calculated& c = calculated[name];
            c.data = Entry(saved, "data.xml");
            c.results = Entry(saved, "result01.xml");
            c.minFs = Between(c.results, "<MinFs>", "</MinFs>");
        }
        ASSERT_EQ(calculated["weak_layer_polyline"].minFs, "-1");

        struct Case {
            const char* section;
            std::string minFs;  // empty: as written
            std::wstring why;   // empty: opens calculated
        };
        const Case cases[] = {
            {"homogeneous_slope", "", L""},
            {"homogeneous_slope", "500", L"最危险滑面的序号为500，超出试算滑面的序号范围0-80"},
            {"homogeneous_slope", "81", L"最危险滑面的序号为81，超出试算滑面的序号范围0-80"},
            {"homogeneous_slope", "-1", L"最危险滑面的序号为-1，超出试算滑面的序号范围0-80"},
            {"homogeneous_slope", "-5", L"最危险滑面的序号为-5，超出试算滑面的序号范围0-80"},
            {"weak_layer_polyline", "", L""},
            {"weak_layer_polyline", "500", L"最危险滑面的序号为500，超出试算滑面的序号范围0-0"},
            {"weak_layer_polyline", "-5", L"最危险滑面的序号为-5，超出试算滑面的序号范围0-0"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.section) + " MinFs " + (c.minFs.empty() ? "as written" : c.minFs));
            const Calculated& run = calculated.at(c.section);
            const fs::path file = dir / "critical.kvan";
            const std::string minFs = c.minFs.empty() ? run.minFs : c.minFs;
            WriteContainer(file, {{"data.xml", run.data},
                                  {"result01.xml", Replaced(run.results, "<MinFs>" + run.minFs + "</MinFs>",
                                                            "<MinFs>" + minFs + "</MinFs>")}});
            RecordingPrompts prompts;
            if (!c.why.empty()) {
                ExpectOpenedWithoutResults(file, prompts, c.why);
                continue;
            }
            CKorvaneDoc doc(&prompts);
            ASSERT_TRUE(doc.OpenDocumentFile(QPath(file)));
            EXPECT_EQ(doc.m_slide.m_result.Status.load(), CALC_DONE);
            EXPECT_EQ(doc.m_slide.m_result.GetCritical(), std::stoi(run.minFs));
            EXPECT_EQ(doc.m_slide.m_messages.Copy(), MessageList{CMySlide::kWelcomeLine});
        }
    };
    EXPECT_EXIT(RunBounded(AddressSpaceNow() + 512 * kMiB, 60, road), ::testing::ExitedWithCode(0), "");
}

}  // namespace result_bounds_test
