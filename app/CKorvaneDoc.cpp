#include "app/CKorvaneDoc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include <boost/property_tree/xml_parser.hpp>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <ostream>
#include <system_error>
#include <vector>

#include "analysis/ResultKeys.h"
#include "analysis/ResultXml.h"
#include "app/CCadImportHost.h"
#include "app/CDialogPrompts.h"
#include "app/ReadableFile.h"
#include "app/WriteFailureText.h"
#include "model/SectionReader.h"
#include "model/SectionSize.h"
#include "platform/Text.h"
#include "xfio/xfio.h"

namespace {

const char kResultEntry[] = "result01.xml";

QString SystemError(int err) { return QString::fromStdString(std::generic_category().message(err)); }

// Both entries: one tab per level, declared encoding "utf-8".
bool WriteXmlText(std::ostream& os, const ptree& tree) {
    boost::property_tree::write_xml(os, tree,
                                    boost::property_tree::xml_writer_make_settings<std::string>('\t', 1, "utf-8"));
    return static_cast<bool>(os);
}

std::string LocalTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[128] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d/%H:%M:%S", &local);
    return text;
}

// Errors that say the path itself names no file a save could make: one of its folders is a file,
// a name is too long, links loop. Any other error is the disk's or the folder's, under a sound name.
bool NamesNoFile(int err) { return err == ENOTDIR || err == ENAMETOOLONG || err == ELOOP || err == EINVAL; }

// Why a save to `path` cannot go ahead, found without creating or changing anything (a check by
// opening the target would leave an empty file behind a save that then fails).
struct SaveTargetCheck {
    enum Kind {
        Ok,
        InvalidName,  // the path names nothing a save could write: `reason` says why
        CannotWrite,  // a sound name the folder or the file will not take: `err` is the errno
    };
    Kind kind = Ok;
    QString reason;
    int err = 0;
};

SaveTargetCheck CheckSaveTarget(const QString& path) {
    const auto refused = [](int err) {
        return NamesNoFile(err) ? SaveTargetCheck{SaveTargetCheck::InvalidName, SystemError(err), 0}
                                : SaveTargetCheck{SaveTargetCheck::CannotWrite, QString(), err};
    };
    const QFileInfo info(path);
    if (path.isEmpty() || info.fileName().isEmpty()) return {SaveTargetCheck::InvalidName, SystemError(ENOENT), 0};
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    struct stat st {};
    if (::stat(folder.constData(), &st) != 0) return refused(errno);  // ENOENT: the folder is not there
    if (!S_ISDIR(st.st_mode)) return refused(ENOTDIR);
    if (::access(folder.constData(), W_OK | X_OK) != 0) return refused(errno);  // EACCES, EROFS
    if (::stat(target.constData(), &st) != 0) return errno == ENOENT ? SaveTargetCheck{} : refused(errno);
    if (QString reason = NotRegularFileReason(st.st_mode); !reason.isEmpty())
        return {SaveTargetCheck::InvalidName, reason, 0};
    if (::access(target.constData(), W_OK) != 0) return refused(errno);  // a read-only file
    return {};
}

}  // namespace

CKorvaneDoc::CKorvaneDoc(CUserPrompts* prompts, QObject* parent) : QObject(parent) {
    if (!prompts) {
        m_ownPrompts = std::make_unique<CDialogPrompts>();
        prompts = m_ownPrompts.get();
    }
    m_prompts = prompts;
    m_cadReader = std::make_unique<CCadImportHost>(*m_prompts);
}

// The undo file goes with its member, which removes it.
CKorvaneDoc::~CKorvaneDoc() = default;

bool CKorvaneDoc::OnNewDocument() {
    m_pathName.clear();
    SetModifiedFlag(false);
    return true;
}

bool CKorvaneDoc::OnOpenDocument(const QString& path) {
    if (const QString reason = UnreadableFileReason(path); !reason.isEmpty()) {
        ReportFileFailure(QStringLiteral("打开文档失败。"), path, reason);
        return false;
    }
    if (!GuardedReadWriteFile(path, true, QStringLiteral("打开文档失败。"))) return false;
    SetModifiedFlag(false);
    return true;
}

bool CKorvaneDoc::OpenDocumentFile(const QString& path) {
    if (!OnOpenDocument(path)) return false;
    SetPathName(path);
    return true;
}

