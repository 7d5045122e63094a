// The document of one slope section: the section model for the document's whole life, the file
// it was opened from or saved to, its title and whether it has unsaved changes.
//
// The file is a ".kvan" container (xfio/xfio.h) with the entries
//     "data.xml"      the model tree: root Korvane with the attribute fileVer (33) and, as its
//                     first child, Status with displayStatus, calculateStatus and saveTime
//                     (local time, "%Y-%m-%d/%H:%M:%S"), then the model's sections
//                     (model/DocumentFormat.h)
//     "result01.xml"  the results tree (root Result), only when the calculation state is done
// both in the property tree's XML layout with one tab per level and the declared encoding
// "utf-8" (the results written and read as text, analysis/ResultXml.h). A file whose "data.xml"
// cannot be read is handed to the previous-version reader (app/ModelXmlReader.h).
//
// Opening reads "data.xml" with the section reader the command-line runner uses too
// (model/SectionReader.h: the version rules, the states, the refusals and the low-version
// line). A done state whose results cannot be read (entry missing, no XML, a missing list)
// opens the model in the input state, not calculated, results reset, with a line saying so:
// the intact model is not lost for the sake of its results.
//
// Saving writes the whole container in one step, replacing the old file only once every entry
// is written, so a failed save leaves the old file as it was and nothing at a new path. Before
// that, the target is checked without creating anything. A save while a calculation runs
// stores the model as not calculated and no results; so does a save of results that would not
// reopen whole, which says so: whatever is saved, the open reads back.
//
// Every message goes through CUserPrompts as an OK box without an icon; the close prompt is a
// Yes/No/Cancel box. No exception leaves the document's operations. The pastes from the CAD side
// read the clipboard through the document's reader (app/CCadImportHost.h), whose boxes are the
// prompts' error boxes.
//
// The frame, the view and the panes hold the document; the document knows none of them and is
// used without any window. UI thread only.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/CUserPrompts.h"
#include "app/ModelXmlReader.h"
#include "exchange/LizhengExport.h"
#include "exchange/CCalcReport.h"
#include "model/CBaseFunc.h"
#include "model/CGeoFunc.h"
#include "model/CMySlide.h"
#include "model/DocumentFormat.h"
#include "model/SectionReader.h"
#include "platform/Archive.h"

class CCadImportHost;

class CKorvaneDoc : public QObject {
    Q_OBJECT

public:
    // A new section with the model's defaults. `prompts` answers the document's questions and
    // must outlive it; null: real dialogs with no parent window.
    explicit CKorvaneDoc(CUserPrompts* prompts = nullptr, QObject* parent = nullptr);
    ~CKorvaneDoc() override;

    // ---- lifetime, as the frame drives it ---------------------------------------------------

    // A new, untitled document: the model keeps the defaults it was built with. True.
    bool OnNewDocument();
    // Reads the file at `path` into this document, which must be new: the model is filled, not
    // emptied first (a failed open is meant to be thrown away with its document). Checks that
    // the file is a regular file that can be read ("打开文档失败。" with the path and the reason
    // when not), then runs the load core; an exception from reading (XML that does not parse, a
    // value that does not convert, a missing list) shows "打开文档失败。" with the path and the
    // reason. True, and not modified, when the section has been read. Results of a search the
    // user stopped open with kStoppedResultsLine in the output pane.
    bool OnOpenDocument(const QString& path);
    // OnOpenDocument, and on success the document takes the path and its title.
    bool OpenDocumentFile(const QString& path);
    // Saves the document to `path`. A file that another open document holds (SetOpenElsewhere)
    // is refused first: kOpenInAnotherTab naming that document's tab, the path, and
    // kSaveUnderAnotherName. Then the target is checked, creating nothing: a path that names no
    // file a save could make (one of its folders is a file, a name too long, the target a folder
    // or not a regular file) shows "文件名无效。" with the path and the reason; a sound name
    // whose folder is missing or takes no file, or whose file may not be written (read-only, no
    // permission), shows the box of a failed save (kSaveFailed, the path, WriteFailureText with
    // the system's words, what is on the disk). Then the save core; an
    // exception outside it shows "保存文档失败。" with the path and the reason. On success the
    // undo history ends and the document is not modified, unless the calculation's results could
    // not be kept (the save core's "保存计算结果失败！"; LastSaveLeftResults says why): they are
    // still only in memory, so the document stays modified. On failure both stay as they were.
    bool OnSaveDocument(const QString& path);

