// Large copies through the whole paste road: the clipboard, the CAD reader and the section's paste
// command, as the desktop program's paste joins them (here over a clipboard of this process).
// What no section can use is refused quickly and leaves the section as it was; copies that stand
// for far more than they hold are read, listed or refused within bounds of memory and time.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "exchange/CCadData.h"
#include "exchange/DxfReader.h"
#include "model/CMySlide.h"
#include "model/KorvaneCodes.h"
#include "platform/Clipboard.h"
#include "platform/ClipboardFormats.h"
#include "platform/Text.h"
#include "tests/TempFolder.h"

namespace {

// The desktop program's paste over a clipboard of this process: the copy read first, then what
// the read delivered handed to the section, and the lines to the output.
void Paste(Clipboard& clipboard, CMySlide& slide, int type) {
    std::vector<std::vector<CPntStr>> polylines;
    MessageList msgs;
    CCadData().ReadCadClipboard(clipboard, type, polylines, msgs);  // none delivered when it fails
    slide.ImportPolyline(type, std::move(polylines), msgs);
    slide.m_messages.Append(msgs);
}

const char kHead[] = "  0\nSECTION\n  2\nENTITIES\n";
const char kTail[] = "  0\nENDSEC\n  0\nEOF\n";

// A soil line's height along a section 1000 m wide.
double Height(double x) { return 5.0 + std::sin(0.05 * x); }

// n LINEs that chain end to start, the first piece first and the others from the far end back:
// the order in which each visit over the list attaches one piece only.
std::string LineChainDxf(int n) {
    std::string d = kHead;
    auto piece = [&](int i) {
        const double x0 = 1000.0 * i / n, x1 = 1000.0 * (i + 1) / n;
        d += FormatA("  0\nLINE\n  8\n0\n 10\n%.6f\n 20\n%.6f\n 11\n%.6f\n 21\n%.6f\n", x0, Height(x0), x1, Height(x1));
    };
    piece(0);
    for (int i = n - 1; i >= 1; --i) piece(i);
    return d + kTail;
}

// One LWPOLYLINE of n vertices 2 mm apart, at height `y0` and its waves.
std::string PolylineDxf(int n, double y0) {
    std::string d = kHead + FormatA("  0\nLWPOLYLINE\n  8\n0\n 90\n%d\n 70\n0\n", n);
    for (int i = 0; i < n; ++i) {
        const double x = 0.002 * i;
        d += FormatA(" 10\n%.6f\n 20\n%.6f\n", x, y0 + Height(x) - 5.0);
    }
    return d + kTail;
}

TEST(CadPasteRoad, CopiesBeyondWhatASectionUsesAreRefusedQuickly) {
    struct Case {
        const char* name;
        int type;
        std::string dxf;
        int points;  // of the line refused
    };
    const Case cases[] = {
        {"100,000 LINEs in one chain as soil line", CAD_PASTE_SOIL, LineChainDxf(100000), 100001},
        {"a soil line of 100,000 vertices", CAD_PASTE_SOIL, PolylineDxf(100000, 5.0), 100000},
        {"a slope surface of 1,000,000 vertices", CAD_PASTE_GROUND, PolylineDxf(1000000, 40.0), 1000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryClipboard clipboard;
        CMySlide slide;
        const std::string surface = std::string(kHead) +
                                    "  0\nLWPOLYLINE\n  8\n0\n 90\n4\n 70\n0\n 10\n0\n 20\n50\n 10\n300\n 20\n50\n"
                                    " 10\n700\n 20\n10\n 10\n1000\n 20\n10\n" + kTail;
        clipboard.SetData(kDxfMime, std::vector<std::uint8_t>(surface.begin(), surface.end()));
        Paste(clipboard, slide, CAD_PASTE_GROUND);
        ASSERT_EQ(slide.m_ground.OriginPoints.size(), 4u);
        const size_t soilLines = slide.m_soil.SoilPntLists.size();
        const size_t before = slide.m_messages.Size();

        clipboard.SetData(kDxfMime, std::vector<std::uint8_t>(c.dxf.begin(), c.dxf.end()));
        const std::clock_t start = std::clock();
        Paste(clipboard, slide, c.type);
        const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;

        EXPECT_EQ(slide.m_messages.Since(before),
                  MessageList{Format(CCadData::kTooManyPoints, c.points, int(CCadData::kMaxPolylinePoints))});
        EXPECT_EQ(slide.m_ground.OriginPoints.size(), 4u);
        EXPECT_EQ(slide.m_soil.SoilPntLists.size(), soilLines);
        // Processor time, which a loaded machine does not inflate. Before the join used an index
        // the chain alone took minutes; reading 25 MB of DXF is the largest part now.
        EXPECT_LT(seconds, 2.0);
    }
}

// ---- copies that stand for far more than they hold -------------------------------------------

// What a paste said, line by line, run in a child process under bounds on its memory (address
// space beyond what the process held) and its processor time, which a loaded machine does not
// inflate: whatever the copy, a paste stays within about 500 MB and 2 s. Empty `why` when it
// finished within them.
struct BoundedPaste {
    std::string why;
    MessageList lines;
    std::vector<CPntStr> ground;  // the section's slope surface after the paste
};

constexpr rlim_t kPasteMemory = rlim_t(512) << 20;
constexpr rlim_t kPasteSeconds = 10;  // five times the paste's 2 s: room for a slow machine

// The address space the process holds now, from /proc/self/status (VmSize, kB).
rlim_t AddressSpace() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0) return rlim_t(std::stoull(line.substr(7))) << 10;
    return 0;
}