bool CKorvaneDoc::OnSaveDocument(const QString& path) {
    // One file, one tab: saved over the file of another tab, both tabs would bear its name, and
    // the next save of either would take the other's work off the disk without a question.
    if (m_openElsewhere) {
        if (const QString tab = m_openElsewhere(path); !tab.isEmpty()) {
            m_prompts->ShowMessage(QStringList{QString::fromUtf8(kOpenInAnotherTab).arg(tab), path,
                                               QString::fromUtf8(kSaveUnderAnotherName)}
                                       .join(QLatin1Char('\n')));
            return false;
        }
    }
    const SaveTargetCheck check = CheckSaveTarget(path);
    if (check.kind == SaveTargetCheck::InvalidName) {
        ReportFileFailure(QStringLiteral("文件名无效。"), path, check.reason);
        return false;
    }
    if (check.kind == SaveTargetCheck::CannotWrite) {
        // Nothing is wrong with the name: the folder or the disk refuses, as a failed write does.
        ReportSaveFailed(path, check.err, SystemError(check.err));
        return false;
    }
    m_resultsLeft = ResultsLeft::None;
    if (!GuardedReadWriteFile(path, false, QStringLiteral("保存文档失败。"))) return false;
    // The section on disk is the section in memory: the history ends at it as after any save.
    // Results the file does not hold live only in memory, so the document stays changed: the
    // tab shows it and closing asks, until a save keeps them too.
    EndUndoHistory();
    SetModifiedFlag(m_resultsLeft != ResultsLeft::None);
    return true;
}

bool CKorvaneDoc::DoFileSave() { return DoSave(m_pathName); }

bool CKorvaneDoc::DoSave(const QString& path, bool replace) {
    const QString target = path.isEmpty() ? AskSaveTarget() : path;
    if (target.isEmpty()) return false;
    if (!OnSaveDocument(target)) return false;
    if (replace) SetPathName(target);
    return true;
}

QString CKorvaneDoc::AskSaveTarget() const {
    QString proposed = m_pathName;
    if (proposed.isEmpty()) {
        proposed = TitleOrUntitled();
        if (QFileInfo(proposed).suffix().isEmpty()) proposed += QStringLiteral(".kvan");
    }
    return m_prompts->AskSavePath(proposed);
}

bool CKorvaneDoc::SaveModified(const std::function<void()>& stopCalculation, bool* saved) {
    return CloseAsAnswered(AskClose(), stopCalculation, saved);
}

CKorvaneDoc::CloseAnswer CKorvaneDoc::AskClose() {
    const bool running = !MayChangeSection();
    if (!m_modified && !running) return {CloseAnswer::Close, QString()};
    const QString name = m_pathName.isEmpty() ? TitleOrUntitled() : m_pathName;
    QString question = QStringLiteral("是否保存对“%1”的更改？").arg(name);
    if (running) question.prepend(QString::fromUtf8(kRunningOnClose) + QLatin1Char('\n'));
    switch (m_prompts->AskYesNoCancel(question)) {
        case CUserPrompts::Yes: {
            // The path now: a person who cancels the save dialog keeps the run going.
            const QString target = m_pathName.isEmpty() ? AskSaveTarget() : m_pathName;
            if (target.isEmpty()) return {CloseAnswer::Keep, QString()};
            return {CloseAnswer::Save, target};
        }
        case CUserPrompts::No: return {CloseAnswer::Close, QString()};
        case CUserPrompts::Cancel: break;
    }
    return {CloseAnswer::Keep, QString()};
}

bool CKorvaneDoc::CloseAsAnswered(const CloseAnswer& answer, const std::function<void()>& stopCalculation,
                                  bool* saved) {
    if (saved) *saved = false;
    if (answer.kind != CloseAnswer::Save) return answer.kind == CloseAnswer::Close;
    // The run ends first, so the file holds a final state and not a snapshot of a search half done.
    if (stopCalculation) stopCalculation();
    m_savingToClose = true;
    const bool ok = DoSave(answer.target);
    m_savingToClose = false;
    if (!ok) return false;
    if (saved) *saved = true;
    // Results a write could not keep exist only in memory: closing now would lose them, where
    // freeing space or another folder may keep them.
    return m_resultsLeft != ResultsLeft::WriteFailed;
}

bool CKorvaneDoc::ReadWriteFile(const QString& path, bool bLoad) {
    return bLoad ? LoadCore(path) : SaveCore(path);
}