    // Which other open document holds the file at `path`: the title of its tab, or empty when
    // none does. The frame answers for the documents it shows, so that one file never belongs to
    // two tabs; a document without an answer (tests, a document on its own) holds its files alone.
    using OpenElsewhere = std::function<QString(const QString& path)>;
    void SetOpenElsewhere(OpenElsewhere openElsewhere) { m_openElsewhere = std::move(openElsewhere); }
    // The first and last line of the box that refuses a save onto another tab's file (%1: that
    // tab's title); the path goes between them.
    static constexpr const char* kOpenInAnotherTab = "文件已在标签页“%1”中打开，不能保存到该文件。";
    static constexpr const char* kSaveUnderAnotherName = "请另存为其他文件名，或先关闭该标签页再保存。";

    // The save command: to the document's path, or, without one, where the person chooses.
    bool DoFileSave();
    // Saves to `path`, or when it is empty to a path the person chooses (cancel: false, nothing
    // saved). With `replace` the document takes the new path and title, only when the save
    // succeeded. The save-as command is DoSave(QString()).
    bool DoSave(const QString& path, bool replace = true);
    // Before the document closes: an unmodified document without a running calculation may
    // close. A modified one asks "是否保存对“%1”的更改？" with its path (its title while it has
    // none, "无标题" without either); while a calculation runs (CALC_RUNNING) the question is asked
    // whether or not the document is modified, since closing ends the run, and kRunningOnClose
    // comes first, on a line of its own. Yes saves where DoFileSave would and closes only when
    // the save succeeded; a path is asked for first, then `stopCalculation` (when given) ends the
    // run, then the save writes the run's final state. Cancelling the save dialog, No and Cancel
    // leave the run alone. No closes without saving, Cancel keeps the document open. A save that
    // keeps the section but not the results, because their write failed (a full disk, a quota, a
    // file-size limit, a write error), keeps the document open as a failed save does: the
    // results live only in memory, and another save (after space is freed, or elsewhere) may
    // keep them. Results that no save can keep (ResultsLeft::CannotFit) do not hold the close.
    // True when the document may close; `saved` (when given) tells whether Yes saved it. The
    // same as CloseAsAnswered(AskClose(), ...).
    bool SaveModified(const std::function<void()>& stopCalculation = {}, bool* saved = nullptr);
    // SaveModified in its two halves, for a close that asks several documents before it acts on
    // any. AskClose asks as SaveModified does (the question, and for Yes without a path the save
    // dialog) and changes nothing: Keep for Cancel or a cancelled save dialog, Close for No or a
    // document that asks nothing, Save with the path the save goes to for Yes.
    struct CloseAnswer {
        enum Kind { Keep, Close, Save };
        Kind kind = Close;
        QString target;  // Save: where to
    };
    CloseAnswer AskClose();
    // Acts on an answer: Save calls `stopCalculation` (when given), then saves to its target and
    // replaces the document's path with it; true for Close, and for Save when it saved the
    // document with its results or without results that no save can keep; `saved` (when given)
    // tells whether the section was saved. A save that left the results for a failed write says
    // so in its box, with kKeptOpenForResults after it, and returns false.
    bool CloseAsAnswered(const CloseAnswer& answer, const std::function<void()>& stopCalculation = {},
                         bool* saved = nullptr);
    static constexpr const char* kRunningOnClose = "计算正在进行，关闭将停止计算。";
    // The last line of the results box when the save of a close could not write the results:
    // the close does not go on.
    static constexpr const char* kKeptOpenForResults =
        "文档未关闭，计算结果仍只在内存中：请腾出磁盘空间后再保存，或另存为到其他位置。";

    // Why the last save kept the section without the results the document holds (None also
    // after a save that failed: the document's state is then as before it).
    enum class ResultsLeft {
        None,         // kept, or there were none to keep
        WriteFailed,  // their entry's write failed: another save may keep them
        CannotFit,    // beyond what the section's settings produce or the container holds
                      // (ResultXmlMisfit): no save of this document can keep them
    };
    ResultsLeft LastSaveLeftResults() const { return m_resultsLeft; }