BoundedPaste PasteBounded(const std::function<void(MemoryClipboard&)>& copy, int type) {
    int fds[2];
    if (::pipe(fds) != 0) return {"no pipe", {}, {}};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const rlim_t space = AddressSpace() + kPasteMemory;
        const rlimit memory{space, space}, seconds{kPasteSeconds, kPasteSeconds + 1};
        if (::setrlimit(RLIMIT_AS, &memory) != 0 || ::setrlimit(RLIMIT_CPU, &seconds) != 0) ::_exit(4);
        ::alarm(120);  // a paste that waits instead of working
        std::string out;
        try {
            MemoryClipboard clipboard;
            copy(clipboard);
            CMySlide slide;
            std::vector<std::vector<CPntStr>> polylines;
            MessageList msgs;
            CCadData().ReadCadClipboard(clipboard, type, polylines, msgs);
            slide.ImportPolyline(type, std::move(polylines), msgs);
            for (const std::wstring& line : msgs) out += Utf8FromWide(line) + "\n";
            for (const CPntStr& p : slide.m_ground.OriginPoints) out += FormatA("\x01%.17g %.17g\n", p.x, p.y);
        } catch (const std::bad_alloc&) {
            ::_exit(3);
        }
        for (size_t done = 0; done < out.size();) {
            const ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) ::_exit(5);
            done += size_t(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, size_t(n));
    ::close(fds[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return {"no child", {}, {}};
    BoundedPaste r;
    if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL))
        r.why = "more than " + std::to_string(kPasteSeconds) + " s of processor time";
    else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        r.why = "not done after 120 s";
    else if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
        r.why = "more than " + std::to_string(kPasteMemory >> 20) + " MB";
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        r.why = "the child failed (status " + std::to_string(status) + ")";
    size_t start = 0;
    for (size_t lf; (lf = out.find('\n', start)) != std::string::npos; start = lf + 1) {
        const std::string line = out.substr(start, lf - start);
        CPntStr p;
        if (line.rfind('\x01', 0) == 0 && std::sscanf(line.c_str() + 1, "%lf %lf", &p.x, &p.y) == 2) r.ground.push_back(p);
        else r.lines.push_back(WideFromUtf8(line));
    }
    return r;
}

BoundedPaste PasteDxfBounded(const std::string& dxf, int type) {
    return PasteBounded([&](MemoryClipboard& c) { c.SetData(kDxfMime, std::vector<std::uint8_t>(dxf.begin(), dxf.end())); },
                        type);
}

