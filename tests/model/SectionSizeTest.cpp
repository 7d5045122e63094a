// The size of a section's text reckoned from its data sets, against the text the document
// writes; and the largest section the pastes let in, written and read back whole.
#include "model/SectionSize.h"

#include <gtest/gtest.h>

#include <boost/property_tree/xml_parser.hpp>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "model/CMySlide.h"
#include "model/DocumentFormat.h"
#include "model/SectionReader.h"
#include "platform/XmlNesting.h"
#include "tests/model/ModelTestSupport.h"

namespace {

// The section's "data.xml" text as the document's save writes it: the header with the section's
// states, then the model, one tab a level.
std::string DocumentText(CMySlide& s) {
    ptree tree;
    tree.put(kSectionFileVerPath, kSectionFileVersion);
    tree.put(kSectionDisplayStatusPath, s.m_displayState);
    tree.put(kSectionCalculateStatusPath, s.m_result.Status.load());
    tree.put(kSectionSaveTimePath, "2026-12-16/09:30:00");
    s.ReadWriteXml(tree, false);
    std::ostringstream out;
    boost::property_tree::write_xml(out, tree, boost::property_tree::xml_writer_make_settings<std::string>('\t', 1, "utf-8"));
    return out.str();
}

Line Points(size_t n, double y = 0.0) {
    Line out;
    for (size_t i = 0; i < n; ++i) out.emplace_back(double(i), y);
    return out;
}

// Every list the section writes given entries, each list a different number, all of them
// growing with `n`: a count wrong for one kind of entry changes the difference to the text with n.
void FillEveryList(CMySlide& s, size_t n) {
    for (size_t k = 0; k < n + 1; ++k) s.m_soil.SoilList[int(k) + 5] = CSoilInfo();
    for (int key : {1, 4}) {
        s.m_soil.SoilPntLists[key].OriginPoints = Points(2 * n + 1);
        s.m_soil.SoilPntLists[key].Points = Points(3 * n + 2);
    }
    CSoilPolygon& sp = s.m_soilPolygon;
    for (size_t k = 0; k < 5 * n + 3; ++k) sp.m_points[int(k)].done = k % 3 == 0;  // a third not written
    for (size_t k = 0; k < n + 1; ++k) {
        CPolygonInfo r;
        r.PointId.assign(31 * k + 1, 0);  // 31 ids take two elements
        r.InnerPolygonId.assign(k, 1);
        sp.m_polygons.push_back(r);
    }
    s.m_ground.OriginPoints = Points(4 * n + 1);
    s.m_ground.Points = Points(4 * n + 1);
    s.m_ground.OutlinePoints = Points(4 * n + 4);
    s.m_water.OriginPoints = Points(6 * n);
    s.m_water.Points = Points(7 * n);
    CSurfaceData& sf = s.m_surface;
    sf.RightSet = Points(n + 1);
    sf.RightDivisionSet = Points(2 * n);
    sf.LeftSet = Points(3 * n);
    sf.LeftDivisionSet = Points(4 * n);
    sf.AutoDivisionSet = Points(5 * n);
    sf.SurfacePoint = Points(6 * n + 1);
    sf.SurfaceInfo.assign(7 * n + 2, CPlineSurfInfo());
    for (size_t k = 0; k < 2 * n; ++k) s.m_pntLoad.PntLoadListOrigin[int(k) + 1] = CPntLoadInfo();
    for (size_t k = 0; k < 3 * n; ++k) s.m_pntLoad.PntLoadList[int(k) + 1] = CPntLoadInfo();
    s.m_pntLoad.DrawArrow.assign(4 * n, CLoadArrow());
    for (size_t k = 0; k < 5 * n; ++k) s.m_distLoad.DistLoadListOrigin[int(k) + 1] = CDistLoadInfo();
    for (size_t k = 0; k < 6 * n; ++k) s.m_distLoad.DistLoadList[int(k) + 1] = CDistLoadInfo();
    s.m_distLoad.DrawMidArrow.assign(7 * n, CLoadArrow());
    s.m_distLoad.DrawSideArrow.assign(8 * n, CLoadArrow());
    for (size_t k = 0; k < 9 * n; ++k) s.m_anchor.AnchorPointOrigin[int(k) + 1] = CAnchorInfo();
    for (size_t k = 0; k < 10 * n; ++k) s.m_anchor.AnchorPoint[int(k) + 1] = CAnchorInfo();
}

}  // namespace

// The count is never below the nodes of the written text, and above them by the same amount for
// every section, less than the allowance for what every section writes: each list entry is
// counted exactly as its writer puts it.
TEST(SectionSize, CountsEachEntryAsTheDocumentWritesIt) {
    long slack = -1;
    for (size_t n : {size_t(0), size_t(1), size_t(4), size_t(9)}) {
        SCOPED_TRACE("lists of size " + std::to_string(n));
        CMySlide s;
        FillEveryList(s, n);
        const size_t written = ScanXml(DocumentText(s)).nodes;
        const size_t counted = SectionXmlNodes(s);
        ASSERT_GE(counted, written);
        if (slack < 0) slack = long(counted - written);
        EXPECT_EQ(long(counted - written), slack);
    }
    EXPECT_GT(slack, 0);
    EXPECT_LT(slack, long(kFixedSectionXmlNodes)) << "what every section writes is counted";
}

