// The one reader of a section's model tree: the header's rules for the sections that open, the
// table of those it refuses, and a section read back as it was written.
#include "model/SectionReader.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <sstream>
#include <string>

#include "tests/SectionRefusalCases.h"
#include "tests/TempFolder.h"
#include "tests/model/ModelTestSupport.h"

namespace {

// A small section's text with the header given attribute by attribute (a null one is left out).
std::string TextWithHeader(const char* fileVer, const char* display, const char* calculate) {
    CMySlide s;
    s.m_setting.Name = L"读回的边坡";
    s.m_seismic.seismic = SEISMIC_8_020G;
    s.m_seismic.seismicFh = 0.05;
    ptree tree;
    if (fileVer) tree.put("Korvane.<xmlattr>.fileVer", fileVer);
    if (display) tree.put("Korvane.Status.<xmlattr>.displayStatus", display);
    if (calculate) tree.put("Korvane.Status.<xmlattr>.calculateStatus", calculate);
    s.ReadWriteXml(tree, false);
    std::ostringstream out;
    boost::property_tree::write_xml(out, tree);
    return out.str();
}

}  // namespace

// The sections that open: their states as the header and the version rules leave them, the
// low-version line with the version's two digits, and the model read whole.
TEST(SectionReader, HeaderRulesOfTheSectionsThatOpen) {
    const ScopedSettingsFolder settings;
    struct Case {
        const char* name;
        const char* fileVer;  // null: no attribute
        const char* display;
        const char* calculate;
        int displayState, calculateState;
        unsigned version;
        const wchar_t* line;  // the line the read appends, or null
    };
    const Case cases[] = {
        {"current, calculated, query", "33", "2002", "1013", DISP_QUERY, CALC_DONE, 33, nullptr},
        {"current, no status element", "33", nullptr, nullptr, DISP_CALC, CALC_NONE, 33, nullptr},
        {"current, saved while running", "33", "2001", "1012", DISP_CALC, CALC_NONE, 33, nullptr},
        {"current, unknown states", "33", "2005", "999", DISP_CALC, CALC_NONE, 33, nullptr},
        {"current, blanks around the version", " 33 ", "2002", "1013", DISP_QUERY, CALC_DONE, 33, nullptr},
        {"no version: 3.0", nullptr, "2002", "1013", DISP_CALC, CALC_NONE, 30,
         L">>打开的是3.0低版本文件，不导入计算结果，请重新计算。"},
        {"version 32: 3.2", "32", "2002", "1013", DISP_CALC, CALC_NONE, 32,
         L">>打开的是3.2低版本文件，不导入计算结果，请重新计算。"},
        {"version 0: 0.0", "0", nullptr, nullptr, DISP_CALC, CALC_NONE, 0,
         L">>打开的是0.0低版本文件，不导入计算结果，请重新计算。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream text(TextWithHeader(c.fileVer, c.display, c.calculate));
        CMySlide s;
        const SectionReadResult r = ReadSectionXml(text, s);
        ASSERT_TRUE(r.Ok()) << r.reason;
        EXPECT_EQ(r.reason, "");
        EXPECT_EQ(r.fileVer, c.version);
        EXPECT_EQ(s.m_displayState, c.displayState);
        EXPECT_EQ(s.m_result.Status.load(), c.calculateState);
        MessageList expected{CMySlide::kWelcomeLine};
        if (c.line) expected.push_back(c.line);
        EXPECT_EQ(s.m_messages.Copy(), expected);
        EXPECT_EQ(s.m_setting.Name, L"读回的边坡");
        EXPECT_EQ(s.m_seismic.seismic, 20);
        EXPECT_EQ(s.m_seismic.seismicFh, 0.05);
    }
}

// The header's states are whole numbers by the rule every whole number of the document follows
// (the one XmlGetInt reads by): blanks around and a leading "+" are taken, and nothing else a
// stream's extraction would have taken, such as a vertical tab or a form feed before the digits.
TEST(SectionReader, HeaderStatesFollowTheOneIntegerRule) {
    const ScopedSettingsFolder settings;
    struct Case {
        const char* display;    // DISP_QUERY written in some form
        const char* calculate;  // CALC_DONE written in the same form
        bool read;
    };
    const Case cases[] = {
        {"2002", "1013", true},         {" 2002", " 1013", true},       {"2002 ", "1013 ", true},
        {"+2002", "+1013", true},       {"02002", "01013", true},       {"\t2002\n", "\t1013\n", true},
        {"2002.0", "1013.0", false},    {"0x7D2", "0x3F5", false},      {"2.002e3", "1.013e3", false},
        {"\v2002", "\v1013", false},    {"\f2002", "\f1013", false},    {"2002\v", "1013\v", false},
        {"+-2002", "+-1013", false},    {"", "", false},                {"2147483648", "2147483648", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.display + "\"");
        // The one rule's verdict on the same text, as a whole number of the model reads it.
        ptree value;
        value.put("v", std::string(c.display));
        bool byTheRule = true;
        try {
            XmlGetInt(value, "v", 0);
        } catch (const XmlValueError&) {
            byTheRule = false;
        }
        EXPECT_EQ(byTheRule, c.read);
        for (const bool calculation : {false, true}) {
            SCOPED_TRACE(calculation ? "calculation state" : "display state");
            std::istringstream in(calculation ? TextWithHeader("33", "2002", c.calculate)
                                              : TextWithHeader("33", c.display, "1013"));
            CMySlide s;
            const SectionReadResult r = ReadSectionXml(in, s);
            if (c.read) {
                ASSERT_TRUE(r.Ok()) << r.reason;
                EXPECT_EQ(s.m_displayState, DISP_QUERY);
                EXPECT_EQ(s.m_result.Status.load(), CALC_DONE);
            } else {
                EXPECT_EQ(r.refusal, SectionRefusal::BadHeader);
                EXPECT_EQ(r.value.text, calculation ? c.calculate : c.display);
            }
        }
    }
}

// Every refusal of the table, with its kind and its one line; nothing leaves the reader by an
// exception.
TEST(SectionReader, RefusesWithOneLine) {
    const ScopedSettingsFolder settings;
    for (const section_refusals::Case& c : section_refusals::Cases()) {
        SCOPED_TRACE(c.name);
        std::istringstream text(c.text);
        CMySlide s;
        SectionReadResult r;
        ASSERT_NO_THROW(r = ReadSectionXml(text, s));
        EXPECT_FALSE(r.Ok());
        EXPECT_EQ(r.refusal, c.refusal);
        const std::string window = Utf8FromWide(SectionRefusalText(r));
        if (c.whole) {
            EXPECT_EQ(r.reason, c.reason);
            EXPECT_EQ(window, c.window);
        } else {
            EXPECT_EQ(r.reason.rfind(c.reason, 0), 0u) << r.reason;
            EXPECT_EQ(window.rfind(c.window, 0), 0u) << window;
        }
        EXPECT_EQ(r.reason.find('\n'), std::string::npos) << r.reason;
        EXPECT_EQ(window.find('\n'), std::string::npos) << window;
    }
    // A newer version says which it is; a version too large for any counter is newer too.
    for (const char* newer : {"34", "99999999999999999999"}) {
        std::istringstream text(section_refusals::SectionText(newer));
        CMySlide s;
        EXPECT_EQ(ReadSectionXml(text, s).refusal, SectionRefusal::NewerVersion) << newer;
    }
    std::istringstream text(section_refusals::SectionText("34"));
    CMySlide s;
    EXPECT_EQ(ReadSectionXml(text, s).fileVer, 34u);
}

// A document may hold what a dialog takes at its limit (a grid of 99,999 divisions is a search of
// many minutes, a friction angle of 1e6° gives a factor of nearly 0). Reading takes each such
// value at its nearest limit with a line, and the section opens; values on the limits pass
// without a word.
TEST(SectionReader, ValuesBeyondADialogsClampAreTakenAtTheLimit) {
    const ScopedSettingsFolder settings;
    struct Case {
        const char* name;
        void (*set)(CMySlide&);
        void (*check)(const CMySlide&);
        MessageList lines;
    };
    const Case cases[] = {
        {"on the limits",
         [](CMySlide& s) {
             CSurfaceData& f = s.m_surface;
             f.numX = 1, f.numY = 300, f.RadiusStep = 0.5, f.CircleOutLeftStep = 10, f.CircleOutRightStep = 0.1;
             f.CircleOutRadiusStep = 5, f.AutoCircleStep = 0.1, f.AutoCircleRadiusStep = 10;
             f.CircleData = CIRCLE_FULL, f.Radius = 0.5;
             s.m_soil.SoilList[0].fi = 70, s.m_soil.SoilList[0].fisat = 0;
             s.m_pntLoad.PntLoadListOrigin[1].load1 = 0, s.m_distLoad.DistLoadListOrigin[1].load2 = 0;
             s.m_anchor.AnchorPointOrigin[1].kn = 0, s.m_anchor.AnchorPointOrigin[2].kn = 1;
         },
         [](const CMySlide& s) {
             EXPECT_EQ(s.m_surface.numX, 1);
             EXPECT_EQ(s.m_surface.numY, 300);
             EXPECT_EQ(s.m_surface.AutoCircleRadiusStep, 10.0);
             EXPECT_EQ(s.m_surface.Radius, 0.5);
             EXPECT_EQ(s.m_soil.SoilList.at(0).fi, 70.0);
             EXPECT_EQ(s.m_soil.SoilList.at(0).fisat, 0.0);  // 0 is the table's least
             EXPECT_EQ(s.m_pntLoad.PntLoadListOrigin.at(1).load1, 0.0);
             EXPECT_EQ(s.m_anchor.AnchorPointOrigin.at(2).kn, 1.0);
         },
         {}},
        {"a grid of 99999 by 8",
         [](CMySlide& s) { s.m_surface.numX = 99999, s.m_surface.numY = 8; },
         [](const CMySlide& s) {
             EXPECT_EQ(s.m_surface.numX, 300);
             EXPECT_EQ(s.m_surface.numY, 8);
         },
         {L">>注意：文档中的X向均分数=99999超出1-300，已按300计算"}},
        {"counts of 0 and the most negative int",
         [](CMySlide& s) { s.m_surface.numX = 0, s.m_surface.numY = INT_MIN; },
         [](const CMySlide& s) {
             EXPECT_EQ(s.m_surface.numX, 1);
             EXPECT_EQ(s.m_surface.numY, 1);
         },
         {L">>注意：文档中的X向均分数=0超出1-300，已按1计算",
          L">>注意：文档中的Y向均分数=-2147483648超出1-300，已按1计算"}},
        {"every step beyond its limits",
         [](CMySlide& s) {
             CSurfaceData& f = s.m_surface;
             f.RadiusStep = 0.01, f.CircleOutLeftStep = 12.5, f.CircleOutRightStep = 0;
             f.CircleOutRadiusStep = 7, f.AutoCircleStep = -1, f.AutoCircleRadiusStep = 1e6;
         },
         [](const CMySlide& s) {
             const CSurfaceData& f = s.m_surface;
             EXPECT_EQ(f.RadiusStep, 0.5);
             EXPECT_EQ(f.CircleOutLeftStep, 10.0);
             EXPECT_EQ(f.CircleOutRightStep, 0.1);
             EXPECT_EQ(f.CircleOutRadiusStep, 5.0);
             EXPECT_EQ(f.AutoCircleStep, 0.1);
             EXPECT_EQ(f.AutoCircleRadiusStep, 10.0);
         },
         {L">>注意：文档中的半径步长=0.01超出0.5-5，已按0.5计算",
          L">>注意：文档中的左剪出入口搜索步长=12.5超出0.1-10，已按10计算",
          L">>注意：文档中的右剪出入口搜索步长=0超出0.1-10，已按0.1计算",
          L">>注意：文档中的剪出入口搜索半径步长=7超出0.5-5，已按5计算",
          L">>注意：文档中的全自动搜索遍历坡面步长=-1超出0.1-10，已按0.1计算",
          L">>注意：文档中的全自动搜索半径步长=1000000超出0.5-10，已按10计算"}},
        // The soil dialog takes a friction angle of 70° or more as 70°, and the anchor dialog a
        // normal-force factor into 0 … 1.
        {"friction angles of 1e6 and 80, factors of 1.5 and -0.2",
         [](CMySlide& s) {
             CSoilInfo& soil = s.m_soil.SoilList[0];
             soil.name = L"粘土";
             soil.fi = 1e6, soil.fisat = 80;
             s.m_anchor.AnchorPointOrigin[3].kn = 1.5, s.m_anchor.AnchorPointOrigin[4].kn = -0.2;
             s.m_anchor.AnchorPoint[3].kn = 1.5;  // a derived anchor follows its entered one
         },
         [](const CMySlide& s) {
             EXPECT_EQ(s.m_soil.SoilList.at(0).fi, 70.0);
             EXPECT_EQ(s.m_soil.SoilList.at(0).fisat, 70.0);
             EXPECT_EQ(s.m_anchor.AnchorPointOrigin.at(3).kn, 1.0);
             EXPECT_EQ(s.m_anchor.AnchorPointOrigin.at(4).kn, 0.0);
             EXPECT_EQ(s.m_anchor.AnchorPoint.at(3).kn, 1.0);
         },
         {L">>注意：文档中的岩土层\"粘土\"的φ值=1000000大于70，已按70计算",
          L">>注意：文档中的岩土层\"粘土\"的水下φ值=80大于70，已按70计算",
          L">>注意：文档中的锚杆3的法向力发挥系数=1.5超出0-1，已按1计算",
          L">>注意：文档中的锚杆4的法向力发挥系数=-0.2超出0-1，已按0计算"}},
        // The load tables take a negative value as 0.
        {"loads of -5 and -1.5",
         [](CMySlide& s) {
             s.m_pntLoad.PntLoadListOrigin[2].load1 = -5;
             s.m_distLoad.DistLoadListOrigin[4].load1 = -1.5, s.m_distLoad.DistLoadListOrigin[4].load2 = 3;
         },
         [](const CMySlide& s) {
             EXPECT_EQ(s.m_pntLoad.PntLoadListOrigin.at(2).load1, 0.0);
             EXPECT_EQ(s.m_distLoad.DistLoadListOrigin.at(4).load1, 0.0);
             EXPECT_EQ(s.m_distLoad.DistLoadListOrigin.at(4).load2, 3.0);
         },
         {L">>注意：文档中的点荷载2的荷载Q=-5小于0，已按0计算",
          L">>注意：文档中的线荷载4的荷载Q1值=-1.5小于0，已按0计算"}},
        // The search dialog takes a given circle's radius below 0.5 as 0.5; without a given
        // circle the radius is used by nothing and stays.
        {"a given circle of radius 0.2",
         [](CMySlide& s) { s.m_surface.CircleData = CIRCLE_ARC, s.m_surface.Radius = 0.2; },
         [](const CMySlide& s) { EXPECT_EQ(s.m_surface.Radius, 0.5); },
         {L">>注意：文档中的圆弧半径=0.2小于0.5，已按0.5计算"}},
        {"no given circle, radius 0",
         [](CMySlide& s) { s.m_surface.CircleData = CIRCLE_NONE, s.m_surface.Radius = 0; },
         [](const CMySlide& s) { EXPECT_EQ(s.m_surface.Radius, 0.0); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMySlide written;
        written.m_surface.numX = 10, written.m_surface.numY = 10;
        c.set(written);
        written.m_surface.LeftDivisionSet = {CPntStr(1, 2)};  // lists a run reads stay as stored
        std::istringstream text(SectionXmlText(written));
        CMySlide s;
        const SectionReadResult r = ReadSectionXml(text, s);
        ASSERT_TRUE(r.Ok()) << r.reason;
        c.check(s);
        MessageList expected{CMySlide::kWelcomeLine};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(s.m_messages.Copy(), expected);
        EXPECT_EQ(s.m_surface.LeftDivisionSet.size(), 1u);
    }
    // A step that is no number at all takes the built-in 1.
    CSurfaceData f;
    f.RadiusStep = std::numeric_limits<double>::quiet_NaN();
    MessageList lines;
    EXPECT_TRUE(f.ClampToDialogLimits(lines));
    EXPECT_EQ(f.RadiusStep, 1.0);
    EXPECT_EQ(lines, MessageList{L">>注意：文档中的半径步长=nan超出0.5-5，已按1计算"});
    EXPECT_FALSE(f.ClampToDialogLimits(lines));
}

// A load taken at 0 is placed anew, as its dialog places an entered load: the placed loads and
// their arrows carry the 0, and the section written back holds it. The reference is the same
// section entered with loads of 0 and placed by the re-basing chain; the document holds the
// negative loads as a section entered with them was saved, placed and with their arrows.
TEST(SectionReader, ALoadTakenAtZeroIsPlacedAnew) {
    const ScopedSettingsFolder settings;
    auto enter = [](CMySlide& s, double load) {
        s.m_ground.OriginPoints = Pts("1000 520, 1010 520, 1030 500", true);
        CPntLoadInfo& p = s.m_pntLoad.PntLoadListOrigin[1];
        p.x = 1005, p.y = 520, p.load1 = load;
        CDistLoadInfo& d = s.m_distLoad.DistLoadListOrigin[1];
        d.x1 = 1001, d.y1 = 520, d.x2 = 1020, d.y2 = 510, d.load1 = load, d.load2 = load / 2;
        MessageList lines;
        s.RebaseAll(lines);
    };
    auto written = [](CMySlide& s) {
        ptree tree;
        tree.put("Korvane.<xmlattr>.fileVer", "33");
        s.ReadWriteXml(tree, false);
        return tree;
    };
    CMySlide saved;
    enter(saved, -60);
    ASSERT_EQ(saved.m_pntLoad.PntLoadList.at(1).load1, -60.0);
    ASSERT_EQ(saved.m_pntLoad.DrawArrow.size(), 1u);
    ASSERT_EQ(saved.m_pntLoad.DrawArrow[0].load1, -60.0);
    CMySlide zero;
    enter(zero, 0);
    ASSERT_EQ(zero.m_pntLoad.DrawArrow.size(), 1u);
    ASSERT_GE(zero.m_distLoad.DistLoadList.size(), 2u);  // placed over both surface segments

    std::istringstream text(XmlText(written(saved)));
    CMySlide s;
    const SectionReadResult r = ReadSectionXml(text, s);
    ASSERT_TRUE(r.Ok()) << r.reason;

    EXPECT_EQ(s.m_pntLoad.PntLoadListOrigin.at(1).load1, 0.0);
    ASSERT_EQ(s.m_pntLoad.PntLoadList.size(), 1u);
    EXPECT_EQ(s.m_pntLoad.PntLoadList.at(1).load1, 0.0) << "the placed load keeps the document's";
    ASSERT_EQ(s.m_pntLoad.DrawArrow.size(), 1u);
    EXPECT_EQ(s.m_pntLoad.DrawArrow[0].load1, 0.0) << "the arrow keeps the document's";
    EXPECT_EQ(s.m_distLoad.DistLoadList.size(), zero.m_distLoad.DistLoadList.size());
    for (const auto& [key, sub] : s.m_distLoad.DistLoadList) {
        SCOPED_TRACE(key);
        EXPECT_EQ(sub.load1, 0.0);
        EXPECT_EQ(sub.load2, 0.0);
    }
    // Written back: the loads as the section entered with 0 writes them, no -60 left anywhere.
    const ptree back = written(s);
    const ptree want = written(zero);
    for (const char* set : {"Korvane.PntLoad", "Korvane.DistLoad"}) {
        SCOPED_TRACE(set);
        EXPECT_EQ(XmlText(back.get_child(set)), XmlText(want.get_child(set)));
    }
    EXPECT_EQ(XmlText(back).find("-60"), std::string::npos);
}

namespace {

// A calculated section (query state) with its settings as `set` leaves them.
std::string CalculatedTextWith(void (*set)(CSetting&)) {
    CMySlide s;
    set(s.m_setting);
    ptree tree;
    tree.put("Korvane.<xmlattr>.fileVer", "33");
    tree.put("Korvane.Status.<xmlattr>.displayStatus", "2002");
    tree.put("Korvane.Status.<xmlattr>.calculateStatus", "1013");
    s.ReadWriteXml(tree, false);
    std::ostringstream out;
    boost::property_tree::write_xml(out, tree);
    return out.str();
}

}  // namespace

// The methods that run are settled as the section is read, with their line among the reading's
// own. A calculated section keeps its results while its main method stays; one whose main method
// gives way opens not calculated, as its results came from a method it no longer runs.
TEST(SectionReader, MethodsTheSectionDoesNotOfferGiveWayAsItIsRead) {
    const ScopedSettingsFolder settings;
    struct Case {
        const char* name;
        void (*set)(CSetting&);
        int method;             // Method once read
        bool calculated;        // still CALC_DONE and in the query state
        const wchar_t* prefix;  // the start of the line the reading adds; null: none
    };
    const Case cases[] = {
        {"the window's Swedish beside a stored Bishop",
         [](CSetting& s) { s.CMethod = 2, s.Method = 1, s.MethodCheck = 0x70; }, 1, true, nullptr},
        {"Bishop on a polyline",
         [](CSetting& s) {
             s.SurfaceType = SURFACE_POLYLINE, s.NMethod = 8, s.NMethodCheck = 0x70, s.Method = 2, s.MethodCheck = 0x70;
         },
         8, false, L">>注意：文档中的主要计算方法（简化BISHOP法）不适用于指定折线滑面"},
        {"a circle-only check on a polyline",
         [](CSetting& s) {
             s.SurfaceType = SURFACE_POLYLINE, s.NMethod = 8, s.NMethodCheck = 0x71, s.Method = 8, s.MethodCheck = 0x71;
         },
         8, true, L">>注意：文档中的复核计算方法（瑞典条分法）不适用于指定折线滑面"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream text(CalculatedTextWith(c.set));
        CMySlide s;
        const SectionReadResult r = ReadSectionXml(text, s);
        ASSERT_TRUE(r.Ok()) << r.reason;
        EXPECT_EQ(s.m_setting.Method, c.method);
        EXPECT_EQ(s.m_result.Status.load(), c.calculated ? CALC_DONE : CALC_NONE);
        EXPECT_EQ(s.m_displayState, c.calculated ? DISP_QUERY : DISP_CALC);
        const MessageList lines = s.m_messages.Copy();
        ASSERT_EQ(lines.size(), c.prefix ? 2u : 1u);  // the welcome line, then the reading's
        if (!c.prefix) continue;
        EXPECT_EQ(lines[1].rfind(c.prefix, 0), 0u) << Utf8FromWide(lines[1]);
        const std::wstring ending = kMethodResultsNotTaken;
        const bool endsSo =
            lines[1].size() > ending.size() && lines[1].compare(lines[1].size() - ending.size(), ending.size(), ending) == 0;
        EXPECT_EQ(endsSo, !c.calculated) << Utf8FromWide(lines[1]);
    }
}