// DXF pieces as CAD programs write them: a header, blocks, references.
std::string Doc(const std::string& blocks, const std::string& entities) {
    return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n" + blocks +
           "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}
std::string Block(const std::string& name, const std::string& body) {
    return "0\nBLOCK\n8\n0\n2\n" + name + "\n70\n0\n10\n0\n20\n0\n" + body + "0\nENDBLK\n8\n0\n";
}
// A reference to `name`, repeated in `rows` and `columns` `spacing` apart, scaled `ys` in y.
std::string Insert(const std::string& name, int rows = 1, int columns = 1, double spacing = 1.0,
                   const std::string& layer = "0", double ys = 1.0) {
    std::string s = "0\nINSERT\n8\n" + layer + "\n2\n" + name + "\n10\n0\n20\n0\n";
    if (ys != 1.0) s += FormatA("42\n%g\n", ys);
    if (columns != 1) s += FormatA("70\n%d\n44\n%g\n", columns, spacing);
    if (rows != 1) s += FormatA("71\n%d\n45\n%g\n", rows, spacing);
    return s;
}
std::string Repeat(const std::string& piece, int n) {
    std::string s;
    s.reserve(piece.size() * size_t(n));
    for (int i = 0; i < n; ++i) s += piece;
    return s;
}
const char kLine[] = "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0.5\n";
std::string Circle(double x, double y, double r, const std::string& layer = "0") {
    return FormatA("0\nCIRCLE\n8\n%s\n10\n%g\n20\n%g\n40\n%g\n", layer.c_str(), x, y, r);
}
// A spline through five points over 10^9 units, within the coordinates a section takes: the
// spline library samples it to its most points.
const char kLongSpline[] =
    "0\nSPLINE\n8\n0\n70\n0\n71\n3\n74\n5\n11\n0\n21\n0\n11\n250000000\n21\n30000000\n"
    "11\n500000000\n21\n-30000000\n11\n750000000\n21\n30000000\n11\n1000000000\n21\n0\n";

// Copies of a few hundred bytes to a few megabytes that stand for billions of entities or
// points (nested grids of references, block copies of entities that yield nothing, long
// splines) are refused, with the line that says why, before they take the paste's memory or
// time. Some took minutes or gigabytes: "before" in each case.
TEST(CadPasteRoad, CopiesBeyondTheReadsBoundAreRefusedWithinBounds) {
    const std::wstring refused =
        std::wstring(CCadData::kDxfUnreadable) +
        Format(L"图元过多：展开后超过%d个点的上限（图块的每个副本、每个图元和样条的取样点均计入）", int(kDxfMaxPoints));
    std::string levels = Block("B0", kLine);
    for (int k = 1; k < 16; ++k) levels += Block(FormatA("B%d", k), Insert(FormatA("B%d", k - 1), 1000, 1000));
    const std::string circles = Block("C", [] {
        std::string s;
        for (int i = 0; i < 1000; ++i) s += Circle(i, 0, 1);
        return s;
    }());
    std::string lines;
    for (int i = 0; i < 1000; ++i) lines += FormatA("0\nLINE\n8\n0\n10\n%d\n20\n0\n11\n%d\n21\n1\n", i, i);
    // A block of a million 1000-point lines (Y), met first 16 levels down, where its reference is
    // no longer followed and it costs next to nothing, then from model space, where it costs a
    // billion points.
    std::string deep = Block("Y", Insert("Z", 1000, 1000)) + Block("Z", [] {
        std::string s = "0\nLWPOLYLINE\n8\n0\n90\n1000\n70\n0\n";
        for (int i = 0; i < 1000; ++i) s += FormatA("10\n%d\n20\n0\n", i);
        return s;
    }());
    for (int k = 1; k < 15; ++k) deep += Block(FormatA("C%d", k), Insert(FormatA("C%d", k + 1)));
    deep += Block("C15", Insert("Y"));
    struct Case {
        const char* name;
        std::string dxf;
        int type;
    };
    const Case cases[] = {
        // before: past 6 GB within a minute (362 bytes)
        {"a long spline copied 1000 x 1000 times", Doc(Block("S", kLongSpline), Insert("S", 1000, 1000)),
         CAD_PASTE_GROUND},
        // before: 3.1 s and 617 MB, then refused for the line's 96,721 points
        {"a long spline copied 100 x 100 times", Doc(Block("S", kLongSpline), Insert("S", 100, 100)), CAD_PASTE_GROUND},
        // before: 16 to 18 s and 4.6 GB; as the given circle taken at 4.6 GB
        {"8 million circles on a 255-character layer as slope surface",
         Doc(circles, Insert("C", 1, 7990, 2000.0, std::string(255, 'L'))), CAD_PASTE_GROUND},
        {"8 million circles on a 255-character layer as the given circle",
         Doc(circles, Insert("C", 1, 7990, 2000.0, std::string(255, 'L'))), CAD_PASTE_ARC},
        {"8 million lines", Doc(Block("C", lines), Insert("C", 1, 3996, 2000.0, "A")), CAD_PASTE_GROUND},
        // before: refused in about a second, at 758 MB
        {"16 levels of 1000 x 1000 references", Doc(levels, Insert("B15", 1000, 1000)), CAD_PASTE_GROUND},
        {"a block met 16 levels down, then from model space",
         Doc(deep, Insert("C1") + Insert("Y")), CAD_PASTE_GROUND},
        {"a block that holds itself 3 x 3 times", Doc(Block("S", kLine + Insert("S", 3, 3)), Insert("S", 3, 3)),
         CAD_PASTE_GROUND},
        // before: no record, but one call for each entity of each copy: 929 s, 173 s, 281 s
        {"100,000 texts copied 1000 x 1000 times", Doc(Block("T", Repeat("0\nTEXT\n8\n0\n1\nx\n", 100000)),
                                                       Insert("T", 1000, 1000)),
         CAD_PASTE_GROUND},
        {"10,000 arcs that the copies make ellipses",
         Doc(Block("A", Repeat("0\nARC\n8\n0\n10\n0\n20\n0\n40\n1\n50\n0\n51\n90\n", 10000)),
             Insert("A", 1000, 1000, 1.0, "0", 2.0)),
         CAD_PASTE_GROUND},
        // an empty block's copies costed at nothing would be followed: 10^12 of them, hours
        {"nested grids of an empty block", Doc(Block("E", "") + Block("G", Insert("E", 1000, 1000)), Insert("G", 1000, 1000)),
         CAD_PASTE_GROUND},
        {"10,000 references to a missing block, copied 1000 x 1000 times",
         Doc(Block("M", Repeat(Insert("NOSUCH"), 10000)), Insert("M", 1000, 1000)), CAD_PASTE_GROUND},
        // each sampled to 100,000 points: hours
        {"20,000 long splines", Doc("", Repeat(kLongSpline, 20000)), CAD_PASTE_SOIL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoundedPaste r = PasteDxfBounded(c.dxf, c.type);
        EXPECT_EQ(r.why, "");
        EXPECT_EQ(r.lines, MessageList{refused});
    }

    // An entities text of long splines, which no DXF reader has counted.
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?><entities version=\"1.0\">";
    for (int i = 0; i < 20000; ++i)
        text += R"(<spline><FitPoint x="0" y="0"/><FitPoint x="5e8" y="3e7"/><FitPoint x="1e9" y="0"/></spline>)";
    text += "</entities>";
    const BoundedPaste r = PasteBounded([&](MemoryClipboard& c) { c.SetText8(text); }, CAD_PASTE_SOIL);
    EXPECT_EQ(r.why, "");
    EXPECT_EQ(r.lines, MessageList{Format(CCadData::kTooManySamples, int(kDxfMaxPoints))});
}

// An entities text is bounded in bytes as well as nodes: one of 40 MB in one attribute, which the
// node bound let through to be copied and parsed, is refused before it is read, with the line
// that says so. A value given twice refuses the text, naming what is repeated. All within the
// paste's bounds.
TEST(CadPasteRoad, EntitiesTextsAreBoundedInBytesAndRefuseRepeats) {
    const std::string head = "<?xml version=\"1.0\" encoding=\"utf-8\"?><entities version=\"1.0\"><line><Point x=\"";
    const std::string huge = head + std::string(40'000'000, '1') + "\" y=\"0\"/></line></entities>";
    struct Case {
        const char* name;
        const std::string& text;
        int type;
        std::wstring line;
    };
    const std::string twice = "<entities><line><Point x=\"0\" y=\"0\" y=\"5\"/><Point x=\"10\" y=\"0\"/></line></entities>";
    const std::string radius = "<entities><circle><Center x0=\"1\" y0=\"2\"/><Radius>5</Radius><Radius>50</Radius></circle></entities>";
    const Case cases[] = {
        {"40 MB in one attribute", huge, CAD_PASTE_GROUND,
         std::wstring(CCadData::kEntitiesRefused) + L"XML文本过大：" + std::to_wstring(huge.size()) +
             L"字节，超过上限33554432字节"},
        {"an attribute given twice", twice, CAD_PASTE_GROUND,
         std::wstring(CCadData::kEntitiesRefused) + L"XML中的entities/line/Point[1]/@y出现了2次，只应有一个"},
        {"a circle's radius given twice", radius, CAD_PASTE_ARC,
         std::wstring(CCadData::kEntitiesRefused) + L"XML中的entities/circle/Radius出现了2次，只应有一个"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoundedPaste r = PasteBounded([&](MemoryClipboard& clipboard) { clipboard.SetText8(c.text); }, c.type);
        EXPECT_EQ(r.why, "");
        EXPECT_EQ(r.lines, MessageList{c.line});
    }
}

// Copies of entities on many layers within the bound: the listing of what was taken and left
// out takes time linear in what it lists (before: 17 s for 2000 layers, 31 s and 23 s for the
// 100,000 layers, all on the window's thread). 20 lines of each listing, then the rest counted.
// A reference's block is found once, whatever its name's length and however often it is copied.
TEST(CadPasteRoad, ManyLayersAreListedWithinBounds) {
    std::string texts, lines;
    for (int i = 0; i < 100000; ++i) {
        texts += FormatA("0\nTEXT\n8\nL%d\n1\nx\n", i);
        lines += FormatA("0\nLINE\n8\nL%d\n10\n%d\n20\n0\n11\n%d.5\n21\n1\n", i, i * 2, i * 2);
    }
    std::string layers;  // a circle brought in on each of 2000 layers
    for (int i = 0; i < 2000; ++i) layers += Insert("C0", 1, 1, 1.0, FormatA("LAY%05d", i));
    const std::string circles = Doc(Block("C0", Circle(0, 0, 1)) + Block("C1", layers), Insert("C1", 1, 100, 5000.0));

    MessageList leftTexts, leftLines, leftCircles = {L">>取用：CIRCLE 图层\"LAY00000\" 圆心 0.000,0.000 半径1.000"};
    for (int i = 0; i < 20; ++i) leftTexts.push_back(Format(L">>未取用：图层\"L%d\" TEXT 1个", i));
    leftTexts.insert(leftTexts.end(), {L">>未取用：另有99980个", CCadData::kEmptyCadData});
    leftLines.push_back(L">>取用：LINE 图层\"L0\" 2个点 x 0.000…0.500");  // the first of equally long lines
    for (int i = 1; i <= 20; ++i) leftLines.push_back(Format(L">>未取用：图层\"L%d\" LINE 1个", i));
    leftLines.push_back(L">>未取用：另有99979个");
    // The first copy's layers first met, its first circle taken: "LAY00000" comes after "LAY01999".
    for (int i = 1; i <= 20; ++i) leftCircles.push_back(Format(L">>未取用：图层\"LAY%05d\" CIRCLE 100个", i));
    leftCircles.push_back(L">>未取用：另有197999个");  // 200,000 circles, 1 taken, 2000 listed
    // An empty block of a 3 MB name, referenced from a block copied 1000 x 1000 times: each copy's
    // reference and the outer one bring nothing in. Before, each copy looked the name up again
    // (60 s for a name of 1 MB).
    const std::string longName(3 << 20, 'N');
    const std::string longNames = Doc(Block(longName, "") + Block("O", Insert(longName)), Insert("O", 1000, 1000));
    struct Case {
        const char* name;
        std::string dxf;
        int type;
        MessageList listing;  // the first lines of the paste
    };
    const Case cases[] = {
        {"100,000 texts on their own layers", Doc("", texts), CAD_PASTE_GROUND, leftTexts},
        {"100,000 lines on their own layers", Doc("", lines), CAD_PASTE_GROUND, leftLines},
        {"a circle on 2000 layers copied 100 times", circles, CAD_PASTE_ARC, leftCircles},
        {"a block of a 3 MB name referenced in each of a million copies", longNames, CAD_PASTE_GROUND,
         {L">>未取用：图层\"0\" INSERT 1000001个", CCadData::kEmptyCadData}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoundedPaste r = PasteDxfBounded(c.dxf, c.type);
        EXPECT_EQ(r.why, "");
        ASSERT_GE(r.lines.size(), c.listing.size());
        EXPECT_EQ(MessageList(r.lines.begin(), r.lines.begin() + std::ptrdiff_t(c.listing.size())), c.listing);
    }
}

// A spline copied 100 x 200 times, pasted as soil lines: 20,000 splines go through the spline
// library within the paste's bounds (before: 22 s, most of it loading and unloading the library
// for each spline).
TEST(CadPasteRoad, ManySplineCopiesAreSampledWithinBounds) {
    const std::string spline = "0\nSPLINE\n8\n0\n70\n0\n71\n3\n74\n3\n11\n0\n21\n0\n11\n0.5\n21\n0.2\n11\n1\n21\n0\n";
    const BoundedPaste r = PasteDxfBounded(Doc(Block("S", spline), Insert("S", 100, 200, 2.0)), CAD_PASTE_SOIL);
    EXPECT_EQ(r.why, "");
    // The copies lie 2 apart and join to nothing: 20,000 lines, 20 of them named and the rest
    // counted; the section numbers soil lines below 1000 and takes the first 999.
    const auto said = [&r](const std::wstring& line) {
        return std::find(r.lines.begin(), r.lines.end(), line) != r.lines.end();
    };
    EXPECT_TRUE(said(L">>取用：另有19980条线"));
    EXPECT_TRUE(said(L">>导入地层线段999条"));
}

// ---- splines whose knots stall the sampler ----------------------------------------------------

// A cubic of control points (0, 0), (10, 0), (10, 10), (0, 10) moved `dx` along x, its knots k
// four times and k + 4 four times, as a DXF SPLINE and as a spline of an entities text. Near
// k = 1e16 a double steps by 2.
std::string HookSpline(double k, double dx = 0.0) {
    std::string s = "0\nSPLINE\n8\n0\n70\n8\n71\n3\n72\n8\n73\n4\n";
    for (const double t : {k, k, k, k, k + 4, k + 4, k + 4, k + 4}) s += FormatA("40\n%.17g\n", t);
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}})
        s += FormatA("10\n%.17g\n20\n%.17g\n", x + dx, y);
    return s;
}
std::string HookSplineText(double k, double dx = 0.0) {
    std::string s = "<spline>";
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}})
        s += FormatA(R"(<CtrlPoint x="%.17g" y="%.17g"/>)", x + dx, y);
    for (const double t : {k, k, k, k, k + 4, k + 4, k + 4, k + 4}) s += FormatA("<Knot>%.17g</Knot>", t);
    return s + "</spline>";
}
std::string EntitiesText(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<entities version=\"1.0\">" + body + "</entities>\n";
}