bool CKorvaneDoc::GuardedReadWriteFile(const QString& path, bool bLoad, const QString& failure) {
    try {
        return ReadWriteFile(path, bLoad);
    } catch (const std::bad_alloc& e) {
        // What a read could not find memory for is too large to read; the reader refuses most
        // such sections itself, with the same words.
        ReportFileFailure(failure, path,
                          bLoad ? QString::fromWCharArray(kSectionOutOfMemoryText) : QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        ReportFileFailure(failure, path, QString::fromUtf8(e.what()));
    } catch (...) {
        ReportFileFailure(failure, path, QString());
    }
    return false;
}

QString CKorvaneDoc::TitleOrUntitled() const {
    return m_title.isEmpty() ? QStringLiteral("无标题") : m_title;
}

void CKorvaneDoc::SetPathName(const QString& path) {
    const QFileInfo info(path);
    m_pathName = info.absoluteFilePath();
    SetTitle(info.fileName());
}

void CKorvaneDoc::SetTitle(const QString& title) {
    if (title == m_title) return;
    m_title = title;
    Q_EMIT titleChanged(m_title);
}

void CKorvaneDoc::SetModifiedFlag(bool modified) {
    if (modified == m_modified) return;
    m_modified = modified;
    Q_EMIT modifiedChanged(m_modified);
}

void CKorvaneDoc::WriteModelTree(ptree& tree) { m_slide.ReadWriteXml(tree, false); }

bool CKorvaneDoc::WriteResultText(std::ostream& os) { return WriteResultXml(os, m_slide.m_result); }

bool CKorvaneDoc::LoadCore(const QString& path) {
    std::stringstream stream;
    const PrevReaderTexts texts = PrevReaderTexts::ForOpen().WithPath(path);
    if (!ReadModelXml(path, stream, texts, *m_prompts, m_prevReaderLibrary)) return false;
    stream.seekg(0);
    const SectionReadResult read = ReadSectionXml(stream, m_slide);
    // The reader's reason is the runner's English; the window words it in Chinese.
    if (read.refusal == SectionRefusal::NewerVersion) {
        m_prompts->ShowMessage(QString::fromStdWString(SectionRefusalText(read)));
        return false;
    }
    if (!read.Ok()) {
        ReportFileFailure(QStringLiteral("打开文档失败。"), path, QString::fromStdWString(SectionRefusalText(read)));
        return false;
    }
    if (m_slide.m_result.Status.load() != CALC_DONE) return true;

    std::wstring why;
    if (ReadResults(QFile::encodeName(path), stream, why) &&
        RenumberResultKeys(m_slide.m_result, m_slide.m_anchor.renumbered, why)) {
        m_slide.m_result.Status = CALC_DONE;  // the model's header decides, not the results' copy
        if (const std::optional<double> stoppedAt = m_slide.m_result.stoppedAt)
            m_slide.m_messages.Append(Format(kStoppedResultsLine, *stoppedAt));
        return true;
    }
    m_slide.m_result.Reset();
    m_slide.m_result.Status = CALC_NONE;
    m_slide.m_displayState = DISP_CALC;
    m_slide.m_messages.Append(kResultsUnreadLine);
    if (!why.empty()) m_slide.m_messages.Append(kResultsRefusedLine + why);
    return true;
}

bool CKorvaneDoc::ReadResults(const QByteArray& nativePath, std::stringstream& stream, std::wstring& why) {
    // The model's text has been read: its memory goes before the results come in.
    stream.str(std::string());
    stream.clear();
    const std::string file = nativePath.toStdString();
    std::string text;
    xfio::EntryRefusal refused = xfio::EntryRefusal::None;
    std::uint64_t declared = 0;
    // The entry's size first, from the container's directory (a limit of nothing unpacks
    // nothing): the section's bound need be counted only as far as a text of that size reaches.
    xfio::ReadFileEntryUpTo(file, kResultEntry, text, 0, refused, declared);
    // No more than the section's own settings can have left: what a run of its search, its
    // slices and anchors writes (analysis/ResultXml.h), never a fixed figure.
    const ResultXmlLimits limits = ResultXmlLimitsFor(m_slide, xfio::kMaxEntrySize, declared);
    text.clear();
    refused = xfio::EntryRefusal::None;
    declared = 0;
    if (!xfio::ReadFileEntryUpTo(file, kResultEntry, text, limits.bytes, refused, declared)) {
        if (refused == xfio::EntryRefusal::TooLarge) why = ResultXmlTooLarge(declared, limits);
        if (refused == xfio::EntryRefusal::OutOfMemory) why = kResultsTooLargeToRead;
        return false;
    }
    const ResultXmlRead read = ReadResultXml(text, limits, m_slide.m_result);
    why = read.why;
    return read.ok;
}

bool CKorvaneDoc::SaveCore(const QString& path) {
    // Results of a run still going are not results: the file says "not calculated".
    int calculateState = m_slide.m_result.Status.load();
    if (calculateState == CALC_RUNNING) calculateState = CALC_NONE;
    const int displayState = m_slide.m_displayState;

    // What the reader would refuse is not written. The pastes and imports refuse what would grow a
    // section past the bound; this holds whatever road a section took, and the document stays
    // open to be made smaller.
    if (const std::size_t nodes = SectionXmlNodes(m_slide); nodes > kMaxSectionXmlNodes) {
        m_prompts->ShowMessage(QString::fromStdWString(Format(kSectionTooLargeToSave, nodes, kMaxSectionXmlNodes)));
        return false;
    }

    // Results are kept only when they reopen whole: within what the section's settings can
    // produce and what the container holds. Otherwise the section is saved without them.
    std::wstring unkept;
    ResultsLeft left = ResultsLeft::None;
    if (calculateState == CALC_DONE) {
        // Measured as the open will measure the text: the bound counted as far as its size needs.
        const ResultXmlSize size = MeasureResultXml(m_slide.m_result);
        unkept = ResultXmlMisfit(size, ResultXmlLimitsFor(m_slide, xfio::kMaxEntrySize, size.bytes));
    }
    if (!unkept.empty()) left = ResultsLeft::CannotFit;

    const auto save = [&](bool withResults) {
        // Saved without its results, the section is as an open finds it when they cannot be read.
        const int calculated = withResults || calculateState != CALC_DONE ? calculateState : CALC_NONE;
        const int displayed = withResults || calculateState != CALC_DONE ? displayState : DISP_CALC;
        std::vector<xfio::SaveEntry> entries;
        entries.push_back({kSectionDataEntry, [&](std::ostream& os) {
                               // The header first, so fileVer is the root's attribute and Status its
                               // first child.
                               ptree tree;
                               tree.put(kSectionFileVerPath, kSectionFileVersion);
                               tree.put(kSectionDisplayStatusPath, displayed);
                               tree.put(kSectionCalculateStatusPath, calculated);
                               tree.put(kSectionSaveTimePath, LocalTimeNow());
                               WriteModelTree(tree);
                               return WriteXmlText(os, tree);
                           }});
        if (withResults) entries.push_back({kResultEntry, [&](std::ostream& os) { return WriteResultText(os); }});
        return xfio::SaveFileEntries(QFile::encodeName(path).toStdString(), entries);
    };

    const bool withResults = calculateState == CALC_DONE && unkept.empty();
    xfio::SaveResult saved = save(withResults);
    if (withResults && !saved.ok && saved.failedEntry == 1) {
        // The results entry alone failed: the section is not lost for its sake.
        unkept = WriteFailureText(saved.errorNumber, QString::fromUtf8(saved.reason)).toStdWString();
        left = ResultsLeft::WriteFailed;
        saved = save(false);
    }
    if (!saved.ok) {
        ReportSaveFailed(path, saved.errorNumber, QString::fromUtf8(saved.reason));
        return false;
    }
    if (left != ResultsLeft::None) {
        m_resultsLeft = left;
        QStringList lines{QStringLiteral("保存计算结果失败！"), path, QString::fromStdWString(unkept),
                          QString::fromUtf8(kResultsNotSaved)};
        if (m_savingToClose && left == ResultsLeft::WriteFailed) lines << QString::fromUtf8(kKeptOpenForResults);
        m_prompts->ShowMessage(lines.join(QLatin1Char('\n')));
    }
    return true;
}

void CKorvaneDoc::EndUndoHistory() {
    m_slide.m_undoRedo.Clear();
    if (!m_undoFile.IsOpen()) return;
    // By path: the file is the document's own, made exclusively in the temporary folder. A
    // failure ends the history all the same; the next records are written from position 0.
    std::error_code ec;
    std::filesystem::resize_file(m_undoFile.GetFilePath(), 0, ec);
}

// ---- the gate, the edit, undo and redo --------------------------------------------------------

bool CKorvaneDoc::MayChangeSection() const { return m_slide.m_result.Status.load() != CALC_RUNNING; }

void CKorvaneDoc::LoseUndoHistory() {
    // The file past the failed record is undefined, and a lone record would pair every later
    // undo with the wrong snapshots: the history ends here.
    m_slide.m_undoRedo.Clear();
    m_slide.m_messages.Append(kUndoWriteFailedLine);
}

bool CKorvaneDoc::StoreSnapshots(int mask, uint64_t start, uint64_t& end) {
    if (!m_undoFile.IsOpen() && !m_undoFile.CreateTemporary("kvn", ".tmp")) return false;
    try {
        end = m_slide.ReadWriteUndo(m_undoFile, mask, start, false);
        return true;
    } catch (const std::exception&) {
        return false;  // a write error, a file-size limit
    }
}

bool CKorvaneDoc::LoadSnapshots(const UndoRecord& r) {
    if (!m_undoFile.IsOpen()) return false;
    // The stored screen size is the one of the window at the time; the view's is current.
    const CConvert::ScreenSize screen = m_slide.m_convert.Screen;
    try {
        m_slide.ReadWriteUndo(m_undoFile, r.mask, r.start, true);  // all or nothing
    } catch (const std::exception&) {
        return false;
    }
    m_slide.m_convert.Screen = screen;
    return true;
}

bool CKorvaneDoc::SameSnapshots(const UndoRecord& a, const UndoRecord& b) {
    if (a.end - a.start != b.end - b.start) return false;
    constexpr size_t kChunk = 64 * 1024;
    std::vector<char> x(kChunk), y(kChunk);
    try {
        for (uint64_t done = 0, length = a.end - a.start; done < length;) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(kChunk, length - done));
            m_undoFile.Seek(a.start + done);
            if (m_undoFile.Read(x.data(), n) != n) return false;
            m_undoFile.Seek(b.start + done);
            if (m_undoFile.Read(y.data(), n) != n) return false;
            if (std::memcmp(x.data(), y.data(), n) != 0) return false;
            done += n;
        }
    } catch (const std::exception&) {
        return false;  // unreadable: taken as changed, the edit recorded as any other
    }
    return true;
}

