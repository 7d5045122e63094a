// Undo and redo of the section document: edits recorded before and after, undone and redone by
// the model's data.xml text; the undo file in the system temporary folder, cut by a save and
// removed with the document; what happens when it cannot be made, cannot be written or has been
// cut short; the query state left by an undo; and the refusal while a calculation runs.
#include "app/CKorvaneDoc.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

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

// Limits the size of files this process writes, with the signal that would end the process
// ignored so that the write fails instead; both restored when the object goes.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(uint64_t bytes) {
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lim = old_;
        lim.rlim_cur = static_cast<rlim_t>(bytes);
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
    }
    ~ScopedFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit old_{};
    sighandler_t oldHandler_ = SIG_DFL;
};

// One edit as the view makes it: the change and the chain it needs, between two records of its
// mask.
void Edit(CKorvaneDoc& doc, int mask, const std::function<void(CMySlide&)>& change) {
    doc.SaveUndo(mask);
    change(doc.m_slide);
    doc.SaveUndo(mask);
    doc.MarkSectionChanged();
}

void SetSeismic(CMySlide& s, int code, double fh) {
    s.m_seismic.seismic = code;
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
    const MessageList messages = doc.m_slide.m_messages;
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_FALSE(doc.CanRedo());
    for (bool bUndo : {true, false}) {
        SCOPED_TRACE(bUndo ? "undo" : "redo");
        EXPECT_FALSE(doc.LoadUndo(bUndo));
        EXPECT_EQ(ModelText(doc.m_slide), text);
        EXPECT_EQ(doc.m_slide.m_messages, messages);
        EXPECT_EQ(doc.m_slide.m_result.Status, CALC_DONE);
        EXPECT_EQ(doc.m_slide.m_displayState, DISP_QUERY);
        EXPECT_FALSE(doc.IsModified());
        EXPECT_FALSE(doc.CanUndo());
        EXPECT_FALSE(doc.CanRedo());
    }
    EXPECT_TRUE(doc.UndoFilePath().empty());
    EXPECT_TRUE(fs::is_empty(tmp_.Path()));
}

// One edit of each kind, with the mask its chain needs, on the small section: undo gives the
// whole section as it was before, redo as it was after, a second undo before again. The text
// of data.xml compares every data set, so a chain that changes a data set its mask leaves out
// shows here.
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
        Edit(doc, c.mask, c.change);
        const std::string after = ModelText(doc.m_slide);
        ASSERT_NE(after, before);
        ASSERT_EQ(doc.m_slide.m_undoRedo.UndoStack().size(), 2u);
        EXPECT_EQ(doc.m_slide.m_undoRedo.UndoStack()[0].mask, c.mask);
        EXPECT_TRUE(doc.CanUndo());
        EXPECT_FALSE(doc.CanRedo());

        EXPECT_TRUE(doc.LoadUndo(true));
        EXPECT_EQ(ModelText(doc.m_slide), before);
        EXPECT_FALSE(doc.CanUndo());
        EXPECT_TRUE(doc.CanRedo());

        EXPECT_TRUE(doc.LoadUndo(false));
        EXPECT_EQ(ModelText(doc.m_slide), after);
        EXPECT_TRUE(doc.CanUndo());
        EXPECT_FALSE(doc.CanRedo());

        EXPECT_TRUE(doc.LoadUndo(true));
        EXPECT_EQ(ModelText(doc.m_slide), before);

        // Beyond the ends of the history nothing changes.
        EXPECT_FALSE(doc.LoadUndo(true));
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

    EXPECT_TRUE(doc.LoadUndo(true));
    EXPECT_EQ(ModelText(doc.m_slide), s1);
    EXPECT_TRUE(doc.LoadUndo(true));
    EXPECT_EQ(ModelText(doc.m_slide), s0);
    EXPECT_TRUE(doc.LoadUndo(false));
    EXPECT_EQ(ModelText(doc.m_slide), s1);
    EXPECT_TRUE(doc.LoadUndo(false));
    EXPECT_EQ(ModelText(doc.m_slide), s2);
    EXPECT_FALSE(doc.CanRedo());
}