// Before the regions are rebuilt, the soil lines alone give a lower bound of the section: their
// entered points once consecutive duplicates are gone, and as many relative points. For lines
// that cross nothing (their ends on the outline add no point), exactly what they write.
TEST(SectionSize, SoilLinesBeforeTheRebuildAreALowerBound) {
    CMySlide s;
    MessageList msgs;
    s.ImportPolyline(CAD_PASTE_GROUND, {Pts("100 220, 120 220, 140 200, 160 200")}, msgs);
    s.m_soil.SoilPntLists.clear();
    // The run of three equal points (within 5e-4) keeps one; the one-point line writes its point.
    s.m_soil.SoilPntLists[1].OriginPoints = Pts("100 210, 110 210, 110.0002 210.0001, 110 210, 130 199, 160 195");
    s.m_soil.SoilPntLists[2].OriginPoints = Pts("100 203, 160 190");
    s.m_soil.SoilPntLists[3].OriginPoints = Pts("130 195");
    const size_t atLeast = SoilLineXmlNodesAtLeast(s.m_soil.SoilPntLists);
    EXPECT_EQ(atLeast, 3 * 7 + 4 * (4 + 4) + 4 * (2 + 2) + 4 * 1);
    s.RebaseSoilLineChain(msgs);
    size_t lineNodes = 0;
    for (const auto& [key, line] : s.m_soil.SoilPntLists) lineNodes += 7 + 4 * (line.OriginPoints.size() + line.Points.size());
    EXPECT_EQ(lineNodes, atLeast);
    EXPECT_LE(atLeast, SectionXmlNodes(s));
}

// The largest section the soil paste lets in: a surface and soil lines of 2,000 points each at
// the coordinates of a national grid (eight and seven digits before the point, six after), pasted
// until a paste is refused. Written as the document writes it, the section holds no more nodes
// than the reader takes, and far fewer bytes than a document's data.xml may hold (64 MiB); and it
// reads back whole: written again, the same text.
TEST(SectionSize, TheLargestSectionThePastesLetInReadsBackWhole) {
    constexpr int kPoints = 2000;
    constexpr double kLeft = 39'512'345.123456, kWidth = 70.0, kBase = 3'512'345.123456;
    auto line = [&](double y, double wiggle) {
        Line l;
        for (int i = 0; i < kPoints; ++i) l.emplace_back(kLeft + kWidth * i / (kPoints - 1), y + wiggle * std::sin(0.7 * i));
        return l;
    };
    CMySlide s;
    MessageList msgs;
    s.ImportPolyline(CAD_PASTE_GROUND, {line(kBase + 20.0, 0.5)}, msgs);
    ASSERT_EQ(s.m_ground.Points.size(), size_t(kPoints));
    // Layers 0.1 m apart with a wiggle of 2 cm, from 10 m below the surface up.
    int layers = 0;
    auto paste = [&](int count) {
        std::vector<Line> lines;
        for (int k = 0; k < count; ++k, ++layers) lines.push_back(line(kBase + 10.0 + 0.1 * layers, 0.02));
        msgs.clear();
        s.ImportPolyline(CAD_PASTE_SOIL, std::move(lines), msgs);
        return !msgs.empty() && msgs.back().starts_with(L">>错误：导入后剖面数据过大");
    };
    ASSERT_FALSE(paste(30));
    bool refused = false;
    for (int more = 0; more < 20 && !refused; ++more) refused = paste(1);
    ASSERT_TRUE(refused) << "a paste came to the bound";
    const size_t lines = s.m_soil.SoilPntLists.size();
    EXPECT_GE(lines, 31u);
    EXPECT_GT(s.m_soilPolygon.m_polygons.size(), lines) << "a region between each two layers";

    const std::string text = DocumentText(s);
    const size_t nodes = ScanXml(text).nodes;
    EXPECT_LE(nodes, kMaxSectionXmlNodes);
    EXPECT_GT(nodes, kMaxSectionXmlNodes - 30'000) << "within a line of the bound";
    EXPECT_LT(text.size(), kMaxSectionXmlBytes / 4);
    RecordProperty("bytes", std::to_string(text.size()));
    RecordProperty("nodes", std::to_string(nodes));

    CMySlide back;
    std::istringstream in(text);
    const SectionReadResult read = ReadSectionXml(in, back);
    ASSERT_TRUE(read.Ok()) << read.reason;
    EXPECT_EQ(back.m_soil.SoilPntLists.size(), lines);
    EXPECT_EQ(back.m_soilPolygon.m_polygons.size(), s.m_soilPolygon.m_polygons.size());
    EXPECT_TRUE(DocumentText(back) == text) << "read back whole, it writes the same text";
}