CKorvaneDoc::EditResult CKorvaneDoc::Edit(int mask, const EditChange& change, EditResults results) {
    EditResult out;
    if (!MayChangeSection()) return out;
    CUndoRedo& stacks = m_slide.m_undoRedo;
    const size_t linesBefore = m_slide.m_messages.Size();

    // Past every record, the undone ones included: they must survive a change that fails.
    UndoRecord before{mask, stacks.FreeStart(), 0};
    const bool fileReady = m_undoFile.IsOpen() || m_undoFile.CreateTemporary("kvn", ".tmp");
    bool protectedChange = fileReady && StoreSnapshots(mask, before.start, before.end);
    if (fileReady && !protectedChange) LoseUndoHistory();

    MessageList lines;
    bool failed = false;
    try {
        change(m_slide, lines);
    } catch (...) {
        failed = true;  // a map lookup in a chain, an allocation: the section is half-changed
    }
    if (failed) {
        out.outcome = EditOutcome::Failed;
        out.newLines = true;
        if (protectedChange && LoadSnapshots(before)) {
            m_slide.m_messages.Append(kEditFailedLine);
            return out;
        }
        // Nothing to go back to: the section may hold part of the change, its history no
        // longer leads here, and its results cannot be trusted.
        stacks.Clear();
        m_slide.m_messages.Append(kEditNotRestoredLine);
        MarkSectionChanged();
        return out;
    }

    // Without the "before" snapshots nothing tells what the change did: it counts as a change.
    bool changed = true;
    if (protectedChange) {
        UndoRecord after{mask, before.end, 0};
        if (!StoreSnapshots(mask, after.start, after.end)) {
            LoseUndoHistory();
        } else if (SameSnapshots(before, after)) {
            // A paste of nothing, an import refused: no step to undo, and the results and the
            // saved state still belong to the section. The bytes stored lie past every record
            // and are overwritten by the next edit.
            changed = false;
        } else {
            before.keepResults = after.keepResults = results == EditResults::Keep;
            stacks.PushEdit(before, after);
        }
    }
    m_slide.m_messages.Append(lines);
    if (!changed) {
        // Left as it was.
    } else if (results == EditResults::Drop) {
        MarkSectionChanged();
    } else {
        SetModifiedFlag(true);
    }
    out.outcome = EditOutcome::Edited;
    out.newLines = m_slide.m_messages.Size() != linesBefore;
    return out;
}