// A new edit after an undo ends the undone branch: redo is no longer offered, and the new
// records start where the undone ones started, overwriting them (the file does not grow; the
// seismic record has one size whatever it holds). Undo and redo then give the new edit.
TEST_F(CKorvaneDocUndo, NewEditAfterUndoOverwritesTheUndoneRecords) {
    CKorvaneDoc doc(&prompts_);
    FillSmallSection(doc.m_slide);
    const std::string s0 = ModelText(doc.m_slide);
    Edit(doc, UNDO_SEISMIC, [](CMySlide& s) { SetSeismic(s, 10, 0.1); });
    const uint64_t length = FileLength(doc.UndoFilePath());
    ASSERT_GT(length, 0u);
    ASSERT_TRUE(doc.LoadUndo(true));
    ASSERT_TRUE(doc.CanRedo());

    Edit(doc, UNDO_SEISMIC, [](CMySlide& s) { SetSeismic(s, 25, 0.25); });
    const std::string s2 = ModelText(doc.m_slide);
    EXPECT_FALSE(doc.CanRedo());
    const auto& stack = doc.m_slide.m_undoRedo.UndoStack();
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack[0].start, 0u);
    EXPECT_EQ(stack[1].start, stack[0].end);
    EXPECT_EQ(stack[1].end, length);
    EXPECT_EQ(FileLength(doc.UndoFilePath()), length);

    EXPECT_TRUE(doc.LoadUndo(true));
    EXPECT_EQ(ModelText(doc.m_slide), s0);
    EXPECT_TRUE(doc.LoadUndo(false));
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

    ASSERT_TRUE(doc.LoadUndo(true));
    EXPECT_EQ(s.m_setting.Direction, 1);
    EXPECT_EQ(s.m_convert.DataOrigin.x, 0.0);
    EXPECT_EQ(s.m_convert.DataOrigin.y, 100.0);
    EXPECT_EQ(s.m_convert.Screen.w, 1024);
    EXPECT_EQ(s.m_convert.Screen.h, 700);
    EXPECT_EQ(ModelText(s), before);

    ASSERT_TRUE(doc.LoadUndo(false));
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

    ASSERT_TRUE(doc.LoadUndo(true));
    EXPECT_EQ(doc.m_slide.m_displayState, DISP_CALC);
    EXPECT_EQ(r.Status, CALC_NONE);
    EXPECT_FALSE(r.showSliceInfo);
    EXPECT_FALSE(r.showChart);
    EXPECT_EQ(r.selSlice, -1);
    EXPECT_EQ(r.selAnchor, -1);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.m_slide.m_water.OriginPoints.empty());
}

// While a calculation runs, undo and redo change nothing, the stacks included; once it has
// ended they work.
TEST_F(CKorvaneDocUndo, RefusedWhileACalculationRuns) {
    CKorvaneDoc doc(&prompts_);
    FillSmallSection(doc.m_slide);
    const std::string s0 = ModelText(doc.m_slide);
    Edit(doc, UNDO_SEISMIC, [](CMySlide& s) { SetSeismic(s, 10, 0.1); });
    Edit(doc, UNDO_SEISMIC, [](CMySlide& s) { SetSeismic(s, 20, 0.2); });
    ASSERT_TRUE(doc.LoadUndo(true));
    const std::string s1 = ModelText(doc.m_slide);
    const std::deque<UndoRecord> undo = doc.m_slide.m_undoRedo.UndoStack();
    const std::deque<UndoRecord> redo = doc.m_slide.m_undoRedo.RedoStack();
    ASSERT_FALSE(undo.empty());
    ASSERT_FALSE(redo.empty());
    doc.SetModifiedFlag(false);

    doc.m_slide.m_result.Status = CALC_RUNNING;
    for (bool bUndo : {true, false}) {
        SCOPED_TRACE(bUndo ? "undo" : "redo");
        EXPECT_FALSE(doc.LoadUndo(bUndo));
        EXPECT_EQ(ModelText(doc.m_slide), s1);
        EXPECT_EQ(doc.m_slide.m_undoRedo.UndoStack(), undo);
        EXPECT_EQ(doc.m_slide.m_undoRedo.RedoStack(), redo);
        EXPECT_EQ(doc.m_slide.m_result.Status, CALC_RUNNING);
        EXPECT_FALSE(doc.IsModified());
    }

    doc.m_slide.m_result.Status = CALC_DONE;
    EXPECT_TRUE(doc.LoadUndo(true));
    EXPECT_EQ(ModelText(doc.m_slide), s0);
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
        ASSERT_TRUE(doc.LoadUndo(true));  // a redo to lose too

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
        EXPECT_FALSE(doc.LoadUndo(true));
        EXPECT_FALSE(doc.LoadUndo(false));
        EXPECT_EQ(ModelText(doc.m_slide), saved);
        EXPECT_FALSE(doc.IsModified());

        Edit(doc, UNDO_SEISMIC, [](CMySlide& s) { SetSeismic(s, 30, 0.3); });
        EXPECT_EQ(doc.m_slide.m_undoRedo.UndoStack().front().start, 0u);
        EXPECT_TRUE(doc.LoadUndo(true));
        EXPECT_EQ(ModelText(doc.m_slide), saved);
    }
    EXPECT_FALSE(fs::exists(path));
}

