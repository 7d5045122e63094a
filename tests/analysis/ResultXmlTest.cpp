// The results entry as text: written as the results tree writes it, read back to the same
// doubles, read as the tree reads whatever earlier versions and other writers put there, refused
// beyond what the section's settings can produce, and hostile trial lists within time and memory.
#include "analysis/ResultXml.h"

#include <gtest/gtest.h>

#include <boost/property_tree/xml_parser.hpp>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/CCalcRun.h"
#include "analysis/CResultData.h"
#include "model/CMySlide.h"
#include "model/SectionReader.h"
#include "platform/XmlNesting.h"
#include "tests/BoundedChild.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/analysis/ExampleSections.h"

namespace {

// A trial whose every value is its own and none is held by six decimals.
CScanArcInfo OddTrial(int i) {
    CScanArcInfo a;
    a.id = i;
    a.centre = CPntStr(100.0 / 3.0 + i, 200.0 / 7.0 - i);
    a.r = 25.0 + i / 9.0;
    a.Fs = 1.0 + 1.0 / (3.0 + i);
    a.force = -123456.789012345678 * (i + 1);
    a.start = CPntStr(0.1 + 0.2 * i, 1e-9 * i);
    a.end = CPntStr(-1e20 + i, 5e-324 * i);
    a.order = 1000000 - i;
    return a;
}

// A finished run with every field of every list set to a value of its own: thirds and sevenths,
// large, tiny and negative magnitudes; two polygons under one slice number and one without points.
void FillOddRun(CResultData& b) {
    b.Status = CALC_DONE;
    b.runTime = 1700000000;
    b.CalPurpose = 1;
    b.SurfaceOption = 2;
    b.DispCenter = 0;
    b.DispCenValue = 1;
    b.DispArc = 1;
    b.DispCenterLine = 0;
    b.DispMostNum = 7;
    for (int i = 0; i < 5; ++i) b.scanArcs.push_back(OddTrial(i));
    b.SetCritical(3, b.scanArcs[3]);
    double v = 1.0 / 3.0;
    for (int k = 0; k < 3; ++k) {
        CSliceForceInfo s;
        s.id = k;
        for (double* f : {&s.w, &s.b, &s.dl, &s.c, &s.fi, &s.alf, &s.dalf, &s.psi, &s.m, &s.U, &s.dT, &s.dR,
                          &s.T, &s.R, &s.dF, &s.dP, &s.dFs, &s.Qv, &s.Qh, &s.MQhc, &s.LQhc, &s.MQhn, &s.LQhn,
                          &s.Pv, &s.Ph, &s.MPhc, &s.LPhc, &s.MPhn, &s.LPhn, &s.AFv, &s.AFh, &s.AFnr, &s.AFtr,
                          &s.AMnc, &s.AMnn})
            *f = (v *= -1.07);
        b.slices.push_back(s);
    }
    CAnchorResultInfo a;
    a.id = 612;
    a.slice = 2;
    for (double* f : {&a.EBL, &a.D, &a.Kn, &a.BC, &a.TC, &a.Angle, &a.BA, &a.PS, &a.F, &a.Fv, &a.Fh, &a.Fn,
                      &a.Fnr, &a.Ftr, &a.Mnc, &a.Mnn, &a.c.x, &a.c.y, &a.s.x, &a.s.y, &a.m.x, &a.m.y, &a.e.x, &a.e.y})
        *f = (v *= 1.3);
    b.anchorResults = {a};
    for (int k = 0; k < 4; ++k) {
        CTwoPntInfo l;
        l.id = k;
        l.groundPoint = CPntStr(k / 3.0, 9.0 - k / 7.0);
        l.slipPoint = CPntStr(k / 3.0, 1.0 / (k + 1));
        b.sliceLines.push_back(l);
    }
    b.upWaterPolys.emplace(0, Pts("0 9, 0.333 8, 0.333 5, 0 5.1"));
    b.upWaterPolys.emplace(1, Pts("2 8, 4 7, 4 6"));
    b.upWaterPolys.emplace(1, std::vector<CPntStr>{CPntStr(1.0 / 3.0, 2.0 / 3.0), CPntStr(1e-300, -1e300)});
    b.downWaterPolys.emplace(2, std::vector<CPntStr>{});
}

// The tree writer's text, in the document's layout (one tab a level, "utf-8").
std::string TreeWritten(CResultData& b) {
    ptree tree;
    b.ReadWriteXml(tree, false);
    std::ostringstream os;
    boost::property_tree::write_xml(os, tree, boost::property_tree::xml_writer_make_settings<std::string>('\t', 1, "utf-8"));
    return os.str();
}

std::string TextWritten(const CResultData& b) {
    std::ostringstream os;
    EXPECT_TRUE(WriteResultXml(os, b));
    return os.str();
}

constexpr std::uint64_t kEntry = std::uint64_t{256} << 20;  // the container's largest entry

// Limits no text of these tests comes near, unless a test says otherwise; any critical index
// below the trials read.
ResultXmlLimits Roomy() {
    ResultXmlLimits l;
    l.trials = 1'000'000;
    l.boundaries = 1'000'000;
    l.anchors = 1'000'000;
    l.polygons = 1'000'000;
    l.polygonPoints = 10'000'000;
    l.nodes = 200'000'000;
    l.bytes = std::uint64_t{1} << 30;
    l.leastCritical = std::numeric_limits<int>::min();
    return l;
}

// A results text of a run with the given trial list contents (and Info values), the other lists
// empty.
std::string Results(const std::string& trials, const std::string& info = "<Status>1013</Status><MinFs>-2</MinFs>") {
    return "<Result><Info>" + info + "</Info><ScanArcList>" + trials +
           "</ScanArcList><SliceList/><AnchorList/><SliceLine/><UpWaterPolyList/><DownWaterPolyList/></Result>";
}

// A results text of a run with no trials and one other list holding `contents`.
std::string InList(const std::string& list, const std::string& contents) {
    const std::string text = Results("");
    const std::string empty = "<" + list + "/>";
    const size_t at = text.find(empty);
    EXPECT_NE(at, std::string::npos) << list;
    return text.substr(0, at) + "<" + list + ">" + contents + "</" + list + ">" + text.substr(at + empty.size());
}

// `text` with its first `from` replaced.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Whether the tree's reader reads `text`, into `b`.
bool TreeReads(const std::string& text, CResultData& b) {
    try {
        ptree tree = ParseXml(text);
        b.ReadWriteXml(tree, true);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

// The text writer writes the tree's text, byte for byte, and counts it as it will be read.
TEST(ResultXml, WritesTheTreesText) {
    struct Case {
        const char* name;
        std::function<void(CResultData&)> fill;
    };
    const Case cases[] = {
        {"every field of every list", FillOddRun},
        {"a block that never ran", [](CResultData&) {}},
        // No reader takes "nan" or "inf": such a value is written as its attribute's read
        // default, so the results still reopen whole.
        {"values that are no finite number",
         [](CResultData& b) {
             FillOddRun(b);
             b.scanArcs[1].Fs = std::numeric_limits<double>::quiet_NaN();
             b.scanArcs[2].force = -std::numeric_limits<double>::infinity();
             b.slices[0].psi = std::numeric_limits<double>::quiet_NaN();
             b.upWaterPolys.begin()->second[0].x = std::numeric_limits<double>::infinity();
         }},
        {"a run time no calendar holds: no sTime text",
         [](CResultData& b) { b.runTime = std::numeric_limits<std::int64_t>::max(); }},
        {"a search the user stopped",
         [](CResultData& b) {
             FillOddRun(b);
             b.stoppedAt = 100.0 / 3.0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CResultData b;
        c.fill(b);
        const std::string text = TextWritten(b);
        EXPECT_EQ(text, TreeWritten(b));
        const ResultXmlSize size = MeasureResultXml(b);
        EXPECT_EQ(size.bytes, text.size());
        EXPECT_EQ(size.trials, b.scanArcs.size());
        const XmlScan scan = ScanXml(text);
        EXPECT_TRUE(scan.complete);
        EXPECT_LE(scan.nodes, size.nodes);
        EXPECT_GE(scan.nodes + 20, size.nodes);  // the Info texts are counted on top
        // Each part as the reader will hold it to its bounds: the entries of each list at their
        // nodes each, and the frame, the text without the lists' contents.
        std::size_t points = 0;
        for (const auto* polys : {&b.upWaterPolys, &b.downWaterPolys})
            for (const auto& [key, p] : *polys) points += p.size();
        EXPECT_EQ(size.polygons, b.upWaterPolys.size() + b.downWaterPolys.size());
        EXPECT_EQ(size.polygonPoints, points);
        EXPECT_EQ(size.nodes - size.frameNodes,
                  kTrialXmlNodes * b.scanArcs.size() + kSliceXmlNodes * b.slices.size() +
                      kAnchorXmlNodes * b.anchorResults.size() + kSliceLineXmlNodes * b.sliceLines.size() +
                      kPolygonPointXmlNodes * (size.polygons + points));
        std::uint64_t contents = 0;
        for (const std::string list : {"ScanArcList", "SliceList", "AnchorList", "SliceLine", "UpWaterPolyList",
                                       "DownWaterPolyList"}) {
            const size_t tag = text.find("<" + list + " ");
            ASSERT_NE(tag, std::string::npos) << list;
            const size_t from = text.find('>', tag) + 1;
            if (text[from - 2] == '/') continue;
            contents += text.find("</" + list + ">", from) - from;
        }
        EXPECT_EQ(size.frameBytes, text.size() - contents);
        EXPECT_LT(size.frameBytes, 1000u);
    }
    CResultData b;
    FillOddRun(b);
    b.scanArcs[1].Fs = std::numeric_limits<double>::quiet_NaN();
    const std::string text = TextWritten(b);
    const size_t trial = text.find("<Arc id=\"1\" ");
    ASSERT_NE(trial, std::string::npos);
    EXPECT_EQ(text.substr(trial, text.find('\n', trial) - trial).find(" Fs=\"-1\" ") != std::string::npos, true)
        << text.substr(trial, 300);
}

// What the writer writes reads back to the same doubles: writing the block read gives the same
// text, and the 17-digit form keeps what six decimals would round.
TEST(ResultXml, ReadsBackExactly) {
    CResultData b;
    FillOddRun(b);
    b.scanArcs[4].Fs = std::numeric_limits<double>::quiet_NaN();
    b.slices[1].Qv = std::numeric_limits<double>::infinity();
    b.stoppedAt = 100.0 * 26507 / 262450;
    const std::string text = TextWritten(b);

    CResultData back;
    const ResultXmlRead read = ReadResultXml(text, Roomy(), back);
    ASSERT_TRUE(read.ok) << Utf8FromWide(read.why);
    EXPECT_TRUE(read.why.empty());
    EXPECT_EQ(TextWritten(back), text);
    ASSERT_EQ(back.scanArcs.size(), 5u);
    EXPECT_EQ(back.scanArcs[0].Fs, 1.0 + 1.0 / 3.0);
    EXPECT_EQ(back.scanArcs[2].start.x, 0.1 + 0.2 * 2);
    EXPECT_EQ(back.scanArcs[3].end.y, 5e-324 * 3);
    EXPECT_EQ(back.scanArcs[4].Fs, -1.0);  // its read default: hidden as before, the rest whole
    EXPECT_EQ(back.slices[1].Qv, 1.0);
    EXPECT_EQ(back.slices[2].AMnn, b.slices[2].AMnn);
    EXPECT_EQ(back.GetCritical(), 3);
    EXPECT_EQ(back.GetRunState().criticalArc.r, b.scanArcs[3].r);
    EXPECT_EQ(back.Status, CALC_DONE);
    EXPECT_EQ(back.DispMostNum, 7);
    EXPECT_EQ(back.stoppedAt, b.stoppedAt);
    // The legend is made over the thrusts read, as reading the tree makes it.
    CResultData viaTree;
    ASSERT_TRUE(TreeReads(text, viaTree));
    EXPECT_EQ(back.legend.breaks, viaTree.legend.breaks);
}

// Whatever the tree's reader makes of a text, the text reader makes the same: earlier versions'
// six decimals, the parser's references and quotes, markup and foreign elements in the list,
// another list or root of the same name after the first. Where the tree's reader fails, so does
// the text reader.
TEST(ResultXml, ReadsWhatTheTreeReads) {
    const std::string two = "<Arc id=\"0\" cx=\"30.000000\" cy=\"40.000000\" r=\"25.500000\" Fs=\"1.375000\" sx=\"1.000000\" "
                            "sy=\"2.000000\" ex=\"3.000000\" ey=\"4.000000\" order=\"1\" force=\"0.000000\"/>"
                            "<Arc id=\"1\" cx=\"31.250000\" cy=\"41.000000\" r=\"26.000000\" Fs=\"1.125000\" order=\"0\"/>";
    struct Case {
        const char* name;
        std::string text;
        bool reads;
    };
    const Case cases[] = {
        {"an earlier version's six decimals", Results(two, "<Status>1013</Status><MinFs>1</MinFs>"), true},
        {"attributes in another order, single quotes, blanks around '='",
         Results("<Arc  force = '2.5'\tFs\n=\"1.5\" id='4' />"), true},
        {"references in values", Results("<Arc id=\"&#49;\" Fs=\"&#x31;.25\" cx=\"1&#46;5\" r=\"&#x2B;3\"/>"), true},
        {"blanks and a plus around numbers", Results("<Arc Fs=\" +1.5 \" order=\"\t2\"/>"), true},
        {"unknown attributes, missing ones", Results("<Arc colour=\"red\" Fs=\"2\"/><Arc/>"), true},
        {"comments, sections, instructions and text in the list",
         Results("text<!-- <Arc id=\"9\"/> --><![CDATA[<Arc id=\"9\"/>]]><?pi <Arc id=\"9\"/> ?>"
                 "<Arc id=\"2\"/>more text"),
         true},
        {"markup that holds '>' before what looks like a trial",
         Results("<!-- -> > <Arc id=\"9\"/> -- --><![CDATA[ ]> > <Arc id=\"9\"/> ]]><?pi > <Arc id=\"9\"/> ?>"
                 "<!ELEMENT x (#PCDATA)><Arc id=\"3\"/>"),
         true},
        {"foreign elements, and trials nested in them or in a trial",
         Results("<Other><Arc id=\"9\"/></Other><Arc id=\"3\" Fs=\"2\"><Arc id=\"9\"/>text</Arc><Arc id=\"4\"/>"), true},
        {"an end tag of another name closes the element open", Results("<Arc id=\"5\"></Wrong><Arc id=\"6\"/>"), true},
        {"an empty list element", Results("") , true},
        {"a stopped search's share", Results(two, "<Status>1013</Status><MinFs>1</MinFs><StoppedAt>10.125</StoppedAt>"),
         true},
        {"a share no run writes", Results("", "<StoppedAt>-0.5</StoppedAt>"), true},
        {"a share that is no number", Results("", "<StoppedAt>ten</StoppedAt>"), false},
        {"a list element closed at once",
         "<Result><Info/><ScanArcList num=\"0\"/><SliceList/><AnchorList/><SliceLine/><UpWaterPolyList/>"
         "<DownWaterPolyList/></Result>",
         true},
        {"a list of the same name inside Info only", "<Result><Info><ScanArcList><Arc/></ScanArcList></Info></Result>",
         false},
        {"a byte-order mark and the declaration", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n" + Results(two), true},
        {"what follows a NUL is not read",
         Results("<Arc id=\"1\"/>") + std::string(1, '\0') + "<Result><ScanArcList><Arc/></ScanArcList></Result>", true},
        {"a factor that is no number", Results("<Arc Fs=\"1.5x\"/>"), false},
        {"a reference to NUL inside a number", Results("<Arc Fs=\"1&#0;5\"/>"), false},
        {"an order beyond an int", Results("<Arc order=\"2147483648\"/>"), false},
        // The other lists, read entry by entry as the trials are: groups in any order, the first
        // of a name taken, one missing keeping the record's own values, one present without a
        // value giving that value's read default (psi, Qv and MPhc read as 1).
        {"slices: groups in another order, twice, missing, empty",
         InList("SliceList", "<Slice id='4'><Force dF='2.5'/><Base w='3' psi='0.5'/><Base w='9'/><Seismic/></Slice>"
                             "<Slice><Load Pv='1'/>text<!-- <Base w='7'/> --><Other><Base w='8'/></Other></Slice>"),
         true},
        {"slices: an entry inside an entry, a foreign element, an end tag of another name",
         InList("SliceList", "<Slice id='1'><Slice id='2'/></Slice><Note/><Slice id='3'></Wrong>"), true},
        {"anchors: the slice an int, its Point group no polygon's",
         InList("AnchorList", "<Anchor id='3'><Point cx='1' ey='2'/><Base slice='2' EBL='1.5' Kn='&#48;.5'/></Anchor><Anchor/>"),
         true},
        // A group closed by an end tag of its own, holding text or elements, ends itself and
        // not its entry: the groups after it are read.
        {"slices: groups closed by end tags, groups after them",
         InList("SliceList", "<Slice id='4'><Base w='3'></Base><Force dF='2.5'/><Load Pv='1'/></Slice>"
                             "<Slice id='5'><Base w='1'>text<Other/></Base><Force dF='4'></Force><Load Pv='2'/></Slice>"),
         true},
        {"anchors: a group closed by an end tag, the group after it",
         InList("AnchorList", "<Anchor id='3'><Base slice='2' EBL='1.5'></Base><Point cx='1' ey='2'/></Anchor>"
                              "<Anchor id='4'><Point cx='5'></Point><Base slice='1'/></Anchor>"),
         true},
        {"slice lines: references, blanks, a plus", InList("SliceLine", "<Line id='&#49;' gx=' 1.5 ' sy='+2'/><Line/>"), true},
        {"polygons: a key missing, points nested deeper or in comments, a point without values",
         InList("UpWaterPolyList", "<Poly num='9'><Point x='1' y='2'/><Point/><Other><Point x='7'/></Other>text"
                                   "<!-- <Point x='8'/> --></Poly><Poly key='-3'/><Poly key='-3'><Point y='4'/></Poly>"),
         true},
        {"polygons below water, a key given as a reference", InList("DownWaterPolyList", "<Poly key='&#x32;'><Point/></Poly>"),
         true},
        {"a slice value that does not read", InList("SliceList", "<Slice><Force dF='2,5'/></Slice>"), false},
        {"an anchor's slice beyond an int", InList("AnchorList", "<Anchor><Base slice='3000000000'/></Anchor>"), false},
        {"a slice line's value that does not read", InList("SliceLine", "<Line sy='1e-400'/>"), false},
        {"a polygon key that does not read", InList("UpWaterPolyList", "<Poly key='1.5'/>"), false},
        {"a polygon point that does not read", InList("DownWaterPolyList", "<Poly><Point x='nan'/></Poly>"), false},
        {"the list missing", "<Result><Info/><SliceList/><AnchorList/><SliceLine/><UpWaterPolyList/>"
                             "<DownWaterPolyList/></Result>",
         false},
        {"the slices missing", "<Result><Info/><ScanArcList><Arc/></ScanArcList></Result>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CResultData viaTree, viaText;
        ASSERT_EQ(TreeReads(c.text, viaTree), c.reads);
        const ResultXmlRead read = ReadResultXml(c.text, Roomy(), viaText);
        EXPECT_EQ(read.ok, c.reads) << Utf8FromWide(read.why);
        EXPECT_TRUE(read.why.empty()) << Utf8FromWide(read.why);  // a damaged text: nothing to say
        if (c.reads) {
            EXPECT_EQ(TextWritten(viaText), TextWritten(viaTree));
        }
    }
}

// Beyond its limits a text is refused with the reason the output pane shows; a value that does
// not read, or a list missing, is a damaged document with nothing to say.
TEST(ResultXml, RefusesWhatGoesBeyondItsLimits) {
    CResultData run;
    FillOddRun(run);
    const std::string written = TextWritten(run);
    const ResultXmlSize size = MeasureResultXml(run);
    const auto limited = [](auto change) {
        ResultXmlLimits l = Roomy();
        change(l);
        return l;
    };
    const auto attributes = [](int n) {
        std::string a;
        for (int i = 0; i < n; ++i) a += " a" + std::to_string(i) + "=\"1\"";
        return a;
    };
    const std::string attributes40 = attributes(40);
    struct Case {
        const char* name;
        std::string text;
        ResultXmlLimits limits;
        std::string why;
    };
    const Case cases[] = {
        {"trials: one more than the search makes", written, limited([](ResultXmlLimits& l) { l.trials = 4; }),
         "试算滑面5个，多于本剖面的搜索设置可产生的4个"},
        {"trials: as many as the search makes", written, limited([](ResultXmlLimits& l) { l.trials = 5; }), ""},
        {"nodes of the whole text", written, limited([&](ResultXmlLimits& l) { l.nodes = size.nodes - 20; }),
         "XML节点过多：" + std::to_string(ScanXml(written).nodes) + "个，超过上限" + std::to_string(size.nodes - 20) + "个"},
        // Each list's entries within what the section's run makes of them, and its nodes within
        // what those entries take.
        {"slices: one more than the boundaries", written, limited([](ResultXmlLimits& l) { l.boundaries = 2; }),
         "滑面条块3个，多于本剖面的滑面可分的2个"},
        {"slice lines: one more than the boundaries", written, limited([](ResultXmlLimits& l) { l.boundaries = 3; }),
         "条块分界线4条，多于本剖面的滑面可分的3条"},
        {"anchors: one more than the section has", written, limited([](ResultXmlLimits& l) { l.anchors = 0; }),
         "锚杆计算结果1个，多于本剖面的锚杆0根"},
        // Above and below the water table together.
        {"polygons: one more than the section's", written, limited([](ResultXmlLimits& l) { l.polygons = 3; }),
         "条块多边形4个，多于本剖面的条块可有的3个"},
        {"polygon points: one more than the section's", written,
         limited([](ResultXmlLimits& l) { l.polygonPoints = 8; }), "条块多边形的顶点9个，多于本剖面的条块可有的8个"},
        {"every list: as many as written", written,
         limited([](ResultXmlLimits& l) {
             l.boundaries = 4;
             l.anchors = 1;
             l.polygons = 4;
             l.polygonPoints = 9;
         }),
         ""},
        {"foreign elements in a list beyond its nodes",
         Replaced(written, "</SliceList>", [] {
             std::string s;
             for (int i = 0; i < 200; ++i) s += "<a/>";
             return s;
         }() + "</SliceList>"),
         limited([](ResultXmlLimits& l) { l.boundaries = 4; }),
         "Result/SliceList中的XML节点过多：326个，超过上限232个"},
        // The frame is the same few values whatever the run: padding there is nothing a run
        // wrote, in nodes or in bytes, and never reaches the tree.
        {"nodes in the frame", Replaced(written, "</Info>", [] {
             std::string s;
             for (int i = 0; i < 1000; ++i) s += "<Pad/>";
             return s;
         }() + "</Info>"),
         Roomy(), "计算结果的列表之外的部分中的XML节点过多："},
        {"bytes in the frame", Replaced(written, "<sTime>", "<sTime>" + std::string(70'000, '1')), Roomy(),
         "计算结果的列表之外的部分过大："},
        // The trial list is taken from the first Result at the top, never from one nested
        // elsewhere, and only the rest goes into the tree.
        {"another root holding a Result first",
         Replaced(written, "<Result>", "<Other><Result><ScanArcList><Arc/></ScanArcList></Result></Other><Result>"),
         Roomy(), ""},
        {"bytes", written, limited([&](ResultXmlLimits& l) { l.bytes = written.size() - 1; }), "计算结果过大："},
        {"a document type", "<!DOCTYPE r [ ]>" + Results(""), Roomy(), "含文档类型声明（<!DOCTYPE，第1行），不予读取"},
        {"elements nested 100 deep in the list",
         Results([] {
             std::string s;
             for (int i = 0; i < 100; ++i) s += "<a>";
             for (int i = 0; i < 100; ++i) s += "</a>";
             return s;
         }()),
         Roomy(), "XML元素嵌套超过64层"},
        {"a text cut short", written.substr(0, written.size() / 2), Roomy(), "XML格式错误："},
        {"an attribute of a trial given twice", Results("<Arc id=\"0\"/><Arc Fs=\"1\" id=\"1\" Fs=\"2\"/>"), Roomy(),
         "XML中的Result/ScanArcList/Arc[2]/@Fs出现了2次，只应有一个"},
        {"an attribute given twice among many", Results("<Arc" + attributes40 + " a17=\"2\"/>"), Roomy(),
         "XML中的Result/ScanArcList/Arc[1]/@a17出现了2次，只应有一个"},
        {"an attribute given twice in a foreign element of the list", Results("<Note x=\"1\" x=\"1\"/>"), Roomy(),
         "XML中的Result/ScanArcList/Note/@x出现了2次，只应有一个"},
        // A tag in a list has at most 1,024 attributes, counted before they are looked at: an
        // entry has a few dozen.
        {"1,024 attributes on a foreign element of a list, passed over as the tree passes it",
         Replaced(written, "</SliceList>", "<Note" + attributes(1024) + "/></SliceList>"), Roomy(), ""},
        {"1,025 attributes on a foreign element of a list",
         Replaced(written, "</SliceList>", "<Note" + attributes(1025) + "/></SliceList>"), Roomy(),
         "XML中的Result/SliceList/Note有1025个属性，计算结果中的元素至多有1024个属性"},
        {"1,025 attributes on a trial", Results("<Arc id=\"0\"/><Arc" + attributes(1025) + "/>"), Roomy(),
         "XML中的Result/ScanArcList/Arc[2]有1025个属性，计算结果中的元素至多有1024个属性"},
        // One value, or one list, where the text gives two: neither is taken for the other.
        {"a second trial list after the first",
         Results("<Arc id=\"1\"/></ScanArcList><ScanArcList><Arc id=\"2\"/><Arc id=\"3\"/>"), Roomy(),
         "XML中的Result/ScanArcList出现了2次，只应有一个"},
        {"another root first, a second Result after",
         "<Other><ScanArcList><Arc id=\"7\"/></ScanArcList></Other>" + Results("<Arc id=\"1\"/>") +
             Results("<Arc id=\"2\"/>"),
         Roomy(), "XML中的Result出现了2次，只应有一个"},
        {"a state given twice", Results("", "<Status>1013</Status><Status>1011</Status><MinFs>0</MinFs>"), Roomy(),
         "XML中的Result/Info/Status出现了2次，只应有一个"},
        {"an attribute outside the trial list given twice",
         Replaced(Results(""), "<SliceList/>", "<SliceList num=\"0\" num=\"1\"/>"), Roomy(),
         "XML中的Result/SliceList/@num出现了2次，只应有一个"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CResultData b;
        const ResultXmlRead read = ReadResultXml(c.text, c.limits, b);
        EXPECT_EQ(read.ok, c.why.empty());
        EXPECT_EQ(Utf8FromWide(read.why).substr(0, c.why.size()), c.why);
        if (c.why.empty()) {
            EXPECT_EQ(TextWritten(b), written);
        }
    }
}

// The slice polygons' points are one bound over the polygons above and below the water table
// together, as their count is: points below the water table count as those above do, at the save
// and at the read, which refuse in the same words.
TEST(ResultXml, SlicePolygonPointsAboveAndBelowTheWaterTableShareTheirBound) {
    const auto polygon = [](int points) {
        std::vector<CPntStr> p;
        for (int i = 0; i < points; ++i) p.emplace_back(i / 3.0, 1.0 - i / 7.0);
        return p;
    };
    struct Case {
        const char* name;
        std::vector<int> above, below;  // the points of each polygon
        std::uint64_t bound;
        std::string why;
    };
    const Case cases[] = {
        {"3 above, 2 below, bound 4", {3}, {2}, 4, "条块多边形的顶点5个，多于本剖面的条块可有的4个"},
        {"3 above, 2 below, bound 5", {3}, {2}, 5, ""},
        {"5 below only, bound 4", {}, {5}, 4, "条块多边形的顶点5个，多于本剖面的条块可有的4个"},
        {"5 above only, bound 4", {5}, {}, 4, "条块多边形的顶点5个，多于本剖面的条块可有的4个"},
        {"1 above, 1 in each of two below, bound 2", {1}, {1, 1}, 2, "条块多边形的顶点3个，多于本剖面的条块可有的2个"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CResultData r;
        r.scanArcs.push_back(OddTrial(0));
        r.SetCritical(0, r.scanArcs[0]);
        int key = 0;
        for (const int n : c.above) r.upWaterPolys.emplace(key++, polygon(n));
        for (const int n : c.below) r.downWaterPolys.emplace(key++, polygon(n));
        ResultXmlLimits l = Roomy();
        l.polygonPoints = c.bound;
        EXPECT_EQ(Utf8FromWide(ResultXmlMisfit(MeasureResultXml(r), l)), c.why);
        const std::string text = TextWritten(r);
        CResultData back;
        const ResultXmlRead read = ReadResultXml(text, l, back);
        EXPECT_EQ(read.ok, c.why.empty());
        EXPECT_EQ(Utf8FromWide(read.why), c.why);
        if (read.ok) {
            EXPECT_EQ(TextWritten(back), text);
        } else {
            EXPECT_TRUE(back.upWaterPolys.empty());
            EXPECT_TRUE(back.downWaterPolys.empty());
        }
    }
}

// The critical surface is a trial the results hold: an index past the trials read, or below the
// least a run writes (none for a circle search; -1, the surface itself, for a polyline), names
// none, and the results are set aside with the index and the trials there are, as a value that
// does not read is. The tree alone would take such results as calculated without a critical
// surface.
TEST(ResultXml, ACriticalIndexThatNamesNoTrialIsRefused) {
    const std::string two = "<Arc id='0' Fs='1.5'/><Arc id='1' Fs='1.25'/>";
    const auto minFs = [](const std::string& index) {
        return index.empty() ? "<Status>1013</Status>" : "<Status>1013</Status><MinFs>" + index + "</MinFs>";
    };
    struct Case {
        const char* name;
        std::string trials, index;
        int least;
        std::string why;
    };
    const Case cases[] = {
        {"circle: the last trial", two, "1", 0, ""},
        {"circle: one past the last", two, "2", 0, "最危险滑面的序号为2，超出试算滑面的序号范围0-1"},
        {"circle: far past the last", two, "500", 0, "最危险滑面的序号为500，超出试算滑面的序号范围0-1"},
        {"circle: -1", two, "-1", 0, "最危险滑面的序号为-1，超出试算滑面的序号范围0-1"},
        {"circle: -2, a run's none", two, "-2", 0, "最危险滑面的序号为-2，超出试算滑面的序号范围0-1"},
        {"circle: missing", two, "", 0, "最危险滑面的序号为-2，超出试算滑面的序号范围0-1"},
        {"circle: no trials at all", "", "0", 0, "最危险滑面的序号为0，而计算结果中没有试算滑面"},
        {"polyline: its surface", "<Arc Fs='1.5'/>", "-1", -1, ""},
        {"polyline: its one trial", "<Arc Fs='1.5'/>", "0", -1, ""},
        {"polyline: -5", "<Arc Fs='1.5'/>", "-5", -1, "最危险滑面的序号为-5，超出试算滑面的序号范围0-0"},
        {"polyline: past its trial", "<Arc Fs='1.5'/>", "1", -1, "最危险滑面的序号为1，超出试算滑面的序号范围0-0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResultXmlLimits l = Roomy();
        l.leastCritical = c.least;
        CResultData b;
        const ResultXmlRead read = ReadResultXml(Results(c.trials, minFs(c.index)), l, b);
        EXPECT_EQ(read.ok, c.why.empty());
        EXPECT_EQ(Utf8FromWide(read.why), c.why);
    }
}

// The save keeps results only when the reader will take them back: whatever the save refuses to
// keep, the reader refuses in the same words, and what it keeps, the reader takes, part by part
// and with the critical index.
TEST(ResultXml, TheSaveKeepsWhatTheReaderTakes) {
    CResultData run;
    FillOddRun(run);
    const ResultXmlSize size = MeasureResultXml(run);
    struct Case {
        const char* name;
        std::function<void(ResultXmlLimits&)> limit;
        std::function<void(CResultData&)> change;
    };
    const Case cases[] = {
        {"within every bound", [](ResultXmlLimits&) {}, [](CResultData&) {}},
        {"bytes", [&](ResultXmlLimits& l) { l.bytes = size.bytes - 1; }, [](CResultData&) {}},
        {"trials", [](ResultXmlLimits& l) { l.trials = 4; }, [](CResultData&) {}},
        {"slices", [](ResultXmlLimits& l) { l.boundaries = 2; }, [](CResultData&) {}},
        {"slice lines", [](ResultXmlLimits& l) { l.boundaries = 3; }, [](CResultData&) {}},
        {"anchors", [](ResultXmlLimits& l) { l.anchors = 0; }, [](CResultData&) {}},
        {"polygons", [](ResultXmlLimits& l) { l.polygons = 3; }, [](CResultData&) {}},
        {"polygon points", [](ResultXmlLimits& l) { l.polygonPoints = 8; }, [](CResultData&) {}},
        {"no critical trial for a circle search", [](ResultXmlLimits& l) { l.leastCritical = 0; },
         [](CResultData& r) { r.SetCritical(-2); }},
        {"a polyline's own surface", [](ResultXmlLimits& l) { l.leastCritical = -1; },
         [](CResultData& r) { r.SetCritical(-1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CResultData r;
        FillOddRun(r);
        c.change(r);
        ResultXmlLimits l = Roomy();
        c.limit(l);
        const std::wstring misfit = ResultXmlMisfit(MeasureResultXml(r), l);
        CResultData back;
        const ResultXmlRead read = ReadResultXml(TextWritten(r), l, back);
        EXPECT_EQ(read.ok, misfit.empty());
        EXPECT_EQ(Utf8FromWide(read.why), Utf8FromWide(misfit));
    }
}

// The size of an entry refused by its bytes, in megabytes; in bytes where megabytes would not tell
// the two apart.
TEST(ResultXml, SaysHowLargeTooLargeIs) {
    ResultXmlLimits l;
    l.bytes = kEntry;
    EXPECT_EQ(Utf8FromWide(ResultXmlTooLarge(std::uint64_t{300} << 20, l)), "计算结果过大：300.0MB，本剖面的计算结果最多256.0MB");
    EXPECT_EQ(Utf8FromWide(ResultXmlTooLarge(kEntry + 1, l)), "计算结果过大：268435457字节，本剖面的计算结果最多268435456字节");
    // A run too large for the file is said so, though it has more trials than the file holds too.
    ResultXmlSize size;
    size.bytes = kEntry + 1;
    size.trials = 3;
    EXPECT_EQ(ResultXmlMisfit(size, l), ResultXmlTooLarge(kEntry + 1, l));
    size.bytes = kEntry;
    EXPECT_EQ(Utf8FromWide(ResultXmlMisfit(size, l)), "试算滑面3个，多于本剖面的搜索设置可产生的0个");
}

// A trial list built to cost: two million entries against a search of ten trials, a tag of
// ten million attributes, a million comments. Each is refused, or read, in a second or so, and
// nothing is allocated for entries beyond the section's.
TEST(ResultXml, HostileTrialListsStayWithinBounds) {
    EXPECT_TRUE(RunInBoundedChild(std::uint64_t{256} << 20, 10, [] {
        std::string many;
        many.reserve(2'000'000 * 6);
        for (int i = 0; i < 2'000'000; ++i) many += "<Arc/>";
        ResultXmlLimits l = Roomy();
        l.nodes = 30'000'000;
        l.trials = 10;
        CResultData b;
        const ResultXmlRead read = ReadResultXml(Results(many), l, b);
        EXPECT_EQ(Utf8FromWide(read.why), "试算滑面2000000个，多于本剖面的搜索设置可产生的10个");
        EXPECT_EQ(b.scanArcs.capacity(), 0u);

        // Ten million attributes on one tag (60 MB): refused by their count, without a record of
        // each name (160 MB, more as the record grows) to look for one given twice.
        std::string wide;
        wide.reserve(10'000'000 * 6 + 8);
        wide += "<Arc";
        for (int i = 0; i < 10'000'000; ++i) wide += " a=\"1\"";
        wide += "/>";
        const ResultXmlRead attributes = ReadResultXml(Results(wide), l, b);
        EXPECT_EQ(Utf8FromWide(attributes.why), "XML中的Result/ScanArcList/Arc[1]有10000000个属性，计算结果中的元素至多有1024个属性");
        wide = std::string();

        // A million comments are more than a list of ten trials holds, and are refused by their
        // count; where the list may hold them, they are read past.
        std::string comments;
        for (int i = 0; i < 1'000'000; ++i) comments += "<!-- <Arc/> -->";
        EXPECT_EQ(Utf8FromWide(ReadResultXml(Results(comments + "<Arc/>"), l, b).why),
                  "Result/ScanArcList中的XML节点过多：1000001个，超过上限184个");
        l.trials = 100'000;
        EXPECT_TRUE(ReadResultXml(Results(comments + "<Arc/>"), l, b).ok);
        EXPECT_EQ(b.scanArcs.size(), 1u);
    }));
}

// Slice polygons at the bound of a section whose soil lines cross its slip circle some 150,000
// times (thirty pasted lines of 2,000 points): 606,888 polygons above and below the water table
// together and 4,854,992 points, the points in one polygon, each written as short as it can be
// (115 MB of text), read within some 350 MB (the section itself takes more to open), each
// polygon's points allocated at their count; one polygon more, counted over both lists, is
// refused before any is read.
TEST(ResultXml, SlicePolygonsAtTheirBoundStayWithinMemory) {
    EXPECT_TRUE(RunInBoundedChild(std::uint64_t{400} << 20, 20, [] {
        constexpr std::size_t kPolygons = 606'888, kPoints = 4'854'992;
        ResultXmlLimits l = Roomy();
        l.boundaries = 151'715;
        l.polygons = kPolygons;
        l.polygonPoints = kPoints;
        // Built in place, once: the lists lie at the end of the frame.
        const std::string frame = Results("<Arc/>");
        const std::string polygon = "<Poly key=\"0\" num=\"0\"></Poly>", point = "<Point x=\"0\" y=\"0\"/>";
        std::string text = frame.substr(0, frame.find("<UpWaterPolyList/>"));
        text.reserve(text.size() + point.size() * kPoints + polygon.size() * kPolygons + 100);
        text += "<UpWaterPolyList><Poly key=\"0\" num=\"0\">";
        for (std::size_t i = 0; i < kPoints; ++i) text += point;
        text += "</Poly>";
        for (std::size_t i = 1; i < kPolygons / 2; ++i) text += polygon;
        text += "</UpWaterPolyList><DownWaterPolyList>";
        for (std::size_t i = kPolygons / 2; i < kPolygons; ++i) text += polygon;
        text += "</DownWaterPolyList></Result>";
        {
            CResultData b;
            const ResultXmlRead read = ReadResultXml(text, l, b);
            ASSERT_TRUE(read.ok) << Utf8FromWide(read.why);
            EXPECT_EQ(b.upWaterPolys.size() + b.downWaterPolys.size(), kPolygons);
            EXPECT_EQ(b.upWaterPolys.begin()->second.capacity(), kPoints);
        }
        l.polygons = kPolygons - 1;
        CResultData b;
        EXPECT_EQ(Utf8FromWide(ReadResultXml(text, l, b).why), "条块多边形606888个，多于本剖面的条块可有的606887个");
        EXPECT_TRUE(b.upWaterPolys.empty());
    }));
}

// Memory that runs out while the text is read, for its trials or its slices, is said as results
// too large, never as the allocator's "std::bad_alloc".
TEST(ResultXml, AnAllocationThatFailsIsRefusedAsTooLarge) {
    EXPECT_TRUE(RunInBoundedChild(std::uint64_t{160} << 20, 20, [] {
        ResultXmlLimits l = Roomy();
        l.nodes = 300'000'000;
        l.trials = 3'000'000;
        l.boundaries = 3'000'000;
        // Entries as short as they are written, as many as their text holds, one list at a time:
        // 88 MB of trials that take 136 MB once read, 100 MB of slices that take 86 MB.
        const std::string trial = "<Arc id=\"0\" cx=\"0\" cy=\"0\" r=\"0\" Fs=\"0\" sx=\"0\" sy=\"0\" ex=\"0\" ey=\"0\" "
                                  "order=\"0\" force=\"0\"/>";
        const std::string slice = "<Slice id=\"0\"><Base w=\"0\" b=\"0\" dl=\"0\" c=\"0\" fi=\"0\" alf=\"0\" dalf=\"0\" psi=\"0\" "
                                  "m=\"0\"/><Force U=\"0\" dT=\"0\" dR=\"0\" T=\"0\" R=\"0\" dF=\"0\" dP=\"0\" dFs=\"0\"/><Seismic "
                                  "Qv=\"0\" Qh=\"0\" MQhc=\"0\" LQhc=\"0\" MQhn=\"0\" LQhn=\"0\"/><Load Pv=\"0\" Ph=\"0\" MPhc=\"0\" "
                                  "LPhc=\"0\" MPhn=\"0\" LPhn=\"0\"/><Anchor AFv=\"0\" AFh=\"0\" AFnr=\"0\" AFtr=\"0\" AMnc=\"0\" "
                                  "AMnn=\"0\"/></Slice>";
        ASSERT_EQ(trial.size(), kShortestTrialXmlBytes);
        ASSERT_EQ(slice.size(), kShortestSliceXmlBytes);
        struct Case {
            const char* list;
            const std::string& entry;
            std::size_t count;
        };
        for (const Case& c : {Case{"ScanArcList", trial, 1'000'000}, Case{"SliceList", slice, 300'000}}) {
            SCOPED_TRACE(c.list);
            const std::string frame = c.list == std::string("SliceList") ? InList(c.list, "@") : Results("@");
            const size_t at = frame.find('@');
            std::string text;
            text.reserve(frame.size() + c.entry.size() * c.count);
            text += frame.substr(0, at);
            for (std::size_t i = 0; i < c.count; ++i) text += c.entry;
            text += frame.substr(at + 1);
            CResultData b;
            const ResultXmlRead read = ReadResultXml(text, l, b);
            EXPECT_FALSE(read.ok);
            EXPECT_EQ(Utf8FromWide(read.why), "计算结果过大，内存不足，无法读取");
        }
    }));
}

// The limits grow with what the section's settings make: its trials; its slice boundaries (the
// divisions of a circle with two crossings for each segment of the soil-region outlines and the
// water table, the points of a polyline with the crossings its slicing finds); its anchors; its
// slice polygons' points, by slice and by outline and water point; the nodes and bytes of those
// and of the frame. The bytes stay within the container's entry.
TEST(ResultXmlLimits, FollowTheSectionsSettings) {
    CMySlide s;
    s.m_setting.SurfaceType = SURFACE_CIRCULAR;
    s.m_setting.GetSurface = SEARCH_CENTRE_GRID;
    s.m_surface.numX = s.m_surface.numY = 10;
    s.m_setting.SliceNum = 30;
    s.m_anchor.AnchorPoint.clear();
    s.m_anchor.AnchorPointOrigin.clear();
    s.m_ground.OutlinePoints.clear();
    s.m_water.Points.clear();
    s.m_soilPolygon.m_polygons.clear();
    const ResultXmlLimits grid = ResultXmlLimitsFor(s, kEntry);
    EXPECT_EQ(grid.trials, 121u);
    EXPECT_EQ(grid.boundaries, 31u);
    EXPECT_EQ(grid.anchors, 0u);
    EXPECT_EQ(grid.polygons, kPolygonsPerSlice * 31);
    EXPECT_EQ(grid.polygonPoints, kPolygonPointsPerSlice * 31);
    EXPECT_EQ(grid.leastCritical, 0);
    const std::size_t polygonNodes =
        kPolygonXmlNodes * grid.polygons + kPolygonPointXmlNodes * grid.polygonPoints + kListSlackXmlNodes;
    EXPECT_EQ(grid.nodes, kResultFrameXmlNodes + kTrialXmlNodes * 121 + kSliceXmlNodes * 31 + kSliceLineXmlNodes * 31 +
                              2 * polygonNodes + 4 * kListSlackXmlNodes);
    EXPECT_EQ(grid.bytes, kResultFrameXmlBytes + kTrialXmlBytes * 121 + (kSliceXmlBytes + kSliceLineXmlBytes) * 31 +
                              kPolygonXmlBytes * grid.polygons + kPolygonPointXmlBytes * grid.polygonPoints);

    // Two regions of 5 and 4 outline points (closed), a water table of 3 points, 3 anchors, an
    // outline of 6 points.
    s.m_setting.SliceNum = 500;
    for (int k = 1; k <= 3; ++k) s.m_anchor.AnchorPointOrigin[k] = CAnchorInfo();
    s.m_soilPolygon.m_polygons.resize(2);
    s.m_soilPolygon.m_polygons[0].points = Pts("0 0, 10 0, 10 10, 0 10, 0 0");
    s.m_soilPolygon.m_polygons[1].points = Pts("10 0, 20 0, 10 10, 10 0");
    s.m_water.Points = Pts("-1 5, 9 6, 21 4");
    s.m_ground.OutlinePoints = Pts("0 0, 20 0, 20 1, 10 10, 0 10, 0 0");
    const ResultXmlLimits sectioned = ResultXmlLimitsFor(s, kEntry);
    EXPECT_EQ(sectioned.boundaries, 501u + 2 * (5 + 4 + 2));
    EXPECT_EQ(sectioned.anchors, 3u);
    EXPECT_EQ(sectioned.polygons, kPolygonsPerSlice * 523 + kPolygonsPerOutlinePoint * (6 + 3));
    EXPECT_EQ(sectioned.polygonPoints, kPolygonPointsPerSlice * 523 + kPolygonPointsPerOutlinePoint * (6 + 3));

    // A polyline crossing each region's outline twice, one crossing shared: its points and twice
    // the four crossings found, with room for the document's rounding.
    s.m_setting.SurfaceType = SURFACE_POLYLINE;
    s.m_surface.SurfacePoint = Pts("-5 7, 5 7, 25 7");
    const ResultXmlLimits polyline = ResultXmlLimitsFor(s, kEntry);
    EXPECT_EQ(polyline.trials, 1u);
    EXPECT_EQ(polyline.leastCritical, -1);
    std::vector<CPntStr> cut = s.m_surface.SurfacePoint;
    ASSERT_EQ(s.CutSlices(&cut, false), RET_OK);
    EXPECT_EQ(cut.size(), 6u);
    EXPECT_EQ(polyline.boundaries, 3u + 2 * 4 + 16);

    s.m_setting.SurfaceType = SURFACE_CIRCULAR;
    s.m_setting.GetSurface = SEARCH_AUTOMATIC;
    s.m_surface.AutoDivisionSet.assign(1500, CPntStr());
    const ResultXmlLimits automatic = ResultXmlLimitsFor(s, kEntry);
    EXPECT_EQ(automatic.trials, 1500u * 1499 / 2);
    EXPECT_EQ(automatic.bytes, kEntry);  // the container's entry, not a gigabyte
    EXPECT_EQ(ResultXmlLimitsFor(s, 1000).bytes, 1000u);

    // The shortest trial line: every value one character long, and without the writer's two tabs
    // and line end.
    CResultData shortest;
    const std::uint64_t none = MeasureResultXml(shortest).bytes;
    shortest.scanArcs.assign(1, CScanArcInfo());
    shortest.scanArcs[0].Fs = 0.0;
    EXPECT_EQ(MeasureResultXml(shortest).bytes - none - std::string(" num=\"1\">\n\t</ScanArcList>").size() +
                  std::string(" num=\"0\"/>").size() - std::string("\t\t\n").size(),
              kShortestTrialXmlBytes);
    // 3,000 points make 4,498,500 trials, more than the entry holds of the shortest trial lines.
    s.m_surface.AutoDivisionSet.assign(3000, CPntStr());
    EXPECT_EQ(ResultXmlLimitsFor(s, kEntry).trials, kEntry / 88);
    EXPECT_EQ(ResultXmlLimitsFor(s, 1000).trials, 11u);
}

// What each sample section's run leaves lies within every bound its section gives, part by part,
// and reads back whole: the limits are what the run can write, not a guess beside it.
TEST(ResultXmlLimits, HoldTheRunOfEverySample) {
    for (const char* name : {"homogeneous_slope", "two_layer_slope", "three_layer_water", "loads_anchor_seismic",
                             "weak_layer_polyline"}) {
        SCOPED_TRACE(name);
        CMySlide s;
        ASSERT_TRUE(ReadExample(name, s));
        if (std::string(name) == "two_layer_slope") {  // it has no search yet: the grid of the others
            s.m_setting.GetSurface = SEARCH_CENTRE_GRID;
            s.m_surface.ScanCentreData = true;
            s.m_surface.LBPoint = CPntStr(s.m_ground.Points.front().x + 10, s.m_ground.Points.back().y + 2);
            s.m_surface.RTPoint = CPntStr(s.m_ground.Points.back().x - 5, s.m_ground.Points.back().y + 20);
            s.m_surface.numX = s.m_surface.numY = 6;
        }
        {
            CCalcRun run(&s, nullptr, ParallelMode::Tbb);
            run.OnAnalyseCalc();
            run.WaitForWorker();
        }
        const CResultData& r = s.m_result;
        ASSERT_EQ(r.Status.load(), CALC_DONE);
        const ResultXmlLimits limits = ResultXmlLimitsFor(s, kEntry);
        const ResultXmlSize size = MeasureResultXml(r);
        EXPECT_EQ(ResultXmlMisfit(size, limits), L"");
        EXPECT_LE(size.trials, limits.trials);
        EXPECT_LT(size.slices, limits.boundaries);
        EXPECT_LE(size.sliceLines, limits.boundaries);
        EXPECT_LE(size.anchors, limits.anchors);
        EXPECT_LE(size.polygons, limits.polygons);
        EXPECT_LE(size.polygonPoints, limits.polygonPoints);
        EXPECT_LE(size.frameNodes, limits.frameNodes);
        EXPECT_LE(size.frameBytes, limits.frameBytes);

        const std::string text = TextWritten(r);
        CResultData back;
        const ResultXmlRead read = ReadResultXml(text, limits, back);
        ASSERT_TRUE(read.ok) << Utf8FromWide(read.why);
        EXPECT_EQ(TextWritten(back), text);
    }
}