    // The load (bLoad true) or save core. Load: the model XML through ReadModelXml, then the
    // section reader, then the results; false after its own message: "错误！较高版本文件" for a
    // newer version, one of the previous-version reader's (with the path on a second line), or
    // for any other refusal of the reader "打开文档失败。" with the path and the reader's reason;
    // the reader itself throws nothing. Save: "data.xml" and, in the done state, "result01.xml" in one container write;
    // false after kSaveFailed (the model entry or the container failed, nothing written) on four
    // lines: kSaveFailed, the path, why (WriteFailureText: the failure in Chinese, the
    // container's English reason in brackets) and what is on the disk: kEarlierFileKept when a
    // file is at the path (the save left it as it was), kNothingWritten when none is. Results that
    // cannot be kept (more than the section's settings produce, more than the container holds, or
    // an entry that failed to write) do not fail the save: the section is saved as not
    // calculated, and "保存计算结果失败！" says where and why, with kResultsNotSaved, on four lines
    // (the path, then WriteFailureText for a failed write or the bound passed). A
    // section the reader would refuse for its size (SectionXmlNodes above kMaxSectionXmlNodes) is
    // not written at all: false after kSectionTooLargeToSave, the file on disk as it was.
    virtual bool ReadWriteFile(const QString& path, bool bLoad);
    static constexpr const char* kResultsNotSaved = "剖面数据已保存（不含计算结果），重新打开后请重新计算。";
    static constexpr const char* kSaveFailed = "保存文件失败！代码I12";
    static constexpr const char* kEarlierFileKept = "磁盘上的文件未改动，仍为保存前的版本。";
    static constexpr const char* kNothingWritten = "未写入任何文件。";
    static constexpr const wchar_t* kSectionTooLargeToSave =
        L"保存文件失败！剖面数据过大（共%zu个XML节点，剖面最多%zu个），保存后将无法重新打开，请简化剖面后再保存。";

    // ---- path, title, modified flag ---------------------------------------------------------