// Without a temporary folder the edits go on without history, silently. When the folder
// appears between an edit's two records, that edit records nothing: its lone "after" record
// would make every later undo load the snapshots of another record. The next whole edit is
// recorded and undone as usual.
TEST_F(CKorvaneDocUndo, WithoutATemporaryFolderEditsGoOnWithoutHistory) {
    const fs::path missing = tmp_ / "missing";
    tmpDir_.Set(missing);
    CKorvaneDoc doc(&prompts_);
    FillSmallSection(doc.m_slide);
    Edit(doc, CMySlide::kWaterChainMask, [](CMySlide& s) { SetWater(s, 0); });
    EXPECT_EQ(doc.m_slide.m_water.OriginPoints.size(), 2u);  // the edit stands
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_TRUE(doc.UndoFilePath().empty());
    EXPECT_FALSE(doc.LoadUndo(true));
    EXPECT_EQ(doc.m_slide.m_water.OriginPoints.size(), 2u);

    doc.SaveUndo(UNDO_SEISMIC);
    fs::create_directory(missing);
    SetSeismic(doc.m_slide, 10, 0.1);
    doc.SaveUndo(UNDO_SEISMIC);
    EXPECT_FALSE(doc.CanUndo());

    const std::string s1 = ModelText(doc.m_slide);
    Edit(doc, UNDO_SEISMIC, [](CMySlide& s) { SetSeismic(s, 20, 0.2); });
    EXPECT_EQ(fs::path(doc.UndoFilePath()).parent_path(), missing);
    EXPECT_TRUE(doc.LoadUndo(true));
    EXPECT_EQ(ModelText(doc.m_slide), s1);
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_TRUE(prompts_.messages.isEmpty());
    EXPECT_EQ(doc.m_slide.m_messages, MessageList{CMySlide::kWelcomeLine});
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

    EXPECT_FALSE(doc.LoadUndo(true));
    EXPECT_EQ(ModelText(doc.m_slide), s2);
    EXPECT_EQ(doc.m_slide.m_messages.back(), CKorvaneDoc::kUndoReadFailedLine);
    EXPECT_EQ(doc.m_slide.m_messages.back(), std::wstring(L">>错误：撤销数据读取失败！"));
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_FALSE(doc.CanRedo());
    EXPECT_EQ(doc.m_slide.m_result.Status, CALC_DONE);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(prompts_.messages.isEmpty());

    // Editing and undo go on from an empty history.
    Edit(doc, UNDO_SEISMIC, [](CMySlide& s) { SetSeismic(s, 10, 0.1); });
    EXPECT_TRUE(doc.LoadUndo(true));
    EXPECT_EQ(ModelText(doc.m_slide), s2);
}

// A store that cannot write (a file-size limit) empties both stacks and the edit goes on. When
// the "before" record failed, the edit's "after" record is not made either, even though it
// could be written; when the "after" record failed, its "before" goes too. Either way no lone
// record is left, and the next edit undoes and redoes correctly.
TEST_F(CKorvaneDocUndo, FailedStoreEmptiesTheStacksAndLeavesNoLoneRecord) {
    CKorvaneDoc doc(&prompts_);
    FillSmallSection(doc.m_slide);
    Edit(doc, UNDO_SEISMIC, [](CMySlide& s) { SetSeismic(s, 10, 0.1); });
    const uint64_t record = doc.m_slide.m_undoRedo.UndoStack()[0].end;  // one seismic record
    ASSERT_GT(record, 0u);
    const uint64_t pair = 2 * record;

    {
        SCOPED_TRACE("before fails");
        {
            ScopedFileSizeLimit limit(pair + record / 2);
            doc.SaveUndo(UNDO_SEISMIC);
        }
        EXPECT_FALSE(doc.CanUndo());
        SetSeismic(doc.m_slide, 15, 0.15);
        doc.SaveUndo(UNDO_SEISMIC);  // could be written now, but would stand alone
        EXPECT_FALSE(doc.CanUndo());
        EXPECT_FALSE(doc.CanRedo());
        EXPECT_EQ(doc.m_slide.m_seismic.seismic, 15);
    }
    Edit(doc, UNDO_SEISMIC, [](CMySlide& s) { SetSeismic(s, 20, 0.2); });
    ASSERT_EQ(doc.m_slide.m_undoRedo.UndoStack().size(), 2u);

    {
        SCOPED_TRACE("after fails");
        {
            ScopedFileSizeLimit limit(pair + record + record / 2);
            doc.SaveUndo(UNDO_SEISMIC);
            EXPECT_EQ(doc.m_slide.m_undoRedo.UndoStack().size(), 3u);
            SetSeismic(doc.m_slide, 25, 0.25);
            doc.SaveUndo(UNDO_SEISMIC);
        }
        EXPECT_FALSE(doc.CanUndo());
        EXPECT_FALSE(doc.CanRedo());
        EXPECT_EQ(doc.m_slide.m_seismic.seismic, 25);
    }
    const std::string s25 = ModelText(doc.m_slide);
    Edit(doc, UNDO_SEISMIC, [](CMySlide& s) { SetSeismic(s, 30, 0.3); });
    const std::string s30 = ModelText(doc.m_slide);
    EXPECT_TRUE(doc.LoadUndo(true));
    EXPECT_EQ(ModelText(doc.m_slide), s25);
    EXPECT_FALSE(doc.LoadUndo(true));
    EXPECT_EQ(ModelText(doc.m_slide), s25);
    EXPECT_TRUE(doc.LoadUndo(false));
    EXPECT_EQ(ModelText(doc.m_slide), s30);
    EXPECT_EQ(doc.m_slide.m_messages, MessageList{CMySlide::kWelcomeLine});  // silent
    EXPECT_TRUE(prompts_.messages.isEmpty());
}