CKorvaneDoc::EditResult CKorvaneDoc::LoadUndo(bool bUndo) {
    EditResult out;
    CUndoRedo& stacks = m_slide.m_undoRedo;
    if (!MayChangeSection() || !(bUndo ? stacks.CanUndo() : stacks.CanRedo())) return out;
    UndoRecord r;
    UndoRecord partner;  // the other record of the pair
    if (bUndo) {
        r = stacks.StepUndo();  // the edit's "after" goes to the redo stack; r is its "before"
        stacks.StepUndo();
        partner = stacks.RedoStack().size() >= 2 ? stacks.RedoStack().end()[-2] : UndoRecord{};
    } else {
        stacks.StepRedo();
        r = stacks.StepRedo();  // the edit's "after"
        partner = stacks.UndoStack().size() >= 2 ? stacks.UndoStack().end()[-2] : UndoRecord{};
    }
    const UndoRole wanted = bUndo ? UndoRole::Before : UndoRole::After;
    const UndoRole other = bUndo ? UndoRole::After : UndoRole::Before;
    out.outcome = EditOutcome::Failed;
    out.newLines = true;
    if (r.role != wanted || partner.role != other || !LoadSnapshots(r)) {
        // No data set changed. The stacks no longer describe the file: emptied, or the next
        // undo would load snapshots of another record.
        m_slide.m_messages.Append(kUndoReadFailedLine);
        stacks.Clear();
        return out;
    }
    out.outcome = EditOutcome::Edited;
    out.newLines = false;
    if (r.keepResults) SetModifiedFlag(true);
    else MarkSectionChanged();
    return out;
}

