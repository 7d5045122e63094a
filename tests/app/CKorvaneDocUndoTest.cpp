// The section document's edit, undo and redo: edits recorded before and after as one pair with
// their roles, undone and redone by the model's data.xml text; a change that throws; the undo
// file in the system temporary folder, cut by a save and removed with the document; what happens
// when it cannot be made, cannot be written or has been cut short; the query state left by an
// undo, an edit that keeps the results; and the refusal while a calculation runs.
#include "app/CKorvaneDoc.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "tests/ScopedFileSizeLimit.h"
#include "tests/TempFolder.h"
#include "tests/app/DocTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Points TMPDIR, and with it the system temporary folder of the process, at `folder` while the
// object lives.
class ScopedTmpDir {
public:
    explicit ScopedTmpDir(const fs::path& folder) {
        if (const char* old = getenv("TMPDIR")) saved_ = old;
        Set(folder);
    }
    ~ScopedTmpDir() {
        if (saved_)
            setenv("TMPDIR", saved_->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    ScopedTmpDir(const ScopedTmpDir&) = delete;
    ScopedTmpDir& operator=(const ScopedTmpDir&) = delete;

    void Set(const fs::path& folder) { setenv("TMPDIR", folder.c_str(), 1); }

private:
    std::optional<std::string> saved_;
};

// One edit as the view makes it: the change and the chain it needs, through the document's edit.
CKorvaneDoc::EditResult Edit(CKorvaneDoc& doc, int mask, const std::function<void(CMySlide&)>& change,
                             CKorvaneDoc::EditResults results = CKorvaneDoc::EditResults::Drop) {
    return doc.Edit(mask, [&change](CMySlide& s, MessageList&) { change(s); }, results);
}

using Outcome = CKorvaneDoc::EditOutcome;

void SetSeismic(CMySlide& s, int code, double fh) {
    s.m_seismic.seismic = static_cast<SeismicIntensity>(code);
    s.m_seismic.seismicFh = fh;
    s.m_seismic.seismicFv = fh / 2;
}

// A water table across the body of the small section, lowered by `drop` metres.
void SetWater(CMySlide& s, double drop) {
    s.m_water.OriginPoints = {CPntStr(100, 214 - drop), CPntStr(160, 199 - drop)};
    MessageList msgs;
    s.RebaseWaterChain(msgs);
}

uint64_t FileLength(const std::string& path) { return fs::file_size(path); }

class CKorvaneDocUndo : public ::testing::Test {
protected:
    TempFolder tmp_{"korvane-undo"};  // the system temporary folder these tests see
    ScopedTmpDir tmpDir_{tmp_.Path()};
    RecordingPrompts prompts_;
};

}  // namespace

// ---- undo, redo, undo -------------------------------------------------------------------------

// With no edit yet, neither command is offered and neither changes anything: no data, no state,
// no output line, no modified flag, no undo file.
TEST_F(CKorvaneDocUndo, WithoutAnEditNothingChanges) {
    CKorvaneDoc doc(&prompts_);
    FillSmallSection(doc.m_slide);
    FillFinishedRun(doc.m_slide.m_result);
    doc.m_slide.m_displayState = DISP_QUERY;
    const std::string text = ModelText(doc.m_slide);
    const MessageList messages = doc.m_slide.m_messages.Copy();
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_FALSE(doc.CanRedo());
    for (bool bUndo : {true, false}) {
        SCOPED_TRACE(bUndo ? "undo" : "redo");
        EXPECT_EQ(doc.LoadUndo(bUndo).outcome, Outcome::Refused);
        EXPECT_EQ(ModelText(doc.m_slide), text);
        EXPECT_EQ(doc.m_slide.m_messages.Copy(), messages);
        EXPECT_EQ(doc.m_slide.m_result.Status, CALC_DONE);
        EXPECT_EQ(doc.m_slide.m_displayState, DISP_QUERY);
        EXPECT_FALSE(doc.IsModified());
        EXPECT_FALSE(doc.CanUndo());
        EXPECT_FALSE(doc.CanRedo());
    }
    EXPECT_TRUE(doc.UndoFilePath().empty());
    EXPECT_TRUE(fs::is_empty(tmp_.Path()));
}

// One edit of each kind, with the mask its chain needs, on the small section: the edit leaves
// one pair of records, the "before" and the "after" stated; undo gives the whole section as it
// was before, redo as it was after, a second undo before again. The text of data.xml compares
// every data set, so a chain that changes a data set its mask leaves out shows here.
TEST_F(CKorvaneDocUndo, UndoRedoUndoGivesBeforeAfterBefore) {
    struct Case {
        const char* name;
        int mask;
        std::function<void(CMySlide&)> change;
    };
    const Case cases[] = {
        {"water table", CMySlide::kWaterChainMask, [](CMySlide& s) { SetWater(s, 0); }},
        {"soil line", CMySlide::kSoilLineChainMask,
         [](CMySlide& s) {
             s.m_soil.SoilPntLists[1].OriginPoints = {CPntStr(100, 210), CPntStr(160, 202)};
             MessageList msgs;
             s.RebaseSoilLineChain(msgs);
         }},
        {"slope surface", CMySlide::kRebaseAllMask,
         [](CMySlide& s) {
             s.m_ground.OriginPoints = {CPntStr(100, 225), CPntStr(125, 225), CPntStr(140, 201), CPntStr(170, 201)};
             MessageList msgs;
             s.RebaseAll(msgs);
         }},
        {"point load", UNDO_PNTLOAD,
         [](CMySlide& s) {
             CPntLoadInfo load;
             load.x = 110;
             load.y = 220;
             load.load1 = 35.5;
             s.m_pntLoad.PntLoadListOrigin[1] = load;
             s.m_pntLoad.ToRelative(s.m_convert.DataOrigin.x, s.m_convert.DataOrigin.y);
             MessageList msgs;
             s.m_pntLoad.FitToGround(s.m_ground.Points, msgs);
         }},
        {"settings", UNDO_SETTING | UNDO_SURFACE,
         [](CMySlide& s) {
             s.m_setting.Name = L"改名后的边坡";
             s.m_setting.SliceNum = 37;
             MessageList msgs;
             s.RebaseSurface(msgs);
         }},
        {"seismic", UNDO_SEISMIC, [](CMySlide& s) { SetSeismic(s, 15, 0.15); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKorvaneDoc doc(&prompts_);
        FillSmallSection(doc.m_slide);
        const std::string before = ModelText(doc.m_slide);
        const CKorvaneDoc::EditResult done = Edit(doc, c.mask, c.change);
        EXPECT_EQ(done.outcome, Outcome::Edited);
        EXPECT_FALSE(done.newLines);
        const std::string after = ModelText(doc.m_slide);
        ASSERT_NE(after, before);
        const auto& stack = doc.m_slide.m_undoRedo.UndoStack();
        ASSERT_EQ(stack.size(), 2u);
        EXPECT_EQ(stack[0].mask, c.mask);
        EXPECT_EQ(stack[0].role, UndoRole::Before);
        EXPECT_EQ(stack[1].mask, c.mask);
        EXPECT_EQ(stack[1].role, UndoRole::After);
        EXPECT_EQ(stack[1].start, stack[0].end);
        EXPECT_TRUE(doc.CanUndo());
        EXPECT_FALSE(doc.CanRedo());

        EXPECT_TRUE(doc.LoadUndo(true).Edited());
        EXPECT_EQ(ModelText(doc.m_slide), before);
        EXPECT_FALSE(doc.CanUndo());
        EXPECT_TRUE(doc.CanRedo());

        EXPECT_TRUE(doc.LoadUndo(false).Edited());
        EXPECT_EQ(ModelText(doc.m_slide), after);
        EXPECT_TRUE(doc.CanUndo());
        EXPECT_FALSE(doc.CanRedo());

        EXPECT_TRUE(doc.LoadUndo(true).Edited());
        EXPECT_EQ(ModelText(doc.m_slide), before);

        // Beyond the ends of the history nothing changes.
        EXPECT_EQ(doc.LoadUndo(true).outcome, Outcome::Refused);
        EXPECT_EQ(ModelText(doc.m_slide), before);
        EXPECT_TRUE(doc.CanRedo());
        EXPECT_TRUE(prompts_.messages.isEmpty());
    }
}

// Two edits undo one after the other, latest first, and redo in the order they were made.
TEST_F(CKorvaneDocUndo, EditsUndoLatestFirst) {
    CKorvaneDoc doc(&prompts_);
    FillSmallSection(doc.m_slide);
    const std::string s0 = ModelText(doc.m_slide);
    Edit(doc, CMySlide::kWaterChainMask, [](CMySlide& s) { SetWater(s, 0); });
    const std::string s1 = ModelText(doc.m_slide);
    Edit(doc, UNDO_SEISMIC, [](CMySlide& s) { SetSeismic(s, 20, 0.2); });
    const std::string s2 = ModelText(doc.m_slide);

    EXPECT_TRUE(doc.LoadUndo(true).Edited());
    EXPECT_EQ(ModelText(doc.m_slide), s1);
    EXPECT_TRUE(doc.LoadUndo(true).Edited());
    EXPECT_EQ(ModelText(doc.m_slide), s0);
    EXPECT_TRUE(doc.LoadUndo(false).Edited());
    EXPECT_EQ(ModelText(doc.m_slide), s1);
    EXPECT_TRUE(doc.LoadUndo(false).Edited());
    EXPECT_EQ(ModelText(doc.m_slide), s2);
    EXPECT_FALSE(doc.CanRedo());
}

// A new edit after an undo ends the undone branch: redo is no longer offered. Its records go
// past the undone ones, whose snapshots a change that fails would still need (the undo file
// grows by one pair; the seismic record has one size whatever it holds). Undo and redo then give
// the new edit.
TEST_F(CKorvaneDocUndo, NewEditAfterUndoEndsTheUndoneBranch) {
    CKorvaneDoc doc(&prompts_);
    FillSmallSection(doc.m_slide);
    const std::string s0 = ModelText(doc.m_slide);
    Edit(doc, UNDO_SEISMIC, [](CMySlide& s) { SetSeismic(s, 10, 0.1); });
    const uint64_t length = FileLength(doc.UndoFilePath());
    ASSERT_GT(length, 0u);
    ASSERT_TRUE(doc.LoadUndo(true).Edited());
    ASSERT_TRUE(doc.CanRedo());

    Edit(doc, UNDO_SEISMIC, [](CMySlide& s) { SetSeismic(s, 25, 0.25); });
    const std::string s2 = ModelText(doc.m_slide);
    EXPECT_FALSE(doc.CanRedo());
    const auto& stack = doc.m_slide.m_undoRedo.UndoStack();
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack[0].start, length);
    EXPECT_EQ(stack[1].start, stack[0].end);
    EXPECT_EQ(stack[1].end, 2 * length);
    EXPECT_EQ(FileLength(doc.UndoFilePath()), 2 * length);

    EXPECT_TRUE(doc.LoadUndo(true).Edited());
    EXPECT_EQ(ModelText(doc.m_slide), s0);
    EXPECT_TRUE(doc.LoadUndo(false).Edited());
    EXPECT_EQ(ModelText(doc.m_slide), s2);
    EXPECT_EQ(doc.m_slide.m_seismic.seismic, 25);
}

// The slope-surface edit's 991 holds the view transform and the settings: undo brings back
// the data origin and the sliding direction the surface set, while the view keeps the screen
// size of its current window.
TEST_F(CKorvaneDocUndo, SlopeSurfaceUndoRestoresOriginAndDirectionButKeepsTheScreen) {
    CKorvaneDoc doc(&prompts_);
    FillSmallSection(doc.m_slide);
    CMySlide& s = doc.m_slide;
    // The small section falls to the right from x 100 and y 200 at its lowest end.
    ASSERT_EQ(s.m_setting.Direction, 1);
    ASSERT_EQ(s.m_convert.DataOrigin.x, 0.0);
    ASSERT_EQ(s.m_convert.DataOrigin.y, 100.0);
    const CConvert::ScreenSize resized{1024, 700};
    s.m_convert.Screen = resized;  // the text the section has before, in the resized window
    const std::string before = ModelText(s);
    s.m_convert.Screen = CConvert::ScreenSize{};

    ASSERT_EQ(CMySlide::kRebaseAllMask, 991);
    Edit(doc, CMySlide::kRebaseAllMask, [](CMySlide& m) {
        // Rises to the right, from x 90 and y 180: origin (-100, 0), direction 0.
        m.m_ground.OriginPoints = {CPntStr(90, 180), CPntStr(110, 180), CPntStr(130, 205), CPntStr(150, 205)};
        MessageList msgs;
        m.RebaseAll(msgs);
    });
    ASSERT_EQ(s.m_setting.Direction, 0);
    ASSERT_EQ(s.m_convert.DataOrigin.x, -100.0);
    ASSERT_EQ(s.m_convert.DataOrigin.y, 0.0);
    s.m_convert.Screen = resized;  // the view was resized after the edit

    ASSERT_TRUE(doc.LoadUndo(true).Edited());
    EXPECT_EQ(s.m_setting.Direction, 1);
    EXPECT_EQ(s.m_convert.DataOrigin.x, 0.0);
    EXPECT_EQ(s.m_convert.DataOrigin.y, 100.0);
    EXPECT_EQ(s.m_convert.Screen.w, 1024);
    EXPECT_EQ(s.m_convert.Screen.h, 700);
    EXPECT_EQ(ModelText(s), before);

    ASSERT_TRUE(doc.LoadUndo(false).Edited());
    EXPECT_EQ(s.m_setting.Direction, 0);
    EXPECT_EQ(s.m_convert.DataOrigin.x, -100.0);
    EXPECT_EQ(s.m_convert.Screen.w, 1024);
    EXPECT_EQ(s.m_convert.Screen.h, 700);
}

// ---- the state an undo leaves -----------------------------------------------------------------

// An undo from the query state of a calculated section ends like an edit: the results are no
// longer the section's, the input state with the slice information, the chart and the
// selections off, and the document modified. Undo is offered in both states.
TEST_F(CKorvaneDocUndo, UndoInTheQueryStateEndsLikeAnEdit) {
    CKorvaneDoc doc(&prompts_);
    FillSmallSection(doc.m_slide);
    Edit(doc, CMySlide::kWaterChainMask, [](CMySlide& s) { SetWater(s, 2); });
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.CanUndo());  // offered in the input state
    CResultData& r = doc.m_slide.m_result;
    FillFinishedRun(r);
    doc.m_slide.m_displayState = DISP_QUERY;
    r.showSliceInfo = true;
    r.showChart = true;
    r.selSlice = 0;
    r.selAnchor = 1;
    doc.SetModifiedFlag(false);
    EXPECT_TRUE(doc.CanUndo());  // and in the query state

    ASSERT_TRUE(doc.LoadUndo(true).Edited());
    EXPECT_EQ(doc.m_slide.m_displayState, DISP_CALC);
    EXPECT_EQ(r.Status, CALC_NONE);
    EXPECT_FALSE(r.showSliceInfo);
    EXPECT_FALSE(r.showChart);
    EXPECT_EQ(r.selSlice, -1);
    EXPECT_EQ(r.selAnchor, -1);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.m_slide.m_water.OriginPoints.empty());
}

