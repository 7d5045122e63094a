// The one reader of a section's model tree: the header's rules for the sections that open, the
// table of those it refuses, and a section read back as it was written.
#include "model/SectionReader.h"

#include <gtest/gtest.h>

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
    s.m_seismic.seismic = 20;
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
        if (c.whole)
            EXPECT_EQ(r.reason, c.reason);
        else
            EXPECT_EQ(r.reason.rfind(c.reason, 0), 0u) << r.reason;
        EXPECT_EQ(r.reason.find('\n'), std::string::npos) << r.reason;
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