void CKorvaneDoc::MarkSectionChanged() {
    m_slide.m_result.Status = CALC_NONE;
    m_slide.m_displayState = DISP_CALC;
    ResetQueryDisplay();
    SetModifiedFlag(true);
}

void CKorvaneDoc::ResetQueryDisplay() {
    CResultData& r = m_slide.m_result;
    r.showSliceInfo = false;
    r.showChart = false;
    r.selSlice = -1;
    r.selAnchor = -1;
}

void CKorvaneDoc::ReportSaveFailed(const QString& path, int err, const QString& detail) {
    // Nothing of a failed save reaches the path (the container replaces a file only once
    // complete): whatever is there now was there before.
    const bool fileThere = QFileInfo::exists(path);
    m_prompts->ShowMessage(QStringList{QString::fromUtf8(kSaveFailed), path, WriteFailureText(err, detail),
                                       QString::fromUtf8(fileThere ? kEarlierFileKept : kNothingWritten)}
                               .join(QLatin1Char('\n')));
}

void CKorvaneDoc::ReportFileFailure(const QString& what, const QString& path, const QString& reason) {
    QString text = what + QLatin1Char('\n') + path;
    if (!reason.isEmpty()) text += QLatin1Char('\n') + reason;
    m_prompts->ShowMessage(text);
}

bool CKorvaneDoc::CheckLizhengLimits(std::vector<std::wstring>& lines) const {
    return ::CheckLizhengLimits(m_slide, lines);
}

LizhengExportResult CKorvaneDoc::ExportLizheng(const QString& path, const QString& title) const {
    LizhengExportResult result =
        ::ExportLizheng(m_slide, std::filesystem::path(QFile::encodeName(path).toStdString()), title.toStdWString());
    if (!result.written)
        result.error += L'\n' + WriteFailureText(result.why.errorNumber, QString::fromStdString(result.why.detail))
                                    .toStdWString();
    return result;
}

QString CKorvaneDoc::WriteReportFile(const QString& path) const {
    ExportWriteError why;
    const std::wstring failure =
        Report().WriteReportFile(std::filesystem::path(QFile::encodeName(path).toStdString()), &why);
    if (failure.empty()) return {};
    if (failure == CCalcReport::kIncompleteResult) return QString::fromWCharArray(CCalcReport::kIncompleteResult);
    // The path as the person chose it, whatever bytes the file system holds it in.
    return QString::fromStdWString(Format(CCalcReport::kWriteFailed, path.toStdWString().c_str())) +
           QLatin1Char('\n') + WriteFailureText(why.errorNumber, QString::fromStdString(why.detail));
}
