// Helpers of the document tests: prompts that record what the document says and answer as
// scripted, a small section built through the model's own operations, a finished run, and
// containers written entry by entry.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>

#include <boost/property_tree/xml_parser.hpp>
#include <deque>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/CCalcRun.h"
#include "app/CKorvaneDoc.h"
#include "app/CUserPrompts.h"
#include "platform/ParallelFor.h"
#include "xfio/xfio.h"

// Records every message and question; answers questions and save dialogs from queues (an empty
// queue answers Cancel, or cancels the dialog).
class RecordingPrompts : public CUserPrompts {
public:
    void ShowMessage(const QString& text) override { messages << text; }
    void ShowErrorBox(const QString& text) override { errors << text; }
    Answer AskYesNoCancel(const QString& text) override {
        questions << text;
        if (answers.empty()) return Cancel;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    QString AskSavePath(const QString& proposedPath) override {
        proposedPaths << proposedPath;
        if (savePaths.empty()) return {};
        const QString p = savePaths.front();
        savePaths.pop_front();
        return p;
    }
    QString AskSaveFile(const QString& proposedPath, const QString& filters, const QString& defaultSuffix) override {
        exportDialogs << QStringList{proposedPath, filters, defaultSuffix};
        if (exportPaths.empty()) return {};
        const QString p = exportPaths.front();
        exportPaths.pop_front();
        return p;
    }

    QStringList messages;
    QStringList errors;  // error boxes
    QStringList questions;
    QStringList proposedPaths;
    std::deque<Answer> answers;
    std::deque<QString> savePaths;
    QList<QStringList> exportDialogs;  // each export dialog: proposed path, filters, default suffix
    std::deque<QString> exportPaths;   // the export dialogs' answers
};

inline QString QPath(const std::filesystem::path& p) { return QFile::decodeName(p.c_str()); }

// A section of two soils: the slope runs from (100, 220) down to (160, 200); one soil line at
// y 205 splits the body into two regions. Entered through the model's own steps, so the data
// origin, the outline and the regions are the model's.
inline void FillSmallSection(CMySlide& s) {
    s.m_setting.Name = L"测试边坡";
    CSoilInfo clay;
    clay.id = 1;
    clay.order = 1;
    clay.name = L"粉质黏土";
    clay.r = 19.5;
    clay.c = 18.0;
    clay.fi = 22.5;
    s.m_soil.SoilList[1] = clay;
    s.m_ground.OriginPoints = {CPntStr(100, 220), CPntStr(120, 220), CPntStr(140, 200), CPntStr(160, 200)};
    for (size_t i = 0; i < s.m_ground.OriginPoints.size(); ++i) s.m_ground.OriginPoints[i].id = int(i);
    CSoilPntInfo& line = s.m_soil.SoilPntLists[1];
    line.id = 1;
    line.OriginPoints = {CPntStr(100, 205), CPntStr(160, 205)};
    line.OriginPoints[0].id = 0;
    line.OriginPoints[1].id = 1;
    MessageList msgs;
    s.RebaseAll(msgs);
}

// The small section searched over a grid of 4 x 4 divisions: 25 trial centres. No run leaves
// more trials than its section's search makes, and a save keeps no results beyond that: the few
// trials of FillFinishedRun are results of this section, not of the small section alone, whose
// given circle was never fitted.
inline void SearchOverAGrid(CMySlide& s) {
    s.m_setting.GetSurface = SEARCH_CENTRE_GRID;
    s.m_surface.numX = s.m_surface.numY = 4;
}

// A water table of 4,001 points across the small section, x from 100 to 160 in steps of 0.015,
// falling from y 214 to 203. 20 bytes a point, entered and relative: the water snapshot alone
// takes some 160 KB, more than two of the 64 KiB pieces in which the document compares the
// snapshots before and after an edit.
inline std::vector<CPntStr> LongWaterTable() {
    constexpr int kSteps = 4000;
    std::vector<CPntStr> points;
    for (int i = 0; i <= kSteps; ++i) {
        points.emplace_back(100.0 + 0.015 * i, 214.0 - 11.0 * i / kSteps);
        points.back().id = i;
    }
    return points;
}

// A finished run of two trials and one slice, the second trial critical, values exact in six
// decimals.
inline void FillFinishedRun(CResultData& r) {
    r.CalPurpose = 0;
    r.runTime = 1700000000;
    CScanArcInfo a;
    a.id = 0;
    a.centre = CPntStr(30.0, 40.0);
    a.r = 25.5;
    a.Fs = 1.375;
    a.order = 1;
    CScanArcInfo b = a;
    b.id = 1;
    b.centre = CPntStr(31.25, 41.0);
    b.r = 26.0;
    b.Fs = 1.125;
    b.order = 0;
    r.scanArcs = {a, b};
    r.SetCritical(1, b);
    CSliceForceInfo slice;
    slice.id = 0;
    slice.w = 120.5;
    slice.dFs = 1.125;
    r.slices = {slice};
    CTwoPntInfo l;
    l.id = 0;
    l.groundPoint = CPntStr(10.0, 20.0);
    l.slipPoint = CPntStr(10.0, 12.5);
    r.sliceLines = {l, l};
    r.Status = CALC_DONE;
}

// Runs the section's calculation on this thread and waits for it: the same results whatever the
// machine, and no other thread at work after it.
inline void CalculateSerially(CMySlide& s) {
    CCalcRun run(&s, nullptr, ParallelMode::Serial);
    run.OnAnalyseCalc();
    run.WaitForWorker();
}

// The text a tree writer gives, for comparing two trees as the document would store them.
inline std::string TreeText(const ptree& tree) {
    std::ostringstream out;
    boost::property_tree::write_xml(out, tree);
    return out.str();
}

inline std::string ModelText(CMySlide& s) {
    ptree tree;
    s.ReadWriteXml(tree, false);
    return TreeText(tree);
}

inline std::string ResultText(CResultData& r) {
    ptree tree;
    r.ReadWriteXml(tree, false);
    return TreeText(tree);
}

// The "data.xml" text of a saved document of the small section searched over a grid, for
// containers made by hand.
inline std::string SmallSectionDataXml(const std::filesystem::path& scratch) {
    RecordingPrompts prompts;
    CKorvaneDoc doc(&prompts);
    FillSmallSection(doc.m_slide);
    SearchOverAGrid(doc.m_slide);
    const std::filesystem::path file = scratch / "small-section.kvan";
    EXPECT_TRUE(doc.OnSaveDocument(QPath(file)));
    std::string text;
    EXPECT_TRUE(xfio::ReadFileEntry(file.string(), "data.xml", text));
    std::filesystem::remove(file);
    return text;
}

// Replaces the first `from` in `text`; the test fails when there is none.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A container of the given entries, written in one step.
inline void WriteContainer(const std::filesystem::path& file,
                           const std::vector<std::pair<std::string, std::string>>& entries) {
    std::vector<xfio::SaveEntry> list;
    for (const auto& [name, text] : entries) list.push_back(xfio::SaveEntry::Text(name, text));
    ASSERT_TRUE(xfio::SaveFileEntries(file.string(), list).ok);
}