// While a calculation runs, an edit, an undo and a redo change nothing, the stacks included, and
// say nothing; once it has ended they work.
TEST_F(CKorvaneDocUndo, RefusedWhileACalculationRuns) {
    CKorvaneDoc doc(&prompts_);
    FillSmallSection(doc.m_slide);
    const std::string s0 = ModelText(doc.m_slide);
    Edit(doc, UNDO_SEISMIC, [](CMySlide& s) { SetSeismic(s, 10, 0.1); });
    Edit(doc, UNDO_SEISMIC, [](CMySlide& s) { SetSeismic(s, 20, 0.2); });
    ASSERT_TRUE(doc.LoadUndo(true).Edited());
    const std::string s1 = ModelText(doc.m_slide);
    const std::deque<UndoRecord> undo = doc.m_slide.m_undoRedo.UndoStack();
    const std::deque<UndoRecord> redo = doc.m_slide.m_undoRedo.RedoStack();
    ASSERT_FALSE(undo.empty());
    ASSERT_FALSE(redo.empty());
    const MessageList lines = doc.m_slide.m_messages.Copy();
    doc.SetModifiedFlag(false);

    doc.m_slide.m_result.Status = CALC_RUNNING;
    EXPECT_FALSE(doc.MayChangeSection());
    bool changed = false;
    const struct {
        const char* name;
        std::function<CKorvaneDoc::EditResult()> step;
    } steps[] = {
        {"undo", [&] { return doc.LoadUndo(true); }},
        {"redo", [&] { return doc.LoadUndo(false); }},
        {"edit", [&] { return Edit(doc, UNDO_SEISMIC, [&](CMySlide&) { changed = true; }); }},
        {"edit keeping the results",
         [&] { return Edit(doc, UNDO_SURFACE, [&](CMySlide&) { changed = true; }, CKorvaneDoc::EditResults::Keep); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const CKorvaneDoc::EditResult r = step.step();
        EXPECT_EQ(r.outcome, Outcome::Refused);
        EXPECT_FALSE(r.newLines);
        EXPECT_FALSE(changed) << "the change must not even run";
        EXPECT_EQ(ModelText(doc.m_slide), s1);
        EXPECT_EQ(doc.m_slide.m_undoRedo.UndoStack(), undo);
        EXPECT_EQ(doc.m_slide.m_undoRedo.RedoStack(), redo);
        EXPECT_EQ(doc.m_slide.m_messages.Copy(), lines);
        EXPECT_EQ(doc.m_slide.m_result.Status, CALC_RUNNING);
        EXPECT_FALSE(doc.IsModified());
    }

    doc.m_slide.m_result.Status = CALC_DONE;
    EXPECT_TRUE(doc.MayChangeSection());
    EXPECT_TRUE(doc.LoadUndo(true).Edited());
    EXPECT_EQ(ModelText(doc.m_slide), s0);
}

// ---- a change that fails ----------------------------------------------------------------------

// A change that throws half-way (after it has changed data sets of its mask) leaves the section
// as it was: the snapshots taken before it are loaded back; both stacks stay as they were, the
// undone edit still ready to be redone; the results and the modified flag are untouched; and
// the output says so in one line. Whatever the change throws.
TEST_F(CKorvaneDocUndo, AChangeThatThrowsLeavesTheSectionAndBothStacksAsBefore) {
    struct Case {
        const char* name;
        int mask;
        std::function<void(CMySlide&)> change;
    };
    const Case cases[] = {
        {"a soil key looked up that is not there", CMySlide::kWaterChainMask,
         [](CMySlide& s) {
             SetWater(s, 1);
             s.m_soil.SoilList.erase(1);
             (void)s.m_soil.SoilList.at(1);  // std::out_of_range
         }},
        {"memory runs out in the chain", UNDO_SETTING | UNDO_SURFACE,
         [](CMySlide& s) {
             s.m_setting.Name = L"半途";
             s.m_setting.SurfaceType = SURFACE_POLYLINE;
             s.m_surface.SurfaceInfo.clear();
             throw std::bad_alloc();
         }},
        {"something that is no std::exception", CMySlide::kRebaseAllMask,
         [](CMySlide& s) {
             s.m_ground.OriginPoints.clear();
             MessageList lines;
             s.RebaseAll(lines);
             throw 42;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKorvaneDoc doc(&prompts_);
        FillSmallSection(doc.m_slide);
        Edit(doc, UNDO_SEISMIC, [](CMySlide& s) { SetSeismic(s, 10, 0.1); });
        const std::string edited = ModelText(doc.m_slide);
        Edit(doc, UNDO_SEISMIC, [](CMySlide& s) { SetSeismic(s, 20, 0.2); });
        ASSERT_TRUE(doc.LoadUndo(true).Edited());
        FillFinishedRun(doc.m_slide.m_result);
        doc.m_slide.m_displayState = DISP_QUERY;
        doc.SetModifiedFlag(false);
        const std::string before = ModelText(doc.m_slide);
        const std::string results = ResultText(doc.m_slide.m_result);
        const std::deque<UndoRecord> undo = doc.m_slide.m_undoRedo.UndoStack();
        const std::deque<UndoRecord> redo = doc.m_slide.m_undoRedo.RedoStack();
        MessageList lines = doc.m_slide.m_messages.Copy();
        ASSERT_EQ(before, edited);

        const CKorvaneDoc::EditResult r = Edit(doc, c.mask, c.change);
        EXPECT_EQ(r.outcome, Outcome::Failed);
        EXPECT_TRUE(r.newLines);
        EXPECT_EQ(ModelText(doc.m_slide), before);
        EXPECT_EQ(doc.m_slide.m_undoRedo.UndoStack(), undo);
        EXPECT_EQ(doc.m_slide.m_undoRedo.RedoStack(), redo);
        lines.push_back(CKorvaneDoc::kEditFailedLine);
        EXPECT_EQ(doc.m_slide.m_messages.Copy(), lines);
        EXPECT_EQ(doc.m_slide.m_messages.Back(), L">>错误：修改失败，已恢复修改前的数据！");
        EXPECT_EQ(doc.m_slide.m_result.Status, CALC_DONE);
        EXPECT_EQ(ResultText(doc.m_slide.m_result), results);
        EXPECT_EQ(doc.m_slide.m_displayState, DISP_QUERY);
        EXPECT_FALSE(doc.IsModified());
        EXPECT_TRUE(prompts_.messages.isEmpty());

        // The undone edit's snapshots were not overwritten: redo still brings it back.
        ASSERT_TRUE(doc.LoadUndo(false).Edited());
        EXPECT_EQ(doc.m_slide.m_seismic.seismic, 20);
    }
}

// Without an undo file there is nothing to go back to: a change that throws leaves what it did,
// the output says the section may be incomplete, and the section counts as changed (its results
// cannot be trusted). Editing goes on.
TEST_F(CKorvaneDocUndo, AChangeThatThrowsWithoutHistoryMarksTheSectionChanged) {
    tmpDir_.Set(tmp_ / "missing");
    CKorvaneDoc doc(&prompts_);
    FillSmallSection(doc.m_slide);
    FillFinishedRun(doc.m_slide.m_result);
    const CKorvaneDoc::EditResult r = Edit(doc, UNDO_SEISMIC, [](CMySlide& s) {
        SetSeismic(s, 10, 0.1);
        throw std::runtime_error("half-way");
    });
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_TRUE(r.newLines);
    EXPECT_EQ(doc.m_slide.m_seismic.seismic, 10);
    EXPECT_EQ(doc.m_slide.m_messages.Back(), CKorvaneDoc::kEditNotRestoredLine);
    EXPECT_EQ(doc.m_slide.m_result.Status, CALC_NONE);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_TRUE(Edit(doc, UNDO_SEISMIC, [](CMySlide& s) { SetSeismic(s, 15, 0.15); }).Edited());
    EXPECT_EQ(doc.m_slide.m_seismic.seismic, 15);
}

// ---- an edit that keeps the results ------------------------------------------------------------

// An edit of input the results were not calculated from keeps them, and so do its undo and
// redo: the query state, the calculated state and the results stay; only the modified flag is
// set. The records say so.
TEST_F(CKorvaneDocUndo, AnEditThatKeepsTheResultsKeepsThemThroughUndoAndRedo) {
    CKorvaneDoc doc(&prompts_);
    FillSmallSection(doc.m_slide);
    FillFinishedRun(doc.m_slide.m_result);
    doc.m_slide.m_displayState = DISP_QUERY;
    const std::string results = ResultText(doc.m_slide.m_result);
    const std::string before = ModelText(doc.m_slide);

    const auto polyline = [](CMySlide& s) {
        s.m_surface.SetPolyline({CPntStr(105, 120), CPntStr(130, 96), CPntStr(155, 100)}, s.m_convert.DataOrigin);
    };
    ASSERT_TRUE(Edit(doc, UNDO_SURFACE, polyline, CKorvaneDoc::EditResults::Keep).Edited());
    const std::string after = ModelText(doc.m_slide);
    ASSERT_NE(after, before);
    for (const UndoRecord& r : doc.m_slide.m_undoRedo.UndoStack()) EXPECT_TRUE(r.keepResults);

    const struct {
        bool bUndo;
        const std::string& text;
    } steps[] = {{true, before}, {false, after}, {true, before}};
    for (const auto& step : steps) {
        doc.SetModifiedFlag(false);
        ASSERT_TRUE(doc.LoadUndo(step.bUndo).Edited());
        EXPECT_EQ(ModelText(doc.m_slide), step.text);
        EXPECT_EQ(doc.m_slide.m_displayState, DISP_QUERY);
        EXPECT_EQ(doc.m_slide.m_result.Status, CALC_DONE);
        EXPECT_EQ(ResultText(doc.m_slide.m_result), results);
        EXPECT_TRUE(doc.IsModified());
    }

    // An ordinary edit after it drops the results, as always.
    Edit(doc, UNDO_SEISMIC, [](CMySlide& s) { SetSeismic(s, 10, 0.1); });
    EXPECT_EQ(doc.m_slide.m_result.Status, CALC_NONE);
    EXPECT_EQ(doc.m_slide.m_displayState, DISP_CALC);
}

// ---- a change only in the last piece of a long snapshot ----------------------------------------

// The document tells an edit that changed nothing from one that did by comparing the snapshots
// before and after in pieces of 64 KiB. With a water table of 4,001 points the water chain's
// snapshots take three; a change of the outside water level alone, stored after every point,
// differs in the last piece only, and is recorded and drops the results as any edit does.
TEST_F(CKorvaneDocUndo, AChangeOnlyInTheLastPieceOfALongSnapshotIsAnEdit) {
    constexpr uint64_t kPiece = 64 * 1024;
    CKorvaneDoc doc(&prompts_);
    FillSmallSection(doc.m_slide);
    doc.m_slide.m_water.OriginPoints = LongWaterTable();
    doc.m_slide.m_water.outWater = 1;
    doc.m_slide.m_water.outWHOrigin = 203;
    MessageList msgs;
    doc.m_slide.RebaseWaterChain(msgs);
    FillFinishedRun(doc.m_slide.m_result);

    const CKorvaneDoc::EditResult r = Edit(doc, CMySlide::kWaterChainMask, [](CMySlide& s) {
        s.m_water.outWHOrigin = 204;
        MessageList lines;
        s.RebaseWaterChain(lines);
    });
    ASSERT_TRUE(r.Edited());
    const std::deque<UndoRecord>& undo = doc.m_slide.m_undoRedo.UndoStack();
    ASSERT_EQ(undo.size(), 2u) << "the change was taken for none";
    EXPECT_EQ(doc.m_slide.m_result.Status.load(), CALC_NONE);
    EXPECT_TRUE(doc.IsModified());

    // The two records as the undo file holds them: of one length, more than two pieces, and
    // equal up to the last piece.
    const UndoRecord& before = undo[0];
    const UndoRecord& after = undo[1];
    const uint64_t length = before.end - before.start;
    ASSERT_EQ(after.end - after.start, length);
    ASSERT_GT(length, 2 * kPiece);
    std::ifstream in(doc.UndoFilePath(), std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(file.size(), after.end);
    const uint64_t lastPiece = (length - 1) / kPiece * kPiece;  // where the last piece starts
    uint64_t same = 0;
    while (same < length && file[before.start + same] == file[after.start + same]) ++same;
    EXPECT_GE(same, lastPiece) << "a difference before the last piece";
    EXPECT_LT(same, length);
}

// ---- the undo file ----------------------------------------------------------------------------

// Made by the first record, in the system temporary folder, only its owner may read it; a save
// that fails keeps the history and the file; a save that succeeds cuts the file to length 0
// and empties both stacks, and the next edit's records start at 0; the file goes with the
// document.
TEST_F(CKorvaneDocUndo, FileLivesWithTheDocumentAndASaveEndsTheHistory) {
    std::string path;
    {
        CKorvaneDoc doc(&prompts_);
        FillSmallSection(doc.m_slide);
        EXPECT_TRUE(doc.UndoFilePath().empty());
        Edit(doc, CMySlide::kWaterChainMask, [](CMySlide& s) { SetWater(s, 0); });
        Edit(doc, UNDO_SEISMIC, [](CMySlide& s) { SetSeismic(s, 10, 0.1); });
        ASSERT_TRUE(doc.LoadUndo(true).Edited());  // a redo to lose too

        path = doc.UndoFilePath();
        const fs::path file(path);
        EXPECT_EQ(file.parent_path(), tmp_.Path());
        EXPECT_EQ(file.filename().string().rfind("kvn", 0), 0u) << file;
        EXPECT_EQ(file.extension(), ".tmp");
        EXPECT_EQ(fs::status(file).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
        const uint64_t length = FileLength(path);
        ASSERT_GT(length, 0u);

        // A save into a folder that does not exist fails and ends nothing.
        EXPECT_FALSE(doc.OnSaveDocument(QPath(tmp_ / "missing" / "slope.kvan")));
        EXPECT_EQ(FileLength(path), length);
        EXPECT_TRUE(doc.CanUndo());
        EXPECT_TRUE(doc.CanRedo());

        prompts_.messages.clear();
        ASSERT_TRUE(doc.OnSaveDocument(QPath(tmp_ / "slope.kvan")));
        EXPECT_EQ(doc.UndoFilePath(), path);
        EXPECT_EQ(FileLength(path), 0u);
        EXPECT_FALSE(doc.CanUndo());
        EXPECT_FALSE(doc.CanRedo());
        const std::string saved = ModelText(doc.m_slide);
        EXPECT_FALSE(doc.LoadUndo(true).Edited());
        EXPECT_FALSE(doc.LoadUndo(false).Edited());
        EXPECT_EQ(ModelText(doc.m_slide), saved);
        EXPECT_FALSE(doc.IsModified());

        Edit(doc, UNDO_SEISMIC, [](CMySlide& s) { SetSeismic(s, 30, 0.3); });
        EXPECT_EQ(doc.m_slide.m_undoRedo.UndoStack().front().start, 0u);
        EXPECT_TRUE(doc.LoadUndo(true).Edited());
        EXPECT_EQ(ModelText(doc.m_slide), saved);
    }
    EXPECT_FALSE(fs::exists(path));
}

// Without a temporary folder the edits go on without history, silently (a folder that cannot be
// had is no failure of a write). When the folder appears, the next edit is recorded and undone
// as usual.
TEST_F(CKorvaneDocUndo, WithoutATemporaryFolderEditsGoOnWithoutHistory) {
    const fs::path missing = tmp_ / "missing";
    tmpDir_.Set(missing);
    CKorvaneDoc doc(&prompts_);
    FillSmallSection(doc.m_slide);
    EXPECT_TRUE(Edit(doc, CMySlide::kWaterChainMask, [](CMySlide& s) { SetWater(s, 0); }).Edited());
    EXPECT_EQ(doc.m_slide.m_water.OriginPoints.size(), 2u);  // the edit stands
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_TRUE(doc.UndoFilePath().empty());
    EXPECT_EQ(doc.LoadUndo(true).outcome, Outcome::Refused);
    EXPECT_EQ(doc.m_slide.m_water.OriginPoints.size(), 2u);

    fs::create_directory(missing);
    const std::string s1 = ModelText(doc.m_slide);
    Edit(doc, UNDO_SEISMIC, [](CMySlide& s) { SetSeismic(s, 20, 0.2); });
    EXPECT_EQ(fs::path(doc.UndoFilePath()).parent_path(), missing);
    EXPECT_TRUE(doc.LoadUndo(true).Edited());
    EXPECT_EQ(ModelText(doc.m_slide), s1);
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_TRUE(prompts_.messages.isEmpty());
    EXPECT_EQ(doc.m_slide.m_messages.Copy(), MessageList{CMySlide::kWelcomeLine});
}

// An undo file cut short (here by the test) in the last snapshot of the record an undo needs:
// the snapshots before it read back whole, yet no data set changes; the output says so, and
// both stacks are emptied, since they no longer describe the file.
TEST_F(CKorvaneDocUndo, RecordCutShortChangesNoDataSet) {
    CKorvaneDoc doc(&prompts_);
    FillSmallSection(doc.m_slide);
    Edit(doc, CMySlide::kWaterChainMask, [](CMySlide& s) { SetWater(s, 0); });
    Edit(doc, CMySlide::kWaterChainMask, [](CMySlide& s) { SetWater(s, 3); });
    const std::string s2 = ModelText(doc.m_slide);
    const auto& stack = doc.m_slide.m_undoRedo.UndoStack();
    ASSERT_EQ(stack.size(), 4u);
    const UndoRecord before2 = stack[2];
    // The anchors' record comes last in this mask: two counts of 4 bytes for a section without
    // anchors. Cut into the second; ground, soils and water before it are whole.
    fs::resize_file(doc.UndoFilePath(), before2.end - 2);
    doc.m_slide.m_result.Status = CALC_DONE;
    doc.SetModifiedFlag(false);

    const CKorvaneDoc::EditResult r = doc.LoadUndo(true);
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_TRUE(r.newLines);
    EXPECT_EQ(ModelText(doc.m_slide), s2);
    EXPECT_EQ(doc.m_slide.m_messages.Back(), CKorvaneDoc::kUndoReadFailedLine);
    EXPECT_EQ(doc.m_slide.m_messages.Back(), std::wstring(L">>错误：撤销数据读取失败！"));
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_FALSE(doc.CanRedo());
    EXPECT_EQ(doc.m_slide.m_result.Status, CALC_DONE);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(prompts_.messages.isEmpty());

    // Editing and undo go on from an empty history.
    Edit(doc, UNDO_SEISMIC, [](CMySlide& s) { SetSeismic(s, 10, 0.1); });
    EXPECT_TRUE(doc.LoadUndo(true).Edited());
    EXPECT_EQ(ModelText(doc.m_slide), s2);
}

// A snapshot that cannot be written (a file-size limit) ends the history, as a record that
// cannot be read does, and says so in the output: both stacks emptied, no lone record left, and
// the edit stands. The next edit undoes and redoes correctly.
TEST_F(CKorvaneDocUndo, FailedWriteEndsTheHistoryWithALine) {
    CKorvaneDoc doc(&prompts_);
    FillSmallSection(doc.m_slide);
    Edit(doc, UNDO_SEISMIC, [](CMySlide& s) { SetSeismic(s, 10, 0.1); });
    const uint64_t record = doc.m_slide.m_undoRedo.UndoStack()[0].end;  // one seismic record
    ASSERT_GT(record, 0u);
    const uint64_t pair = 2 * record;

    struct Case {
        const char* name;
        uint64_t room;  // what the file may grow by past the two pairs already in it
        int code;
    };
    const Case cases[] = {
        {"the snapshots before the change", record / 2, 15},
        {"the snapshots after the change", record + record / 2, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(doc.OnSaveDocument(QPath(tmp_ / "slope.kvan")));  // the file from 0 again
        Edit(doc, UNDO_SEISMIC, [](CMySlide& s) { SetSeismic(s, 11, 0.11); });
        Edit(doc, UNDO_SEISMIC, [](CMySlide& s) { SetSeismic(s, 20, 0.2); });
        ASSERT_TRUE(doc.LoadUndo(true).Edited());  // a redo to lose; the next edit goes past it
        ASSERT_EQ(doc.m_slide.m_undoRedo.FreeStart(), 2 * pair);
        const size_t linesBefore = doc.m_slide.m_messages.Size();
        CKorvaneDoc::EditResult r;
        {
            ScopedFileSizeLimit limit(2 * pair + c.room);
            EXPECT_TRUE(limit.Set());
            r = Edit(doc, UNDO_SEISMIC, [&c](CMySlide& s) { SetSeismic(s, c.code, c.code / 100.0); });
        }
        EXPECT_EQ(r.outcome, Outcome::Edited);
        EXPECT_TRUE(r.newLines);
        EXPECT_EQ(doc.m_slide.m_seismic.seismic, c.code);
        EXPECT_FALSE(doc.CanUndo());
        EXPECT_FALSE(doc.CanRedo());
        EXPECT_EQ(doc.m_slide.m_messages.Since(linesBefore), MessageList{CKorvaneDoc::kUndoWriteFailedLine});

        const std::string kept = ModelText(doc.m_slide);
        Edit(doc, UNDO_SEISMIC, [](CMySlide& s) { SetSeismic(s, 30, 0.3); });
        const std::string s30 = ModelText(doc.m_slide);
        EXPECT_TRUE(doc.LoadUndo(true).Edited());
        EXPECT_EQ(ModelText(doc.m_slide), kept);
        EXPECT_EQ(doc.LoadUndo(true).outcome, Outcome::Refused);
        EXPECT_TRUE(doc.LoadUndo(false).Edited());
        EXPECT_EQ(ModelText(doc.m_slide), s30);
    }
    EXPECT_EQ(CKorvaneDoc::kUndoWriteFailedLine, std::wstring(L">>错误：撤销数据保存失败，已清除撤销记录！"));
    EXPECT_TRUE(prompts_.messages.isEmpty());
}