// The hook as the paste drew it before with knots 0 … 4 (21 points at the library's 0.01): the
// drawing of every road and every place of the knots.
const CPolyline kHook = {
    {0.000000000, 0.000000000}, {1.426470315, 0.072655289}, {2.702613696, 0.280588446}, {3.828430142, 0.608750404},
    {4.803919654, 1.042092095}, {5.629082231, 1.565564454}, {6.303917874, 2.164118412}, {6.828426583, 2.822704903},
    {7.202608357, 3.526274861}, {7.426463197, 4.259779218}, {7.499991103, 5.008168908}, {7.423192074, 5.756394864},
    {7.196066110, 6.489408018}, {6.818613212, 7.192159304}, {6.290833380, 7.849599655}, {5.612726614, 8.446680005},
    {4.784292913, 8.968351285}, {3.805532277, 9.399564431}, {2.676444707, 9.725270373}, {1.397030203, 9.930420047},
    {0.000000000, 10.000000000}};

// With knots near 1e16 the sampler's step could not move the parameter: a spline took 100,000
// samples of one point (50 to 70 ms) and was pasted as two points at x 0.000…0.000. A B-spline
// does not depend on where its parameter starts: it is drawn as with knots 0 … 4, by every road
// a copy takes (DXF bytes, a copied .dxf file, the entities text), and the control is unchanged.
TEST(CadPasteRoad, SplinesWhoseKnotsLieFarFromZeroAreDrawnAsTheirCurve) {
    TempFolder dir;
    const std::filesystem::path file = dir / "spline.dxf";
    for (const double k : {0.0, 1e16}) {
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << Doc("", HookSpline(k));
        }
        const std::string dxf = Doc("", HookSpline(k));
        const std::string uri = "file://" + file.string() + "\r\n";
        const std::string text = EntitiesText(HookSplineText(k));
        struct Road {
            const char* name;
            std::function<void(MemoryClipboard&)> copy;
            std::wstring taken;
        };
        const Road roads[] = {
            {"DXF bytes", [&](MemoryClipboard& c) { c.SetData(kDxfMime, {dxf.begin(), dxf.end()}); },
             L">>取用：SPLINE 图层\"0\" 21个点 x 0.000…7.500"},
            {"a copied .dxf file", [&](MemoryClipboard& c) { c.SetData(kUriListMime, {uri.begin(), uri.end()}); },
             L">>取用：SPLINE 图层\"0\" 21个点 x 0.000…7.500"},
            {"the entities text", [&](MemoryClipboard& c) { c.SetText8(text); }, L">>取用：spline 21个点 x 0.000…7.500"},
        };
        for (const Road& road : roads) {
            SCOPED_TRACE(FormatA("knots from %g, %s", k, road.name));
            MemoryClipboard clipboard;
            road.copy(clipboard);
            std::vector<CPolyline> polylines;
            MessageList msgs;
            ASSERT_TRUE(CCadData().ReadCadClipboard(clipboard, CAD_PASTE_GROUND, polylines, msgs));
            EXPECT_EQ(msgs, MessageList{road.taken});
            ASSERT_EQ(polylines.size(), 1u);
            ASSERT_EQ(polylines[0].size(), kHook.size());
            for (size_t i = 0; i < kHook.size(); ++i) {
                EXPECT_NEAR(polylines[0][i].x, kHook[i].x, 1e-9) << i;  // the literal's nine decimals
                EXPECT_NEAR(polylines[0][i].y, kHook[i].y, 1e-9) << i;
            }
        }
    }
}

