// Anchor results read back with a section whose anchors the read renumbered: each names the
// anchor it was calculated for, by that anchor's new number, or the results are not taken.
#include "analysis/ResultKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <boost/property_tree/xml_parser.hpp>

#include "analysis/CCalcRun.h"
#include "model/CMySlide.h"
#include "model/DocumentFormat.h"
#include "model/SectionReader.h"
#include "platform/Text.h"
#include "tests/TempFolder.h"
#include "tests/analysis/ExampleSections.h"

namespace {

// homogeneous_slope with `count` anchors pasted along its slope face, keys 1 … count.
void PasteAnchors(CMySlide& s, int count) {
    std::vector<std::vector<CPntStr>> segments;
    for (int i = 0; i < count; ++i) {
        const double x = 25.5 + 14.0 * i / count, y = 10.0 + (x - 25.0) * 10.0 / 15.0;
        segments.push_back({CPntStr(x, y), CPntStr(x + 15.0, y - 6.0)});
    }
    MessageList msgs;
    s.ImportPolyline(CAD_PASTE_ANCHOR, segments, msgs);
}

void Calculate(CMySlide& s) {
    s.m_setting.SelectMethods();
    CCalcRun run(&s, nullptr, ParallelMode::Serial);
    run.OnAnalyseCalc();
    run.WaitForWorker();
}

// The section's model text and results text as a save writes them.
std::pair<std::string, std::string> Saved(CMySlide& s) {
    ptree model;
    model.put(kSectionFileVerPath, kSectionFileVersion);
    model.put(kSectionDisplayStatusPath, DISP_QUERY);
    model.put(kSectionCalculateStatusPath, CALC_DONE);
    s.ReadWriteXml(model, false);
    ptree results;
    s.m_result.ReadWriteXml(results, false);
    std::ostringstream m, r;
    boost::property_tree::write_xml(m, model);
    boost::property_tree::write_xml(r, results);
    return {m.str(), r.str()};
}

// The section read back as an open reads it: the model, then its results, then the results
// given the read's renumbering.
bool Reopen(const std::pair<std::string, std::string>& saved, CMySlide& s, std::wstring& why) {
    std::istringstream model(saved.first);
    if (!ReadSectionXml(model, s).Ok()) return false;
    std::istringstream results(saved.second);
    ptree tree;
    boost::property_tree::read_xml(results, tree);
    s.m_result.ReadWriteXml(tree, true);
    return RenumberResultKeys(s.m_result, s.m_anchor.renumbered, why);
}

// Each anchor result's anchor head, by the number the result gives it, in the six decimals a
// document keeps; none for a result naming no anchor.
std::vector<std::pair<double, double>> ResultHeads(const CMySlide& s) {
    const auto six = [](double v) { return std::round(v * 1e6) / 1e6; };
    std::vector<std::pair<double, double>> heads;
    for (const CAnchorResultInfo& a : s.m_result.anchorResults) {
        const auto it = s.m_anchor.AnchorPointOrigin.find(a.id);
        if (it == s.m_anchor.AnchorPointOrigin.end())
            heads.emplace_back(-1e300, -1e300);
        else
            heads.emplace_back(six(it->second.x), six(it->second.y));
    }
    return heads;
}

}  // namespace

// A document whose anchors carry numbers the program never gives (here 1001 on, as another
// program might write them) opens with the anchors numbered 1, 2, 3, … and a line saying so; the
// critical surface's anchor results read with it name the same anchors by their new numbers.
TEST(ResultKeys, AnchorResultsFollowTheAnchorsRenumberedOnReading) {
    const ScopedSettingsFolder settings;
    CMySlide s;
    ASSERT_TRUE(ReadExample("homogeneous_slope", s));
    PasteAnchors(s, 30);
    for (auto* m : {&s.m_anchor.AnchorPointOrigin, &s.m_anchor.AnchorPoint}) {
        std::map<int, CAnchorInfo> shifted;
        for (auto& [key, a] : *m) shifted.emplace(key + 1000, a);
        *m = std::move(shifted);
    }
    Calculate(s);
    ASSERT_EQ(s.m_result.Status.load(), CALC_DONE);
    ASSERT_GE(s.m_result.anchorResults.size(), 3u) << "the fixture's anchors must cross the critical surface";
    EXPECT_GT(s.m_result.anchorResults.front().id, 1000);

    CMySlide back;
    std::wstring why;
    ASSERT_TRUE(Reopen(Saved(s), back, why)) << Utf8FromWide(why);
    EXPECT_EQ(back.m_anchor.AnchorPointOrigin.rbegin()->first, 30);
    EXPECT_EQ(back.m_anchor.renumbered.at(1001), 1);
    EXPECT_EQ(ResultHeads(back), ResultHeads(s));
    for (size_t i = 0; i < s.m_result.anchorResults.size(); ++i)
        EXPECT_EQ(back.m_result.anchorResults[i].id, s.m_result.anchorResults[i].id - 1000);
    const MessageList lines = back.m_messages.Copy();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        L">>注意：文档中的锚杆编号不在1-999之内，已按原顺序重新编号为1-30"),
              lines.end());
}

// A result naming an anchor the renumbering does not hold cannot follow it: nothing changes and
// the reason says which; without a renumbering the results stay as they are.
TEST(ResultKeys, AResultWhoseAnchorIsGoneIsNotGivenToAnother) {
    CResultData r;
    r.anchorResults.resize(3);
    r.anchorResults[0].id = 1200;
    r.anchorResults[1].id = 1500;
    r.anchorResults[2].id = 1300;
    std::wstring why;
    EXPECT_FALSE(RenumberResultKeys(r, {{1200, 1}, {1300, 2}}, why));
    EXPECT_EQ(why, L"锚杆已重新编号，但计算结果中的锚杆1500不在文档中");
    EXPECT_EQ(r.anchorResults[0].id, 1200);
    EXPECT_EQ(r.anchorResults[2].id, 1300);

    why.clear();
    EXPECT_TRUE(RenumberResultKeys(r, {}, why));
    EXPECT_EQ(r.anchorResults[1].id, 1500);
    EXPECT_TRUE(RenumberResultKeys(r, {{1200, 1}, {1300, 3}, {1500, 2}}, why));
    EXPECT_EQ(r.anchorResults[0].id, 1);
    EXPECT_EQ(r.anchorResults[1].id, 2);
    EXPECT_EQ(r.anchorResults[2].id, 3);
    EXPECT_TRUE(why.empty());
}
