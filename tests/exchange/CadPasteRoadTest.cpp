// Large copies through the whole paste road: the clipboard, the CAD reader and the section's paste
// command, as the desktop program's paste joins them (here over a clipboard of this process).
// What no section can use is refused quickly and leaves the section as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "exchange/CCadData.h"
#include "model/CMySlide.h"
#include "model/KorvaneCodes.h"
#include "platform/Clipboard.h"
#include "platform/ClipboardFormats.h"
#include "platform/Text.h"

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

}  // namespace