    const QString& GetPathName() const { return m_pathName; }
    // Takes the absolute form of `path` and its file name as the title.
    void SetPathName(const QString& path);
    const QString& GetTitle() const { return m_title; }
    void SetTitle(const QString& title);
    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true);

    CUserPrompts& Prompts() { return *m_prompts; }
    // The reader of CAD copies for the pastes; its boxes go through Prompts().
    CCadImportHost& CadReader() { return *m_cadReader; }

    // ---- changing the section: the gate, the edit, undo and redo -----------------------------
    //
    // A calculation reads the section without a lock from its start until its last line is
    // written (CALC_RUNNING), so nothing may change the section meanwhile. MayChangeSection is
    // the one answer to that: Edit and LoadUndo refuse through it, and the commands that would
    // open a dialog or a menu first ask it.
    //
    // Undo works on whole data sets. Edit stores the snapshots of its mask (UndoDataMask) before
    // and after the change into the document's undo file and pushes the two records as one pair,
    // each with its role (model/CUndoRedo.h); undo and redo move them in pairs. The mask must
    // name every data set the change and the re-basing chain it runs can touch, since loading
    // re-bases nothing (the chains' masks are listed in model/CMySlide.h).
    //
    // The undo file is made by the first edit, exclusively, in the system temporary folder
    // ("kvn", random, ".tmp"), and stays open for the document's life; a successful save cuts it
    // to length 0 with both stacks emptied, and the document's destruction removes it. When it
    // cannot be made, editing goes on without history, silently.

    // False while a calculation runs.
    bool MayChangeSection() const;

    // How an edit, an undo or a redo ended, for its caller's refresh.
    enum class EditOutcome {
        Edited,   // the change ran to its end (an edit that changed nothing included)
        Refused,  // nothing changed, nothing was said: a calculation runs, or no history to step
        Failed,   // the change failed; a line in the output says so and what the section is
    };
    struct EditResult {
        EditOutcome outcome = EditOutcome::Refused;
        bool newLines = false;  // lines were appended to the output list: refresh it
        bool Edited() const { return outcome == EditOutcome::Edited; }
    };
    // What an edit does to the results of the last calculation.
    enum class EditResults {
        Drop,  // the results belong to other data now (MarkSectionChanged); every data edit
        Keep,  // the change is input the results were not calculated from: only modified
    };
    // The change of an edit: it changes the section, runs the re-basing chain it needs and puts
    // that chain's lines into the list it gets. It may throw; it may also append to the output
    // lines itself (an import reports so), which counts as new lines.
    using EditChange = std::function<void(CMySlide& slide, MessageList& lines)>;

    // One edit of the section, the only road for changing its data:
    //  1. refused while a calculation runs;
    //  2. the snapshots of `mask` stored past every record either stack holds (so an edit that
    //     fails keeps the redo stack);
    //  3. `change`; when it throws, the stored snapshots are loaded back, the stacks stay as they
    //     were, the lines of its list are dropped and kEditFailedLine is appended: Failed, the
    //     section as before (results and modified flag included). Without stored snapshots (no undo file), or when loading them
    //     fails, kEditNotRestoredLine is appended, the history ends and the section counts as
    //     changed (results dropped, modified): Failed;
    //  4. the snapshots of `mask` stored again. When they are the same bytes as before, the
    //     change changed nothing (a paste of an empty clipboard, an import refused): no undo
    //     step, and after its lines are appended the section, its results and the modified
    //     flag stay as they were: Edited, not `changed`. Otherwise the pair is pushed and the
    //     redo stack emptied;
    //  5. the change's lines appended, then the results dropped or kept as `results` says and the
    //     document modified: Edited and `changed`. Without stored snapshots nothing tells, and the
    //     edit counts as a change.
    // A snapshot that cannot be written (a write error, a full disk) ends the history: both
    // stacks emptied, kUndoWriteFailedLine appended, and the edit goes on (a failed "before"
    // store leaves the change without protection).
    EditResult Edit(int mask, const EditChange& change, EditResults results = EditResults::Drop);

    // Undo (bUndo true: the "before" record of the latest edit) or redo (false: the "after"
    // record of the latest undone edit). Refused while a calculation runs or without a record
    // to step to. The records move between the stacks even when nothing can be loaded, so undo
    // and redo stay paired. A record that loads restores its data sets exactly as stored, except
    // that the view keeps its current screen size, and ends like its edit: the results dropped
    // (MarkSectionChanged) or, for an edit that kept them, only the modified flag: Edited. A
    // record that cannot be read, or a pair whose roles do not match, changes no data set:
    // kUndoReadFailedLine is appended and both stacks are emptied: Failed.
    EditResult LoadUndo(bool bUndo);
    // Whether the undo and the redo command are offered (in both display states).
    bool CanUndo() const { return m_slide.m_undoRedo.CanUndo(); }
    bool CanRedo() const { return m_slide.m_undoRedo.CanRedo(); }
    // The undo file's path; empty until the first record.
    const std::string& UndoFilePath() const { return m_undoFile.GetFilePath(); }

    // What a change of the section's data ends with (Edit and LoadUndo call it): the results
    // no longer belong to it
    // (CALC_NONE), the input display state with the query display's slice information, chart and
    // selections off, and the modified flag. Otherwise the tree, the tables, the picture and the
    // exports would show results of other data.
    void MarkSectionChanged();
    // Slice information and the thrust chart off, no slice or anchor selected: the query
    // display as the input state leaves it, whether the user switches back or an edit ends the
    // results' validity.
    void ResetQueryDisplay();

    // ---- the data file for the other vendor's program (exchange/LizhengExport.h) -------------

    // The format's limits: `lines` gets the heading and one line per exceeded limit; true when
    // the section fits.
    bool CheckLizhengLimits(std::vector<std::wstring>& lines) const;
    // Writes the section's data file at `path` (replaced whole or not at all); `title` is the
    // chosen name without its folder and last extension (QFileInfo::completeBaseName,
    // LizhengFileTitle). The result says whether it was written, the error text to show when not
    // (kLizhengWriteFailed with the path, then on a line of its own why, WriteFailureText), and
    // the notices for the output list when it was. Changes nothing in the document.
    LizhengExportResult ExportLizheng(const QString& path, const QString& title) const;

    static constexpr const wchar_t* kUndoReadFailedLine = L">>错误：撤销数据读取失败！";
    static constexpr const wchar_t* kUndoWriteFailedLine = L">>错误：撤销数据保存失败，已清除撤销记录！";
    static constexpr const wchar_t* kEditFailedLine = L">>错误：修改失败，已恢复修改前的数据！";
    static constexpr const wchar_t* kEditNotRestoredLine = L">>错误：修改失败，数据可能不完整，请检查！";

    // ---- calculation report (exchange/CCalcReport.h) ---------------------------------------
    //
    // The report is read from the model and its results, with the time from m_reportClock; it
    // changes nothing in the document. Head, then rows, then the closing text
    // (CCalcReport::kClosingText). Head and rows are false, with nothing written, for a result
    // the report cannot be made from (not calculated, or lacking what its rows index), and false
    // when the archive fails.
    [[nodiscard]] bool WriteReportHead(CArchive& ar) const { return Report().WriteReportHead(ar); }
    [[nodiscard]] bool WriteReportBody(CArchive& ar) const { return Report().WriteReportBody(ar); }
    static void WriteUtf8(CArchive& ar, const std::wstring& text) { CCalcReport::WriteUtf8(ar, text); }
    static std::wstring EscapeXml(const std::wstring& text) { return CCalcReport::EscapeXml(text); }
    // The whole report at `path`, replacing a file there only once it is complete. Empty on
    // success, otherwise the message to show: CCalcReport::kIncompleteResult, or
    // CCalcReport::kWriteFailed with the path and, on a line of its own, why (WriteFailureText:
    // "写入失败：磁盘空间不足（…）"); the file at `path` is then as it was.
    QString WriteReportFile(const QString& path) const;
    CCalcReport::Clock m_reportClock = CCalcReport::SystemClock;  // the report's time; tests fix it

    CMySlide m_slide;      // the section model, results, undo stacks and output lines
    CBaseFunc m_baseFunc;  // geometry helpers of the report writers
    CGeoFunc m_geoFunc;
    // The previous-version reader beside the program; tests name a reader of their own.
    std::string m_prevReaderLibrary = kPrevReaderLibrary;

    // The output line of results that could not be read (the reader adds the low-version line).
    static constexpr const wchar_t* kResultsUnreadLine = L">>注意：未能读取计算结果，请重新计算。";
    // The line after it when the entry's XML was refused: the reason (XmlRefusalReason) follows.
    static constexpr const wchar_t* kResultsRefusedLine = L">>“result01.xml”未读取：";
    // The output line of results read whose search the user stopped (%.1f: how far it got, as
    // its stop line said).
    static constexpr const wchar_t* kStoppedResultsLine =
        L">>注意：本计算结果为用户中断的搜索（计算到%.1f%%）所得，非完整搜索的最危险滑面，请重新计算。";