// The same spline copied many times: 30 x 30 copies in a block took 48 to 83 s, 380 x 380 copies
// (434 bytes, inside the reader's bound at 54 points a copy) about two hours, 1,000 in model space
// 18 to 29 s, and 100 and 1,000 of them as an entities text 2.3 s and 13 to 19 s. Each is now
// pasted within the paste's bounds, its copies drawn as the hook; the slope surface is one of
// them, where the copy lies.
TEST(CadPasteRoad, ManySplinesWhoseKnotsLieFarFromZeroArePastedWithinBounds) {
    std::string models, texts100, texts1000;
    for (int i = 0; i < 1000; ++i) {
        models += HookSpline(1e16, 20.0 * i);
        (i < 100 ? texts100 : texts1000) += HookSplineText(1e16, 20.0 * i);
    }
    texts1000 = texts100 + texts1000;
    struct Case {
        const char* name;
        std::function<void(MemoryClipboard&)> copy;
        const char* kind;
        std::wstring layer;
        int leftOut;
    };
    auto dxf = [](std::string d) {
        return [d](MemoryClipboard& c) { c.SetData(kDxfMime, std::vector<std::uint8_t>(d.begin(), d.end())); };
    };
    auto text = [](std::string t) { return [t](MemoryClipboard& c) { c.SetText8(t); }; };
    const Case cases[] = {
        {"copied 30 x 30", dxf(Doc(Block("S", HookSpline(1e16)), Insert("S", 30, 30, 20.0))), "SPLINE", L"图层\"0\" ",
         899},
        {"copied 380 x 380", dxf(Doc(Block("S", HookSpline(1e16)), Insert("S", 380, 380, 20.0))), "SPLINE",
         L"图层\"0\" ", 144399},
        {"1,000 in model space", dxf(Doc("", models)), "SPLINE", L"图层\"0\" ", 999},
        {"100 as an entities text", text(EntitiesText(texts100)), "spline", L"", 99},
        {"1,000 as an entities text", text(EntitiesText(texts1000)), "spline", L"", 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoundedPaste r = PasteBounded(c.copy, CAD_PASTE_GROUND);
        ASSERT_EQ(r.why, "");
        ASSERT_GE(r.lines.size(), 2u);
        // ">>取用：SPLINE 图层"0" 21个点 x A…A+7.5", then what was left out.
        const std::wstring prefix = L">>取用：" + WideFromUtf8(c.kind) + L" " + c.layer + L"21个点 x ";
        ASSERT_EQ(r.lines[0].rfind(prefix, 0), 0u) << Utf8FromWide(r.lines[0]);
        double low = 0, high = 0;
        ASSERT_EQ(std::sscanf(Utf8FromWide(r.lines[0].substr(prefix.size())).c_str(), "%lf…%lf", &low, &high), 2);
        EXPECT_DOUBLE_EQ(high - low, 7.5);
        EXPECT_EQ(r.lines[1], L">>未取用：" + c.layer + WideFromUtf8(c.kind) + Format(L" %d个", c.leftOut));
        // The surface: one hook where its copy lies, from (low, y) to (low + 7.49999, y + 10), the
        // section turning its upper half to run on to the right.
        ASSERT_EQ(r.ground.size(), kHook.size());
        EXPECT_NEAR(r.ground.front().x, low, 1e-9);
        EXPECT_NEAR(r.ground.back().x - low, kHook[10].x, 1e-6);
        EXPECT_NEAR(r.ground.back().y - r.ground.front().y, 10.0, 1e-9);
    }
}

// 700,000 line copies that join into one line of 700,001 points, inside the reader's bound
// (20 KB): the paste refuses the line as longer than any section takes. It took 5 to 6 s and
// 400 MB, most of it the join's index of the end points.
TEST(CadPasteRoad, ABlockOfLinesCopiedToTheBoundIsRefusedWithinBounds) {
    std::string lines;
    for (int i = 0; i < 1000; ++i)
        lines += FormatA("0\nLINE\n8\n0\n10\n%d\n20\n%s\n11\n%d\n21\n%s\n", i, i % 2 ? "0.5" : "0.0", i + 1,
                         i % 2 ? "0.0" : "0.5");
    const std::string dxf = Doc(Block("C", lines), "0\nINSERT\n8\n0\n2\nC\n10\n0\n20\n0\n70\n700\n44\n1000\n");
    const BoundedPaste r = PasteDxfBounded(dxf, CAD_PASTE_GROUND);
    EXPECT_EQ(r.why, "");
    EXPECT_EQ(r.lines, MessageList{Format(CCadData::kTooManyPoints, 700001, int(CCadData::kMaxPolylinePoints))});
}

// An LWPOLYLINE's arcs (bulges) pasted as their chords, once without a word: the slope surface
// gets the three vertices, and the output says that the arcs were taken as straight segments.
TEST(CadPasteRoad, ArcsPastedAsChordsAreSaid) {
    const std::string dxf = Doc("", "0\nLWPOLYLINE\n8\n0\n90\n3\n70\n0\n10\n0\n20\n0\n42\n1e+300\n10\n10\n20\n0\n"
                                    "42\n-1\n10\n20\n20\n0\n");
    MemoryClipboard clipboard;
    clipboard.SetData(kDxfMime, std::vector<std::uint8_t>(dxf.begin(), dxf.end()));
    CMySlide slide;
    const size_t before = slide.m_messages.Size();
    Paste(clipboard, slide, CAD_PASTE_GROUND);
    ASSERT_EQ(slide.m_ground.OriginPoints.size(), 3u);
    EXPECT_EQ(slide.m_ground.OriginPoints[1].x, 10.0);
    const MessageList said = slide.m_messages.Since(before);
    ASSERT_GE(said.size(), 2u);
    EXPECT_EQ(said[0], L">>取用：LWPOLYLINE 图层\"0\" 3个点 x 0.000…20.000");
    EXPECT_EQ(said[1], Format(CCadData::kArcsAsChords, 1));
}

}  // namespace