Q_SIGNALS:
    void modifiedChanged(bool modified);
    void titleChanged(const QString& title);

protected:
    // The model's section of "data.xml", into a fresh tree, and the text of "result01.xml"
    // (analysis/ResultXml.h) into the entry's stream. Exceptions, or false, fail the entry being
    // written.
    virtual void WriteModelTree(ptree& tree);
    virtual bool WriteResultText(std::ostream& os);

private:
    CCalcReport Report() const { return CCalcReport(m_slide, m_reportClock); }
    // ReadWriteFile with every exception reported as `failure` with the path and the reason.
    bool GuardedReadWriteFile(const QString& path, bool bLoad, const QString& failure);
    bool LoadCore(const QString& path);
    bool SaveCore(const QString& path);
    // Reads "result01.xml" into the results block, within what the section read from "data.xml"
    // can have produced (ResultXmlLimitsFor); false when the entry, its XML or one of its lists
    // cannot be read or the entry goes beyond those bounds (ReadResultXml). When the refusal has
    // something to tell the user (a bound, the XML's reading), `why` says it; otherwise it stays
    // empty.
    bool ReadResults(const QByteArray& nativePath, std::stringstream& stream, std::wstring& why);
    // A save ended the undo history: the undo file is cut to length 0 and both stacks emptied.
    void EndUndoHistory();
    // The history is lost (a snapshot could not be written): both stacks emptied, the line said.
    void LoseUndoHistory();
    // The snapshots of `mask` stored from `start`; false (and nothing else) when the undo file
    // cannot be made or the write fails.
    bool StoreSnapshots(int mask, uint64_t start, uint64_t& end);
    // The snapshots of `r` loaded, the view keeping its screen size; false when they cannot be
    // read (nothing changed then).
    bool LoadSnapshots(const UndoRecord& r);
    // True when the two records' stored bytes are the same; false when they differ or cannot
    // be read.
    bool SameSnapshots(const UndoRecord& a, const UndoRecord& b);
    // The title, or "无标题" for a document that has none.
    QString TitleOrUntitled() const;
    // The save dialog for a document without a path, proposing its path or its title with
    // ".kvan"; empty when the person cancelled.
    QString AskSaveTarget() const;
    // "打开文档失败。" and the like, with the path and why.
    void ReportFileFailure(const QString& what, const QString& path, const QString& reason);
    // The box of a save that wrote nothing: kSaveFailed, the path, why (WriteFailureText of `err`
    // with `detail`) and what is on the disk (kEarlierFileKept or kNothingWritten).
    void ReportSaveFailed(const QString& path, int err, const QString& detail);

    CArchiveFile m_undoFile;  // not open until the first edit; removed with the document
    std::unique_ptr<CUserPrompts> m_ownPrompts;
    CUserPrompts* m_prompts = nullptr;
    std::unique_ptr<CCadImportHost> m_cadReader;  // its boxes through m_prompts
    QString m_pathName;  // absolute; empty until opened from or saved to a file
    QString m_title;
    bool m_modified = false;
    ResultsLeft m_resultsLeft = ResultsLeft::None;  // by the last save
    bool m_savingToClose = false;  // the save of a close answered Yes is under way
    OpenElsewhere m_openElsewhere;  // empty: no other document to ask about
};
