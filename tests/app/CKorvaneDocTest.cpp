// The section document: saves read back by the unzip tool, opens of containers made entry by
// entry (versions, states, damaged results), the previous-version reader through stand-in
// libraries, failed saves that leave the disk as it was, the close prompt, and the packed
// sample sections.
#include "app/CKorvaneDoc.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cerrno>
#include <system_error>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "analysis/CCalcRun.h"
#include "analysis/ResultXml.h"
#include "app/ModelXmlReader.h"
#include "model/SectionReader.h"
#include "model/SectionSize.h"
#include "platform/Text.h"
#include "tests/FileTestSupport.h"
#include "tests/OldDocumentText.h"
#include "tests/ScopedFileSizeLimit.h"
#include "tests/SectionRefusalCases.h"
#include "tests/TempFolder.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DocTestSupport.h"
#include "tests/xfio/XfioTestSupport.h"

namespace fs = std::filesystem;

namespace {

// A file name beside the test program that no library has.
const char kNoReader[] = "libkorvane_no_such_reader.so";

// The system's text for an error number, in the locale the program runs in.
std::string SystemText(int err) { return std::generic_category().message(err); }

QString Report(const char* what, const fs::path& path, const std::string& reason) {
    return QString::fromUtf8(what) + "\n" + QPath(path) + "\n" + QString::fromStdString(reason);
}

// The box of a save that wrote nothing: the path, why, and whether the file there is still the
// earlier one or none was written.
QString SaveFailedBox(const fs::path& path, const QString& why, bool earlierFile) {
    return QStringList{QStringLiteral("保存文件失败！代码I12"), QPath(path), why,
                       earlierFile ? QStringLiteral("磁盘上的文件未改动，仍为保存前的版本。")
                                   : QStringLiteral("未写入任何文件。")}
        .join('\n');
}

// A document whose results writer, or model writer, throws: the save fails in that entry. Or
// whose whole save core throws, as a failure outside the entries would.
class ThrowingDoc : public CKorvaneDoc {
public:
    using CKorvaneDoc::CKorvaneDoc;
    bool throwInModel = false;
    bool throwInResults = false;
    bool throwInSave = false;

    bool ReadWriteFile(const QString& path, bool bLoad) override {
        if (throwInSave && !bLoad) throw std::runtime_error("save core fault");
        return CKorvaneDoc::ReadWriteFile(path, bLoad);
    }

protected:
    void WriteModelTree(ptree& tree) override {
        CKorvaneDoc::WriteModelTree(tree);
        if (throwInModel) throw std::runtime_error("model writer fault");
    }
    bool WriteResultText(std::ostream& os) override {
        if (!throwInResults) return CKorvaneDoc::WriteResultText(os);
        os << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Result>\n";  // part of it written
        throw std::runtime_error("results writer fault");
    }
};

class DocTest : public ::testing::Test {
protected:
    // Opens `file` into a new document with the test's prompts.
    std::unique_ptr<CKorvaneDoc> Open(const fs::path& file, const std::string& reader = kNoReader) {
        auto doc = std::make_unique<CKorvaneDoc>(&prompts_);
        doc->m_prevReaderLibrary = reader;
        opened_ = doc->OpenDocumentFile(QPath(file));
        return doc;
    }

    // The model text of the small section searched over a grid, as a fresh document of it would
    // write it.
    std::string SmallSectionModelText() {
        CMySlide s;
        FillSmallSection(s);
        SearchOverAGrid(s);
        return ModelText(s);
    }

    TempFolder dir_;
    RecordingPrompts prompts_;
    bool opened_ = false;
};

std::time_t ParseSaveTime(const std::string& text) {
    std::tm tm{};
    std::istringstream in(text);
    in >> std::get_time(&tm, "%Y-%m-%d/%H:%M:%S");
    if (in.fail()) return -1;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

}  // namespace

// ---- saving ---------------------------------------------------------------------------------

// A section never calculated: one entry, the header as the first thing in the root, tabs, the
// save time in local time, and the same section back when opened.
TEST_F(DocTest, SaveOfANewSectionWritesOnlyTheModelWithItsHeader) {
    CKorvaneDoc doc(&prompts_);
    FillSmallSection(doc.m_slide);
    doc.SetModifiedFlag();
    const fs::path file = dir_ / "slope.kvan";

    const std::time_t before = std::time(nullptr);
    ASSERT_TRUE(doc.OnSaveDocument(QPath(file)));
    const std::time_t after = std::time(nullptr);
    EXPECT_TRUE(prompts_.messages.isEmpty()) << prompts_.messages.join("|").toStdString();
    EXPECT_FALSE(doc.IsModified());

    EXPECT_EQ(UnzipTest(file), 0);
    EXPECT_EQ(UnzipNames(file), "data.xml\n");
    const std::string xml = UnzipEntry(file, "data.xml");
    const std::regex head(
        "<\\?xml version=\"1.0\" encoding=\"utf-8\"\\?>\n"
        "<Korvane fileVer=\"33\">\n"
        "\t<Status displayStatus=\"2001\" calculateStatus=\"1011\" saveTime=\"([0-9/:-]+)\"/>\n"
        "\t<Setting>\n"
        "\t\t<Name>测试边坡</Name>\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(xml, m, head, std::regex_constants::match_continuous)) << xml.substr(0, 400);
    const std::string saveTime = m[1];
    EXPECT_TRUE(std::regex_match(saveTime, std::regex("\\d{4}-\\d{2}-\\d{2}/\\d{2}:\\d{2}:\\d{2}"))) << saveTime;
    const std::time_t saved = ParseSaveTime(saveTime);
    EXPECT_GE(saved, before - 1);  // whole seconds
    EXPECT_LE(saved, after + 1);

    auto back = Open(file);
    ASSERT_TRUE(opened_);
    EXPECT_EQ(ModelText(back->m_slide), ModelText(doc.m_slide));
    EXPECT_EQ(back->m_slide.m_messages.Copy(), MessageList{CMySlide::kWelcomeLine});
    EXPECT_EQ(back->m_slide.m_displayState, DISP_CALC);
    EXPECT_EQ(back->m_slide.m_result.Status, CALC_NONE);
    EXPECT_FALSE(back->IsModified());
    EXPECT_EQ(back->GetTitle(), QStringLiteral("slope.kvan"));
    EXPECT_EQ(back->GetPathName(), QPath(file));
    EXPECT_TRUE(prompts_.messages.isEmpty());
}

// Saved in the query state after a calculation: both entries, and the document reopens in the
// query state with the same results.
TEST_F(DocTest, QueryStateWithResultsReopensSo) {
    CKorvaneDoc doc(&prompts_);
    FillSmallSection(doc.m_slide);
    SearchOverAGrid(doc.m_slide);
    FillFinishedRun(doc.m_slide.m_result);
    doc.m_slide.m_displayState = DISP_QUERY;
    const fs::path file = dir_ / "queried.kvan";
    ASSERT_TRUE(doc.OnSaveDocument(QPath(file)));

    EXPECT_EQ(UnzipTest(file), 0);
    EXPECT_EQ(UnzipNames(file), "data.xml\nresult01.xml\n");
    EXPECT_NE(UnzipEntry(file, "data.xml").find("<Status displayStatus=\"2002\" calculateStatus=\"1013\""),
              std::string::npos);
    const std::string results = UnzipEntry(file, "result01.xml");
    EXPECT_EQ(results.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Result>\n\t<Info>\n\t\t<", 0), 0u)
        << results.substr(0, 200);

    auto back = Open(file);
    ASSERT_TRUE(opened_);
    EXPECT_EQ(back->m_slide.m_displayState, DISP_QUERY);
    EXPECT_EQ(back->m_slide.m_result.Status, CALC_DONE);
    EXPECT_EQ(back->m_slide.m_result.GetCritical(), 1);
    ASSERT_EQ(back->m_slide.m_result.scanArcs.size(), 2u);
    EXPECT_EQ(back->m_slide.m_result.scanArcs[1].Fs, 1.125);
    EXPECT_EQ(ResultText(back->m_slide.m_result), ResultText(doc.m_slide.m_result));
    EXPECT_EQ(ModelText(back->m_slide), ModelText(doc.m_slide));
    EXPECT_TRUE(prompts_.messages.isEmpty());
}

// A save while a calculation runs keeps the model and says "not calculated": the results of an
// unfinished run are not stored, and no reopened file can claim a run nobody ends.
TEST_F(DocTest, SaveDuringARunStoresTheModelAsNotCalculated) {
    CKorvaneDoc doc(&prompts_);
    FillSmallSection(doc.m_slide);
    FillFinishedRun(doc.m_slide.m_result);
    doc.m_slide.m_result.Status = CALC_RUNNING;
    const fs::path file = dir_ / "running.kvan";
    ASSERT_TRUE(doc.OnSaveDocument(QPath(file)));
    EXPECT_EQ(UnzipNames(file), "data.xml\n");
    EXPECT_NE(UnzipEntry(file, "data.xml").find("calculateStatus=\"1011\""), std::string::npos);
    EXPECT_EQ(doc.m_slide.m_result.Status, CALC_RUNNING);  // the run itself goes on
}

TEST_F(DocTest, ChinesePathRoundTrips) {
    const fs::path folder = dir_ / "边坡 文档";
    fs::create_directory(folder);
    const fs::path file = folder / "北坡剖面.kvan";
    CKorvaneDoc doc(&prompts_);
    FillSmallSection(doc.m_slide);
    ASSERT_TRUE(doc.DoSave(QPath(file)));
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("北坡剖面.kvan"));
    EXPECT_EQ(UnzipTest(file), 0);

    auto back = Open(file);
    ASSERT_TRUE(opened_);
    EXPECT_EQ(ModelText(back->m_slide), ModelText(doc.m_slide));
    EXPECT_EQ(back->GetTitle(), QStringLiteral("北坡剖面.kvan"));
    EXPECT_TRUE(prompts_.messages.isEmpty());
}

// A successful save ends the undo history; a failed one keeps it, with the modified flag and the
// old file byte for byte, and creates nothing at a new path. Nothing here rests on permissions.
TEST_F(DocTest, FailedSavesLeaveTheDiskAndTheDocumentAsTheyWere) {
    const fs::path old = dir_ / "old.kvan";
    {
        CKorvaneDoc first(&prompts_);
        FillSmallSection(first.m_slide);
        ASSERT_TRUE(first.OnSaveDocument(QPath(old)));
    }
    const std::string oldBytes = ReadBytes(old);
    fs::create_directory(dir_ / "a folder");
    ASSERT_EQ(::mkfifo((dir_ / "pipe.kvan").c_str(), 0600), 0);

    // A section past what the reader takes, whatever road it took: a soil line of 260,000 points
    // (an element and three attributes each as entered) is past the million nodes.
    CMySlide oversize;
    FillSmallSection(oversize);
    CSoilPntInfo& line = oversize.m_soil.SoilPntLists[90];
    line.id = 90;
    for (int i = 0; i < 260'000; ++i) line.OriginPoints.emplace_back(i * 0.01, 1.0);
    const std::size_t oversizeNodes = SectionXmlNodes(oversize);
    ASSERT_GT(oversizeNodes, kMaxSectionXmlNodes);
    const QString tooLarge =
        QString::fromStdWString(Format(CKorvaneDoc::kSectionTooLargeToSave, oversizeNodes, kMaxSectionXmlNodes));

    struct Case {
        const char* name;
        fs::path target;
        bool throwInModel, throwInResults, throwInSave;
        QString message;
        bool tooLarge = false;
    };
    const Case cases[] = {
        {"missing folder", dir_ / "missing" / "new.kvan", false, false, false,
         SaveFailedBox(dir_ / "missing" / "new.kvan",
                       QStringLiteral("写入失败：文件夹不存在（%1）").arg(QString::fromStdString(SystemText(ENOENT))),
                       false)},
        {"a file for a folder", old / "new.kvan", false, false, false,
         Report("文件名无效。", old / "new.kvan", SystemText(ENOTDIR))},
        {"a folder in the way", dir_ / "a folder", false, false, false,
         Report("文件名无效。", dir_ / "a folder", SystemText(EISDIR))},
        {"a pipe in the way", dir_ / "pipe.kvan", false, false, false,
         Report("文件名无效。", dir_ / "pipe.kvan", "不是普通文件")},
        {"model writer throws, old file", old, true, false, false,
         SaveFailedBox(old, QStringLiteral("写入失败（entry data.xml: its writer failed: model writer fault）"), true)},
        {"model writer throws, new path", dir_ / "new.kvan", true, false, false,
         SaveFailedBox(dir_ / "new.kvan",
                       QStringLiteral("写入失败（entry data.xml: its writer failed: model writer fault）"), false)},
        {"save core throws", old, false, false, true, Report("保存文档失败。", old, "save core fault")},
        {"a section the reader would refuse, old file", old, false, false, false, tooLarge, true},
        {"a section the reader would refuse, new path", dir_ / "new.kvan", false, false, false, tooLarge, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto namesBefore = FolderNames(dir_.Path());
        RecordingPrompts prompts;
        ThrowingDoc doc(&prompts);
        FillSmallSection(doc.m_slide);
        if (c.tooLarge) doc.m_slide.m_soil.SoilPntLists = oversize.m_soil.SoilPntLists;
        FillFinishedRun(doc.m_slide.m_result);
        doc.throwInModel = c.throwInModel;
        doc.throwInResults = c.throwInResults;
        doc.throwInSave = c.throwInSave;
        doc.SetModifiedFlag();
        doc.m_slide.m_undoRedo.PushEdit({UNDO_GROUND, 0, 40}, {UNDO_GROUND, 40, 80});
        doc.m_slide.m_undoRedo.StepUndo();

        EXPECT_FALSE(doc.OnSaveDocument(QPath(c.target)));
        EXPECT_EQ(prompts.messages, QStringList{c.message});
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(doc.m_slide.m_undoRedo.UndoStack().size(), 1u);
        EXPECT_EQ(doc.m_slide.m_undoRedo.RedoStack().size(), 1u);
        EXPECT_EQ(ReadBytes(old), oldBytes);
        EXPECT_EQ(FolderNames(dir_.Path()), namesBefore);
    }

    // The same document saved where it can be: the history ends, the flag clears.
    RecordingPrompts prompts;
    CKorvaneDoc doc(&prompts);
    doc.SetModifiedFlag();
    doc.m_slide.m_undoRedo.PushEdit({UNDO_GROUND, 0, 40}, {UNDO_GROUND, 40, 80});
    doc.m_slide.m_undoRedo.StepUndo();
    ASSERT_TRUE(doc.OnSaveDocument(QPath(old)));
    EXPECT_FALSE(doc.m_slide.m_undoRedo.CanUndo());
    EXPECT_FALSE(doc.m_slide.m_undoRedo.CanRedo());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_NE(ReadBytes(old), oldBytes);
    EXPECT_TRUE(prompts.messages.isEmpty());
}

namespace {

// Whether this process may make a mount namespace of its own (the superuser of the machine, or of
// a container that lets it mount): tried in a child, which ends at once.
bool MayMakeMountNamespace() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(::unshare(CLONE_NEWNS) == 0 ? 0 : 1);
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Makes `path` (a folder or a file) read-only for this process alone: a read-only bind mount of it
// onto itself, in a mount namespace of its own whose mounts reach no other process. False when it
// cannot be done.
bool MountReadOnlyForThisProcess(const fs::path& path) {
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

}  // namespace

// A sound name in a folder that takes no file: the folder removed after the document was opened
// from it, or one the user may not write in; or the file itself one the user may not write. The
// save says so as a failed save does (代码I12, the path, why in Chinese with the system's words,
// what is on the disk), not that the name is invalid, and the document stays modified with the
// file as it was. Modes do not stop the superuser, who gets read-only mounts instead.
TEST_F(DocTest, AFolderThatTakesNoFileFailsTheSaveAsTheDiskWould) {
    // The document opened from `folder`, changed, then the folder made to take nothing by
    // `deny`, and saved: the box must be the failed save's with `why`.
    const auto saveAfter = [this](const char* name, const std::function<bool(const fs::path&)>& deny,
                                  const QString& why, bool earlierFile) {
        SCOPED_TRACE(name);
        const fs::path folder = dir_ / name;
        fs::create_directory(folder);
        const fs::path file = folder / "边坡.kvan";
        {
            CKorvaneDoc first(&prompts_);
            FillSmallSection(first.m_slide);
            ASSERT_TRUE(first.OnSaveDocument(QPath(file)));
        }
        const std::string before = ReadBytes(file);
        RecordingPrompts prompts;
        CKorvaneDoc doc(&prompts);
        ASSERT_TRUE(doc.OpenDocumentFile(QPath(file)));
        doc.m_slide.m_setting.Name = L"改过的边坡";
        doc.SetModifiedFlag();
        ASSERT_TRUE(deny(folder));

        EXPECT_FALSE(doc.DoFileSave());
        EXPECT_EQ(prompts.messages, QStringList{SaveFailedBox(file, why, earlierFile)});
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(doc.GetPathName(), QPath(file));
        if (earlierFile) EXPECT_EQ(ReadBytes(file), before);
        else EXPECT_FALSE(fs::exists(folder));
    };
    const auto why = [](const char* chinese, int err) {
        return QStringLiteral("写入失败：%1（%2）").arg(QString::fromUtf8(chinese), QString::fromStdString(SystemText(err)));
    };

    saveAfter("removed", [](const fs::path& folder) { return fs::remove_all(folder) > 0; }, why("文件夹不存在", ENOENT),
              false);

    const auto theFile = [](const fs::path& folder) { return folder / "边坡.kvan"; };
    if (::geteuid() != 0) {
        saveAfter("a read-only file", [&](const fs::path& folder) { return ::chmod(theFile(folder).c_str(), 0444) == 0; },
                  why("没有写入权限", EACCES), true);
        saveAfter("read and search only",
                  [](const fs::path& folder) { return ::chmod(folder.c_str(), 0555) == 0; },
                  why("没有写入权限", EACCES), true);
        ::chmod((dir_ / "read and search only").c_str(), 0755);  // so the fixture can remove it
        return;
    }
    if (!MayMakeMountNamespace())
        GTEST_SKIP() << "the superuser writes in a folder of mode 0555, and this process may not make a "
                        "mount namespace for a read-only mount of the folder";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunBounded(AddressSpaceNow() + (rlim_t(512) << 20), 30,
                           [&] {
                               const RemovedAtEnd removed{dir_.Path()};  // the child ends by _exit
                               saveAfter("mounted read-only", MountReadOnlyForThisProcess,
                                         why("磁盘为只读", EROFS), true);
                               ::umount2((dir_ / "mounted read-only").c_str(), MNT_DETACH);  // then removable
                               saveAfter("a file mounted read-only",
                                         [&](const fs::path& folder) { return MountReadOnlyForThisProcess(theFile(folder)); },
                                         why("磁盘为只读", EROFS), true);
                               ::umount2(theFile(dir_ / "a file mounted read-only").c_str(), MNT_DETACH);
                           }),
                ::testing::ExitedWithCode(0), "");
}

// ---- opening --------------------------------------------------------------------------------

// Containers made entry by entry from a saved section: the version rules, the states and
// results that cannot be read. Wherever the open succeeds, the model is the section written.
TEST_F(DocTest, VersionsAndStatesOfOpenedFiles) {
    const std::string data = SmallSectionDataXml(dir_.Path());
    const std::string model = SmallSectionModelText();
    std::string results;
    {
        CResultData r;
        FillFinishedRun(r);
        ptree tree;
        r.ReadWriteXml(tree, false);
        results = TreeText(tree);
    }
    const std::string calculated =
        Replaced(Replaced(data, "displayStatus=\"2001\"", "displayStatus=\"2002\""), "calculateStatus=\"1011\"",
                 "calculateStatus=\"1013\"");
    // What the small section's results may hold: its grid makes 25 trials.
    CMySlide section;
    FillSmallSection(section);
    SearchOverAGrid(section);
    const ResultXmlLimits limits = ResultXmlLimitsFor(section, xfio::kMaxEntrySize);
    ASSERT_EQ(limits.trials, 25u);
    std::string trials26;
    for (int i = 0; i < 26; ++i) trials26 += "<Arc id=\"" + std::to_string(i) + "\" Fs=\"1.5\"/>";
    // The same results as an earlier version wrote them, six decimals a double.
    const std::string earlier =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Result>\n\t<Info>\n\t\t<sTime>2023-11-14/22:13:20</sTime>\n"
        "\t\t<Time>1700000000</Time>\n\t\t<Status>1013</Status>\n\t\t<MinFs>1</MinFs>\n"
        "\t\t<SurfaceOption>0</SurfaceOption>\n\t\t<Center>true</Center>\n\t\t<CenValue>false</CenValue>\n"
        "\t\t<Arc>false</Arc>\n\t\t<CenterLine>false</CenterLine>\n\t\t<CalPurpose>0</CalPurpose>\n"
        "\t\t<MostNum>10</MostNum>\n\t</Info>\n\t<ScanArcList num=\"2\">\n"
        "\t\t<Arc id=\"0\" cx=\"30.000000\" cy=\"40.000000\" r=\"25.500000\" Fs=\"1.375000\" sx=\"0.000000\" "
        "sy=\"0.000000\" ex=\"0.000000\" ey=\"0.000000\" order=\"1\" force=\"0.000000\"/>\n"
        "\t\t<Arc id=\"1\" cx=\"31.250000\" cy=\"41.000000\" r=\"26.000000\" Fs=\"1.125000\" sx=\"0.000000\" "
        "sy=\"0.000000\" ex=\"0.000000\" ey=\"0.000000\" order=\"0\" force=\"0.000000\"/>\n\t</ScanArcList>\n"
        "\t<SliceList num=\"1\">\n\t\t<Slice id=\"0\">\n\t\t\t<Base w=\"120.500000\"/>\n"
        "\t\t\t<Force dFs=\"1.125000\"/>\n\t\t</Slice>\n\t</SliceList>\n\t<AnchorList num=\"0\"/>\n"
        "\t<SliceLine num=\"2\">\n\t\t<Line id=\"0\" gx=\"10.000000\" gy=\"20.000000\" sx=\"10.000000\" "
        "sy=\"12.500000\"/>\n\t\t<Line id=\"0\" gx=\"10.000000\" gy=\"20.000000\" sx=\"10.000000\" "
        "sy=\"12.500000\"/>\n\t</SliceLine>\n\t<UpWaterPolyList num=\"0\"/>\n\t<DownWaterPolyList num=\"0\"/>\n"
        "</Result>\n";
    const std::string lowLine30 = ">>打开的是3.0低版本文件，不导入计算结果，请重新计算。";
    const std::string lowLine32 = ">>打开的是3.2低版本文件，不导入计算结果，请重新计算。";
    const std::string unreadLine = ">>注意：未能读取计算结果，请重新计算。";
    const std::string refused = ">>“result01.xml”未读取：";

    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> entries;
        bool opens;
        QStringList messages;
        std::vector<std::string> added;  // the output lines after the welcome line
        int displayState, calculateState;
        bool hasResults;
    };
    const Case cases[] = {
        {"current, not calculated", {{"data.xml", data}}, true, {}, {}, 2001, 1011, false},
        {"current, queried with results", {{"data.xml", calculated}, {"result01.xml", results}}, true, {}, {}, 2002,
         1013, true},
        {"results of an earlier version, six decimals", {{"data.xml", calculated}, {"result01.xml", earlier}}, true, {},
         {}, 2002, 1013, true},
        {"no fileVer", {{"data.xml", Replaced(calculated, " fileVer=\"33\"", "")}, {"result01.xml", results}}, true,
         {}, {lowLine30}, 2001, 1011, false},
        {"fileVer 32", {{"data.xml", Replaced(calculated, "fileVer=\"33\"", "fileVer=\"32\"")},
                        {"result01.xml", results}},
         true, {}, {lowLine32}, 2001, 1011, false},
        {"fileVer 34", {{"data.xml", Replaced(data, "fileVer=\"33\"", "fileVer=\"34\"")}}, false,
         {QStringLiteral("错误！较高版本文件")}, {}, 0, 0, false},
        {"saved while running", {{"data.xml", Replaced(data, "calculateStatus=\"1011\"", "calculateStatus=\"1012\"")}},
         true, {}, {}, 2001, 1011, false},
        {"states nobody writes",
         {{"data.xml", Replaced(Replaced(data, "displayStatus=\"2001\"", "displayStatus=\"2005\""),
                                "calculateStatus=\"1011\"", "calculateStatus=\"1099\"")}},
         true, {}, {}, 2001, 1011, false},
        {"done without result01.xml", {{"data.xml", calculated}}, true, {}, {unreadLine}, 2001, 1011, false},
        {"done, result01.xml no XML", {{"data.xml", calculated}, {"result01.xml", "<Result><Info>"}}, true, {},
         {unreadLine, refused + "XML格式错误：unexpected end of data（第1行）"}, 2001, 1011, false},
        // A number of the results that does not read is no result to show: the section opens, to
        // be calculated anew.
        {"done, a factor of result01.xml that does not read",
         {{"data.xml", calculated}, {"result01.xml", Replaced(results, "Fs=\"1.375\"", "Fs=\"1.375x\"")}}, true,
         {}, {unreadLine}, 2001, 1011, false},
        {"done, result01.xml nested 5,000 deep",
         {{"data.xml", calculated},
          {"result01.xml", "<Result>" + section_refusals::Repeated("<a>", 5000) +
                               section_refusals::Repeated("</a>", 5000) + "</Result>"}},
         true, {}, {unreadLine, refused + "XML元素嵌套超过64层"}, 2001, 1011, false},
        // The parser reads a document type to the ']' closing its '['; a scan that ended it at its
        // first '>' missed the nest behind, and the parser ran off the stack.
        {"done, result01.xml nested 100,000 deep behind a document type",
         {{"data.xml", calculated},
          {"result01.xml", "<Result><!DOCTYPE x [ > <!-- ]>" + section_refusals::Repeated("<a>", 100000) + "-->"}},
         true, {}, {unreadLine, refused + "含文档类型声明（<!DOCTYPE，第1行），不予读取"}, 2001, 1011, false},
        // Results hold no more than the section's run can write: its trials, its slices and
        // anchors. A few megabytes of empty elements would be a tree of gigabytes.
        {"done, result01.xml of more nodes than the section's run writes",
         {{"data.xml", calculated},
          {"result01.xml", "<Result>" + section_refusals::Repeated("<a/>", limits.nodes) + "</Result>"}},
         true, {}, {unreadLine, refused + "XML节点过多：" + std::to_string(limits.nodes + 1) + "个，超过上限" +
                                    std::to_string(limits.nodes) + "个"},
         2001, 1011, false},
        {"done, result01.xml of more bytes than the section's run writes",
         {{"data.xml", calculated},
          {"result01.xml", Replaced(results, "<Result>", "<Result>" + std::string(limits.bytes, ' '))}}, true, {},
         {unreadLine, refused + Utf8FromWide(ResultXmlTooLarge(results.size() + limits.bytes, limits))},
         2001, 1011, false},
        {"done, result01.xml of more trials than the section's search makes",
         {{"data.xml", calculated},
          {"result01.xml", Replaced(Replaced(results, "<Arc id=\"0\"", trials26 + "<Arc id=\"0\""), "num=\"2\"", "num=\"28\"")}},
         true, {}, {unreadLine, refused + "试算滑面28个，多于本剖面的搜索设置可产生的25个"}, 2001, 1011, false},
        // XML forbids it; the first of the two is not taken for the trial's factor.
        {"done, an attribute of a trial given twice",
         {{"data.xml", calculated}, {"result01.xml", Replaced(results, "Fs=\"1.125\"", "Fs=\"1.125\" Fs=\"9\"")}},
         true, {}, {unreadLine, refused + "XML中的Result/ScanArcList/Arc[2]/@Fs出现了2次，只应有一个"}, 2001, 1011, false},
        {"done, result01.xml without its slices",
         {{"data.xml", calculated},
          {"result01.xml", Replaced(Replaced(results, "<SliceList", "<SliceLost"), "</SliceList>", "</SliceLost>")}}, true, {},
         {unreadLine}, 2001, 1011, false},
        {"done, results say running",
         {{"data.xml", calculated},
          {"result01.xml", Replaced(results, "<Status>1013</Status>", "<Status>1012</Status>")}},
         true, {}, {}, 2002, 1013, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir_ / ("case" + std::to_string(++n) + ".kvan");
        WriteContainer(file, c.entries);
        prompts_.messages.clear();
        auto doc = Open(file);
        EXPECT_EQ(opened_, c.opens);
        EXPECT_EQ(prompts_.messages, c.messages);
        if (!c.opens) continue;
        EXPECT_EQ(ModelText(doc->m_slide), model);
        const MessageList lines = doc->m_slide.m_messages.Copy();
        ASSERT_EQ(lines.size(), 1 + c.added.size());
        for (size_t i = 0; i < c.added.size(); ++i) EXPECT_EQ(Utf8FromWide(lines[1 + i]), c.added[i]);
        EXPECT_EQ(doc->m_slide.m_displayState, c.displayState);
        EXPECT_EQ(doc->m_slide.m_result.Status, c.calculateState);
        EXPECT_EQ(doc->m_slide.m_result.scanArcs.size(), c.hasResults ? 2u : 0u);
        EXPECT_EQ(doc->m_slide.m_result.GetCritical() >= 0, c.hasResults);
        EXPECT_EQ(doc->m_slide.m_result.slices.empty(), !c.hasResults);
    }
}

// What cannot be read as a document is reported with the path and the reason, and the program
// goes on: the next open of a sound file works.
TEST_F(DocTest, UnreadableFilesAreReportedWithPathAndReason) {
    const std::string data = SmallSectionDataXml(dir_.Path());
    fs::create_directory(dir_ / "folder.kvan");
    ASSERT_EQ(::mkfifo((dir_ / "pipe.kvan").c_str(), 0600), 0);  // opening it must not wait for a writer

    struct Case {
        const char* name;
        fs::path file;
        std::string reason;
    };
    const Case cases[] = {
        {"missing file", dir_ / "missing.kvan", SystemText(ENOENT)},
        {"a folder", dir_ / "folder.kvan", SystemText(EISDIR)},
        {"a pipe", dir_ / "pipe.kvan", "不是普通文件"},
        {"a device that never ends", "/dev/zero", "不是普通文件"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts_.messages.clear();
        auto doc = Open(c.file);
        EXPECT_FALSE(opened_);
        EXPECT_EQ(prompts_.messages, QStringList{Report("打开文档失败。", c.file, c.reason)});
        EXPECT_TRUE(doc->GetPathName().isEmpty());
    }

    WriteContainer(dir_ / "good.kvan", {{"data.xml", data}});
    prompts_.messages.clear();
    auto doc = Open(dir_ / "good.kvan");
    EXPECT_TRUE(opened_);
    EXPECT_TRUE(prompts_.messages.isEmpty());
}

// Every section the reader refuses (the table the command-line runner runs too), in a container
// of its own: "打开文档失败。" with the path and the refusal in the window's Chinese words (the
// runner's English never shows), a newer version with its own message alone; the document does
// not open.
TEST_F(DocTest, RefusedSectionsAreReportedInChinese) {
    int n = 0;
    for (const section_refusals::Case& c : section_refusals::Cases()) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir_ / ("refused" + std::to_string(++n) + ".kvan");
        WriteContainer(file, {{"data.xml", c.text}});
        prompts_.messages.clear();
        auto doc = Open(file);
        EXPECT_FALSE(opened_);
        ASSERT_EQ(prompts_.messages.size(), 1);
        const QString window = QString::fromStdString(c.window);
        if (c.refusal == SectionRefusal::NewerVersion)
            EXPECT_EQ(prompts_.messages[0], window);
        else if (c.whole)
            EXPECT_EQ(prompts_.messages[0], Report("打开文档失败。", file, c.window));
        else
            EXPECT_TRUE(prompts_.messages[0].startsWith(QStringLiteral("打开文档失败。\n") + QPath(file) + "\n" + window))
                << prompts_.messages[0].toStdString();
    }
}

// A friction angle that the soil dialog takes as 70° opens as 70°, with the line the runner
// prints too; nothing else is said.
TEST_F(DocTest, FrictionAngleBeyondTheSoilDialogsLimitOpensAt70) {
    const std::string text =
        section_refusals::SectionWithSoilList("<Soil key=\"1\" name=\"粘土\" fi=\"1000000\" fisat=\"15\"/>");
    WriteContainer(dir_ / "phi.kvan", {{"data.xml", text}});
    auto doc = Open(dir_ / "phi.kvan");
    ASSERT_TRUE(opened_);
    EXPECT_TRUE(prompts_.messages.isEmpty());
    EXPECT_EQ(doc->m_slide.m_soil.SoilList.at(1).fi, 70.0);
    EXPECT_EQ(doc->m_slide.m_soil.SoilList.at(1).fisat, 15.0);
    const MessageList lines = doc->m_slide.m_messages.Copy();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.back(), L">>注意：文档中的岩土层\"粘土\"的φ值=1000000大于70，已按70计算");
}

// ---- soil region outlines and renumbered lists -------------------------------------------------

// A soil region's outline walked round again (homogeneous_slope's once calculated its area three
// times over, Fs 0.862 for 1.180), and ten million ids in a 40 KB document (18 s and 1.5 GB,
// then "计算失败"), are refused at the open with the region named in Chinese.
TEST_F(DocTest, RegionOutlinesWalkedAgainAreRefusedAtTheOpen) {
    const std::string section = UnzipEntry(fs::path(KORVANE_EXAMPLES_DIR) / "homogeneous_slope.kvan", "data.xml");
    const std::string outline = "<PointId>1 2 3 4 5 0 1</PointId>";
    std::string tenMillion;
    tenMillion.reserve(20'000'010);
    for (int i = 0; i < 10'000'000 / 6; ++i) tenMillion += "1 2 3 4 5 0 ";
    const std::string reason = "文档已损坏：地层分区0的边界在闭合前再次经过点1";
    struct Case {
        const char* name;
        std::string ids;
    };
    const Case cases[] = {
        {"walked round three times", "1 2 3 4 5 0 1 2 3 4 5 0 1 2 3 4 5 0 1"},
        {"ten million ids", tenMillion + "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir_ / "walked.kvan";
        WriteContainer(file, {{"data.xml", Replaced(section, outline, "<PointId>" + c.ids + "</PointId>")}});
        prompts_.messages.clear();
        const auto start = std::chrono::steady_clock::now();
        auto doc = Open(file);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));  // a bound, not a timing
        EXPECT_FALSE(opened_);
        EXPECT_EQ(prompts_.messages, QStringList{Report("打开文档失败。", file, reason)});
    }
}

namespace {

// Pastes `count` anchors along homogeneous_slope's face and as many point loads on its crest,
// keys 1 … count as a paste gives them, then deletes number `deleted` of each as their dialogs
// do.
void PasteAnchorsAndLoads(CMySlide& s, int count, int deleted) {
    std::vector<std::vector<CPntStr>> anchors, loads;
    for (int i = 0; i < count; ++i) {
        const double x = 25.5 + 14.0 * i / count, y = 10.0 + (x - 25.0) * 10.0 / 15.0;
        anchors.push_back({CPntStr(x, y), CPntStr(x + 15.0, y - 6.0)});
        const double lx = 41.0 + 23.0 * i / count;
        loads.push_back({CPntStr(lx, 23.0), CPntStr(lx, 20.0)});
    }
    MessageList msgs;
    s.ImportPolyline(CAD_PASTE_ANCHOR, anchors, msgs);
    s.ImportPolyline(CAD_PASTE_PNTLOAD, loads, msgs);
    s.m_anchor.AnchorPointOrigin.erase(deleted);
    s.RebaseAnchors(msgs);
    s.m_pntLoad.PntLoadListOrigin.erase(deleted);
    s.RebasePntLoads(msgs);
}

void Calculate(CMySlide& s) {
    s.m_setting.SelectMethods();
    CCalcRun run(&s, nullptr);
    run.OnAnalyseCalc();
    run.WaitForWorker();
    s.m_displayState = DISP_QUERY;
}

// The head, as entered and in the six decimals a document keeps, of the anchor each anchor result
// names; none for a result naming no anchor.
std::vector<std::pair<double, double>> ResultAnchorHeads(const CMySlide& s) {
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

template <class V>
std::vector<int> KeysOf(const std::map<int, V>& m) {
    std::vector<int> keys;
    for (const auto& entry : m) keys.push_back(entry.first);
    return keys;
}

}  // namespace

// 600 pasted anchors and point loads, number 100 of each deleted, calculated, saved and reopened:
// every number comes back as it was (once 101 … 600 came back as 100 … 599), and each anchor
// result of the critical surface names the anchor it was calculated for.
TEST_F(DocTest, PastedAnchorsAndLoadsKeepTheirNumbersAndResultsOnReopening) {
    auto doc = Open(fs::path(KORVANE_EXAMPLES_DIR) / "homogeneous_slope.kvan");
    ASSERT_TRUE(opened_);
    CMySlide& s = doc->m_slide;
    PasteAnchorsAndLoads(s, 600, 100);
    ASSERT_EQ(s.m_anchor.AnchorPointOrigin.rbegin()->first, 600);
    Calculate(s);
    ASSERT_EQ(s.m_result.Status.load(), CALC_DONE);
    ASSERT_GE(s.m_result.anchorResults.size(), 10u) << "the anchors must cross the critical surface";
    EXPECT_GT(s.m_result.anchorResults.back().id, 100);

    const fs::path file = dir_ / "anchors.kvan";
    ASSERT_TRUE(doc->OnSaveDocument(QPath(file)));
    prompts_.messages.clear();
    auto back = Open(file);
    ASSERT_TRUE(opened_);
    EXPECT_TRUE(prompts_.messages.isEmpty());
    const CMySlide& b = back->m_slide;
    EXPECT_EQ(b.m_result.Status.load(), CALC_DONE);
    EXPECT_EQ(KeysOf(b.m_anchor.AnchorPointOrigin), KeysOf(s.m_anchor.AnchorPointOrigin));
    EXPECT_EQ(KeysOf(b.m_anchor.AnchorPoint), KeysOf(s.m_anchor.AnchorPoint));
    EXPECT_EQ(KeysOf(b.m_pntLoad.PntLoadListOrigin), KeysOf(s.m_pntLoad.PntLoadListOrigin));
    EXPECT_EQ(KeysOf(b.m_pntLoad.PntLoadList), KeysOf(s.m_pntLoad.PntLoadList));
    EXPECT_EQ(ResultAnchorHeads(b), ResultAnchorHeads(s));
    EXPECT_EQ(b.m_messages.Size(), 1u) << "nothing renumbered, nothing to say";
}

// A document whose anchors carry numbers the program never gives (another program's, 1001 on)
// opens with them numbered 1, 2, 3, … and a line saying so; its results follow, each naming the
// anchor it was calculated for. Results that name an anchor the document does not hold cannot
// follow: the section opens uncalculated, with the lines saying why.
TEST_F(DocTest, ResultsFollowAnchorsRenumberedOnOpening) {
    auto doc = Open(fs::path(KORVANE_EXAMPLES_DIR) / "homogeneous_slope.kvan");
    ASSERT_TRUE(opened_);
    CMySlide& s = doc->m_slide;
    PasteAnchorsAndLoads(s, 30, 0);
    for (auto* m : {&s.m_anchor.AnchorPointOrigin, &s.m_anchor.AnchorPoint}) {
        std::map<int, CAnchorInfo> shifted;
        for (auto& [key, a] : *m) shifted.emplace(key + 1000, a);
        *m = std::move(shifted);
    }
    Calculate(s);
    ASSERT_GE(s.m_result.anchorResults.size(), 3u);
    const fs::path file = dir_ / "foreign.kvan";
    ASSERT_TRUE(doc->OnSaveDocument(QPath(file)));

    auto back = Open(file);
    ASSERT_TRUE(opened_);
    const CMySlide& b = back->m_slide;
    EXPECT_EQ(b.m_result.Status.load(), CALC_DONE);
    EXPECT_EQ(b.m_anchor.AnchorPointOrigin.begin()->first, 1);
    EXPECT_EQ(b.m_anchor.AnchorPointOrigin.rbegin()->first, 30);
    EXPECT_EQ(ResultAnchorHeads(b), ResultAnchorHeads(s));
    EXPECT_EQ(b.m_messages.Copy().back(), L">>注意：文档中的锚杆编号不在1-999之内，已按原顺序重新编号为1-30");

    // The first result's anchor gone from the document, its results kept.
    const int gone = s.m_result.anchorResults.front().id;
    s.m_anchor.AnchorPointOrigin.erase(gone);
    s.m_anchor.AnchorPoint.erase(gone);
    ASSERT_TRUE(doc->OnSaveDocument(QPath(file)));
    auto without = Open(file);
    ASSERT_TRUE(opened_);
    EXPECT_EQ(without->m_slide.m_result.Status.load(), CALC_NONE);
    EXPECT_EQ(without->m_slide.m_displayState, DISP_CALC);
    EXPECT_TRUE(without->m_slide.m_result.anchorResults.empty());
    const MessageList lines = without->m_slide.m_messages.Copy();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], L">>注意：未能读取计算结果，请重新计算。");
    EXPECT_EQ(lines.back(), Format(L">>“result01.xml”未读取：锚杆已重新编号，但计算结果中的锚杆%d不在文档中", gone));
}

// A container made by the zip tool opens like one of ours.
TEST_F(DocTest, ContainerOfTheZipToolOpens) {
    const std::string data = SmallSectionDataXml(dir_.Path());
    const fs::path folder = dir_ / "zipped";
    fs::create_directory(folder);
    WriteBytes(folder / "data.xml", data);
    ASSERT_EQ(RunTool("cd " + ShellWord(folder.string()) + " && zip -q -9 section.kvan data.xml").status, 0);

    auto doc = Open(folder / "section.kvan");
    ASSERT_TRUE(opened_);
    EXPECT_EQ(ModelText(doc->m_slide), SmallSectionModelText());
    EXPECT_TRUE(prompts_.messages.isEmpty());
}

// An old document has "data.in" and no "data.xml": the reader beside the program translates it.
// The stand-in that translates takes the entry's text as the XML, so the old file here holds
// the section's XML with an old version; the others refuse, lack the export or throw.
TEST_F(DocTest, OldDocumentsGoThroughThePreviousVersionReader) {
    const std::string data = SmallSectionDataXml(dir_.Path());
    const fs::path oldFile = dir_ / "old.kvan";
    WriteContainer(oldFile, {{"data.in", Replaced(data, "fileVer=\"33\"", "fileVer=\"31\"")}});
    const fs::path notZip = dir_ / "text.kvan";
    WriteBytes(notZip, "KORVANE 2.0\n");

    // The open names the file under each of the reader's texts.
    auto says = [](const char* text, const fs::path& file) { return QStringList{QString::fromUtf8(text) + "\n" + QPath(file)}; };
    struct Case {
        const char* name;
        fs::path file;
        std::string reader;
        QStringList messages;
    };
    const Case cases[] = {
        {"translates", oldFile, KORVANE_FAKE_PXFIO_XML, {}},
        {"refuses", oldFile, KORVANE_FAKE_PXFIO_FALSE, says("打开文件失败！代码O02", oldFile)},
        {"no export", oldFile, KORVANE_FAKE_PXFIO_NOEXPORT, says("打开文件失败！代码I11", oldFile)},
        {"throws", oldFile, KORVANE_FAKE_PXFIO_THROWS, says("打开文件失败！代码O02", oldFile)},
        {"none beside the program", oldFile, kNoReader, says("错误！无法找到libpxfio.so文件", oldFile)},
        {"not a container, translating reader", notZip, KORVANE_FAKE_PXFIO_XML, says("打开文件失败！代码O02", notZip)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts_.messages.clear();
        auto doc = Open(c.file, c.reader);
        EXPECT_EQ(opened_, c.messages.isEmpty());
        EXPECT_EQ(prompts_.messages, c.messages);
        if (!opened_) continue;
        EXPECT_EQ(ModelText(doc->m_slide), SmallSectionModelText());
        ASSERT_EQ(doc->m_slide.m_messages.Size(), 2u);
        EXPECT_EQ(doc->m_slide.m_messages.Copy()[1], L">>打开的是3.1低版本文件，不导入计算结果，请重新计算。");
        EXPECT_EQ(doc->m_slide.m_displayState, DISP_CALC);
        EXPECT_EQ(doc->m_slide.m_result.Status, CALC_NONE);
    }
}

// A document of the earlier version, its text built here, opens through the reader built beside
// the program: the section as the old text gives it, in the input state without results and with
// the low-version line, whatever states the old file kept.
TEST_F(DocTest, OldDocumentOpensThroughTheBuiltReader) {
    const fs::path oldFile = dir_ / "old.kvan";
    WriteContainer(oldFile, {{"data.in", SampleOldText().Text()}});  // fileVer 31, states 2002 and 1013

    auto doc = Open(oldFile, kPrevReaderLibrary);
    ASSERT_TRUE(opened_) << prompts_.messages.join("|").toStdString();
    EXPECT_TRUE(prompts_.messages.isEmpty());
    const CMySlide& s = doc->m_slide;
    ASSERT_EQ(s.m_messages.Size(), 2u);
    EXPECT_EQ(s.m_messages.Back(), L">>打开的是3.1低版本文件，不导入计算结果，请重新计算。");
    EXPECT_EQ(s.m_displayState, DISP_CALC);
    EXPECT_EQ(s.m_result.Status, CALC_NONE);
    EXPECT_TRUE(s.m_result.scanArcs.empty());

    EXPECT_EQ(s.m_setting.Name, L"某工程 A 剖面");
    EXPECT_EQ(s.m_setting.GetSurface, 1);
    EXPECT_EQ(s.m_setting.Fst, 1.25);
    EXPECT_TRUE(s.m_setting.SetZero);  // not in the old format: the program's default
    ASSERT_EQ(s.m_soil.SoilList.size(), 2u);
    EXPECT_EQ(s.m_soil.SoilList.at(1).name, L"粉质黏土");
    EXPECT_EQ(s.m_soil.SoilList.at(2).name, L"Clay");
    EXPECT_EQ(s.m_soil.SoilList.at(2).fisat, 10.125);
    ASSERT_EQ(s.m_soil.SoilPntLists.size(), 1u);
    EXPECT_EQ(s.m_soil.SoilPntLists.at(1).Points.size(), 2u);
    ASSERT_EQ(s.m_soilPolygon.m_polygons.size(), 2u);
    EXPECT_EQ(s.m_soilPolygon.m_polygons[1].points.size(), 5u);
    ASSERT_EQ(s.m_ground.OriginPoints.size(), 4u);
    EXPECT_EQ(s.m_ground.OriginPoints[3].x, 170.0);
    EXPECT_EQ(s.m_ground.OutlinePoints.size(), 7u);
    EXPECT_EQ(s.m_water.outWH, -4.5);
    EXPECT_EQ(s.m_surface.Radius, 35.5);
    EXPECT_EQ(s.m_surface.SurfaceInfo.size(), 2u);
    EXPECT_EQ(s.m_pntLoad.PntLoadListOrigin.at(1).x, 130.0);
    EXPECT_EQ(s.m_distLoad.DrawSideArrow.size(), 1u);
    EXPECT_EQ(s.m_anchor.AnchorPointOrigin.at(2).length, 10.0);
    EXPECT_EQ(s.m_anchor.AnchorPoint.at(2).end.y, 2.77);
    EXPECT_EQ(s.m_seismic.seismicFh, 0.1);
    EXPECT_EQ(s.m_convert.DataOrigin.x, 100.0);
}

// With the reader beside the program, a file that is no document at all is one the reader cannot
// convert: the open says so with the file's path, never that a library is missing.
TEST_F(DocTest, NoDocumentAtAllIsReportedWithItsPath) {
    const fs::path empty = dir_ / "empty.kvan";
    WriteBytes(empty, "");
    const fs::path noise = dir_ / "noise.kvan";
    WriteBytes(noise, NoiseBytes(2048, 88172645u));
    const fs::path whole = dir_ / "whole.kvan";
    WriteContainer(whole, {{"data.xml", SmallSectionDataXml(dir_.Path())}});
    const std::string container = ReadBytes(whole);
    const fs::path cut = dir_ / "cut.kvan";
    WriteBytes(cut, container.substr(0, container.size() / 2));

    for (const fs::path& file : {empty, noise, cut}) {
        SCOPED_TRACE(file.filename().string());
        prompts_.messages.clear();
        auto doc = Open(file, kPrevReaderLibrary);
        EXPECT_FALSE(opened_);
        EXPECT_EQ(prompts_.messages, QStringList{QStringLiteral("打开文件失败！代码O02\n") + QPath(file)});
    }
}

// The soil table's import reads a document's model the same way with its own wording; a file
// with "data.xml" never loads the reader.
TEST_F(DocTest, ModelXmlReaderServesTheImportWithItsTexts) {
    const std::string data = SmallSectionDataXml(dir_.Path());
    const fs::path current = dir_ / "current.kvan";
    WriteContainer(current, {{"data.xml", data}});
    const fs::path old = dir_ / "old.kvan";
    WriteContainer(old, {{"data.in", data}});

    struct Case {
        const char* name;
        fs::path file;
        std::string reader;
        bool ok;
        QStringList messages;
    };
    const Case cases[] = {
        {"current file, no reader needed", current, kNoReader, true, {}},
        {"old file translated", old, KORVANE_FAKE_PXFIO_XML, true, {}},
        {"no export", old, KORVANE_FAKE_PXFIO_NOEXPORT, false, {QStringLiteral("导入文件失败！代码I11")}},
        {"refuses", old, KORVANE_FAKE_PXFIO_FALSE, false, {QStringLiteral("导入文件失败！代码O02")}},
        {"none", old, kNoReader, false, {QStringLiteral("错误！无法找到libpxfio.so文件")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPrompts prompts;
        std::stringstream stream;
        stream << "left over";
        EXPECT_EQ(ReadModelXml(QPath(c.file), stream, PrevReaderTexts::ForImport(), prompts, c.reader), c.ok);
        EXPECT_EQ(prompts.messages, c.messages);
        if (c.ok) { EXPECT_EQ(stream.str(), data); }
    }
}

// What is not a regular file never reaches the previous-version reader, which opens a file as
// it comes (a FIFO nobody writes to held it, and the soil table's import with it, for ever); an
// 8 GiB file of holes is no container and is refused at once. The real reader here: a watchdog
// writes to the FIFO after 10 s, so a reader that blocks fails the row instead of the suite.
TEST_F(DocTest, ModelXmlReaderGivesTheReaderOnlyRegularFiles) {
    const fs::path fifo = dir_ / "pipe.kvan";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(dir_ / "folder.kvan");
    const fs::path sparse = dir_ / "sparse.kvan";
    std::ofstream(sparse).close();
    fs::resize_file(sparse, std::uintmax_t{8} << 30);

    for (const fs::path& file : {fifo, fs::path("/dev/zero"), dir_ / "folder.kvan", sparse}) {
        SCOPED_TRACE(file.string());
        std::atomic<bool> done{false}, blocked{false};
        std::thread watchdog([&] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!done && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (done || file != fifo) return;
            blocked = true;
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);  // the reader sees the end
            if (fd >= 0) ::close(fd);
        });
        RecordingPrompts prompts;
        std::stringstream stream;
        const bool read = ReadModelXml(QPath(file), stream, PrevReaderTexts::ForImport(), prompts, kPrevReaderLibrary);
        done = true;
        watchdog.join();
        EXPECT_FALSE(read);
        EXPECT_FALSE(blocked);
        EXPECT_EQ(prompts.messages, QStringList{QStringLiteral("导入文件失败！代码O02")});
    }
}

// ---- saving on close and save-as ------------------------------------------------------------

TEST_F(DocTest, ClosePromptSavesDiscardsOrKeepsTheDocument) {
    const fs::path chosen = dir_ / "chosen.kvan";
    struct Case {
        const char* name;
        bool modified;
        std::vector<CUserPrompts::Answer> answers;
        std::vector<QString> savePaths;
        bool mayClose;
        bool saved;  // chosen.kvan written and the document named after it
    };
    const Case cases[] = {
        {"unmodified", false, {}, {}, true, false},
        {"Cancel", true, {CUserPrompts::Cancel}, {}, false, false},
        {"No", true, {CUserPrompts::No}, {}, true, false},
        {"Yes, a path chosen", true, {CUserPrompts::Yes}, {QPath(chosen)}, true, true},
        {"Yes, the dialog cancelled", true, {CUserPrompts::Yes}, {QString()}, false, false},
        {"Yes, a save that fails", true, {CUserPrompts::Yes}, {QPath(dir_ / "missing" / "x.kvan")}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(chosen);
        RecordingPrompts prompts;
        prompts.answers.assign(c.answers.begin(), c.answers.end());
        prompts.savePaths.assign(c.savePaths.begin(), c.savePaths.end());
        CKorvaneDoc doc(&prompts);
        doc.SetTitle(QStringLiteral("Korvane1"));
        FillSmallSection(doc.m_slide);
        doc.SetModifiedFlag(c.modified);

        EXPECT_EQ(doc.SaveModified(), c.mayClose);
        const QStringList asked =
            c.modified ? QStringList{QStringLiteral("是否保存对“Korvane1”的更改？")} : QStringList{};
        EXPECT_EQ(prompts.questions, asked);
        EXPECT_EQ(prompts.proposedPaths.size(), c.savePaths.size());
        if (!prompts.proposedPaths.isEmpty()) { EXPECT_EQ(prompts.proposedPaths[0], QStringLiteral("Korvane1.kvan")); }
        EXPECT_EQ(fs::exists(chosen), c.saved);
        EXPECT_EQ(doc.GetPathName(), c.saved ? QPath(chosen) : QString());
        EXPECT_EQ(doc.GetTitle(), c.saved ? QStringLiteral("chosen.kvan") : QStringLiteral("Korvane1"));
        EXPECT_EQ(doc.IsModified(), c.modified && !c.saved);
    }
}

// A document that never got a title is asked about, and proposed, as "无标题".
TEST_F(DocTest, UntitledDocumentIsNamedSo) {
    CKorvaneDoc doc(&prompts_);
    doc.SetModifiedFlag();
    prompts_.answers = {CUserPrompts::Yes};
    EXPECT_FALSE(doc.SaveModified());  // the save dialog is cancelled
    EXPECT_EQ(prompts_.questions, QStringList{QStringLiteral("是否保存对“无标题”的更改？")});
    EXPECT_EQ(prompts_.proposedPaths, QStringList{QStringLiteral("无标题.kvan")});
}

// While a calculation runs, closing asks also an unmodified document, and the question says that
// the run will stop. Only "是" ends the run, after the save dialog and before the file is written,
// so the file holds the run's final state; every other answer leaves the run to the caller. Asked
// in two halves, as the program's close asks every document first: the asking stops and writes
// nothing, whatever the answer; acting on the answer does the rest.
TEST_F(DocTest, ClosePromptWhileACalculationRuns) {
    const fs::path named = dir_ / "named.kvan";
    struct Case {
        const char* name;
        bool modified;
        bool hasPath;  // named.kvan, else the title "Korvane1"
        CUserPrompts::Answer answer;
        std::vector<QString> savePaths;
        bool mayClose;
        bool stopped;  // the stop ran, with every save dialog already answered
        bool saved;    // named.kvan written with the finished run
    };
    const Case cases[] = {
        {"Cancel", true, true, CUserPrompts::Cancel, {}, false, false, false},
        {"No", true, true, CUserPrompts::No, {}, true, false, false},
        {"unmodified, Cancel", false, true, CUserPrompts::Cancel, {}, false, false, false},
        {"unmodified, No", false, true, CUserPrompts::No, {}, true, false, false},
        {"Yes", true, true, CUserPrompts::Yes, {}, true, true, true},
        {"unmodified, Yes", false, true, CUserPrompts::Yes, {}, true, true, true},
        {"Yes untitled, a path chosen", true, false, CUserPrompts::Yes, {QPath(named)}, true, true, true},
        {"Yes untitled, the dialog cancelled", true, false, CUserPrompts::Yes, {QString()}, false, false, false},
        {"Yes untitled, a save that fails", true, false, CUserPrompts::Yes, {QPath(dir_ / "missing" / "x.kvan")},
         false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(named);
        RecordingPrompts prompts;
        prompts.answers = {c.answer};
        prompts.savePaths.assign(c.savePaths.begin(), c.savePaths.end());
        CKorvaneDoc doc(&prompts);
        FillSmallSection(doc.m_slide);
        SearchOverAGrid(doc.m_slide);
        if (c.hasPath) {
            ASSERT_TRUE(doc.DoSave(QPath(named)));
            fs::remove(named);
        } else {
            doc.SetTitle(QStringLiteral("Korvane1"));
        }
        doc.SetModifiedFlag(c.modified);
        doc.m_slide.m_result.Status = CALC_RUNNING;
        int stops = 0;
        qsizetype dialogsAtStop = -1;
        // What the view's stop leaves: the run's final state with the best circle found.
        auto stop = [&] {
            ++stops;
            dialogsAtStop = prompts.proposedPaths.size();
            FillFinishedRun(doc.m_slide.m_result);
            doc.m_slide.m_result.Status = CALC_DONE;
        };
        bool saved = true;

        const CKorvaneDoc::CloseAnswer answer = doc.AskClose();
        EXPECT_EQ(stops, 0);
        EXPECT_FALSE(fs::exists(named));
        EXPECT_EQ(doc.m_slide.m_result.Status.load(), CALC_RUNNING);
        EXPECT_EQ(doc.CloseAsAnswered(answer, stop, &saved), c.mayClose);
        const QString name = c.hasPath ? QPath(named) : QStringLiteral("Korvane1");
        EXPECT_EQ(prompts.questions, QStringList{"计算正在进行，关闭将停止计算。\n是否保存对“" + name + "”的更改？"});
        EXPECT_EQ(stops, c.stopped ? 1 : 0);
        if (c.stopped) { EXPECT_EQ(dialogsAtStop, static_cast<qsizetype>(c.savePaths.size())); }
        EXPECT_EQ(doc.m_slide.m_result.Status.load(), c.stopped ? CALC_DONE : CALC_RUNNING);
        EXPECT_EQ(saved, c.saved);
        ASSERT_EQ(fs::exists(named), c.saved);
        if (c.saved) {
            EXPECT_NE(UnzipEntry(named, "data.xml").find("calculateStatus=\"1013\""), std::string::npos);
            EXPECT_EQ(UnzipNames(named), "data.xml\nresult01.xml\n");
            EXPECT_FALSE(doc.IsModified());
        }
    }
}

// A close answered 是 whose save keeps the section but not the results. When their write failed
// (another save, after space is freed or elsewhere, may keep them), the close does not go on: the
// results exist only in memory, and the box says that the document stays open. Results that no
// save can keep do not hold the close. Once the write succeeds, the next close saves them and
// goes on.
TEST_F(DocTest, ACloseWaitsForResultsAWriteCouldNotKeep) {
    const fs::path file = dir_ / "slope.kvan";
    struct Case {
        const char* name;
        bool grid, throwInResults;
        const char* why;
        bool mayClose;
        CKorvaneDoc::ResultsLeft left;
    };
    const Case cases[] = {
        {"the results' write fails", true, true, "写入失败（entry result01.xml: its writer failed: results writer fault）",
         false, CKorvaneDoc::ResultsLeft::WriteFailed},
        {"results no save can keep (two trials of a search that makes none)", false, false,
         "试算滑面2个，多于本剖面的搜索设置可产生的0个", true, CKorvaneDoc::ResultsLeft::CannotFit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file);
        RecordingPrompts prompts;
        ThrowingDoc doc(&prompts);
        FillSmallSection(doc.m_slide);
        if (c.grid) SearchOverAGrid(doc.m_slide);
        FillFinishedRun(doc.m_slide.m_result);
        doc.throwInResults = c.throwInResults;
        doc.SetPathName(QPath(file));
        doc.SetModifiedFlag();

        prompts.answers = {CUserPrompts::Yes};
        bool saved = false;
        EXPECT_EQ(doc.CloseAsAnswered(doc.AskClose(), {}, &saved), c.mayClose);
        EXPECT_TRUE(saved);
        QStringList box{QStringLiteral("保存计算结果失败！"), QPath(file), QString::fromUtf8(c.why),
                        QString::fromUtf8(CKorvaneDoc::kResultsNotSaved)};
        if (!c.mayClose)
            box << QStringLiteral("文档未关闭，计算结果仍只在内存中：请腾出磁盘空间后再保存，或另存为到其他位置。");
        EXPECT_EQ(prompts.messages, QStringList{box.join('\n')});
        EXPECT_EQ(doc.LastSaveLeftResults(), c.left);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(doc.m_slide.m_result.Status.load(), CALC_DONE);
        EXPECT_EQ(UnzipNames(file), "data.xml\n");
        if (c.mayClose) continue;

        prompts.messages.clear();
        doc.throwInResults = false;
        prompts.answers = {CUserPrompts::Yes};
        EXPECT_TRUE(doc.SaveModified());
        EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join('|').toStdString();
        EXPECT_EQ(doc.LastSaveLeftResults(), CKorvaneDoc::ResultsLeft::None);
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(UnzipNames(file), "data.xml\nresult01.xml\n");
    }
}

// A document with a path asks with its path and saves there without a dialog; save-as to a new
// name that fails keeps the old name.
TEST_F(DocTest, SavingADocumentThatHasAPath) {
    const fs::path file = dir_ / "named.kvan";
    CKorvaneDoc doc(&prompts_);
    QSignalSpy titles(&doc, &CKorvaneDoc::titleChanged);
    QSignalSpy modified(&doc, &CKorvaneDoc::modifiedChanged);
    ASSERT_TRUE(doc.DoSave(QPath(file)));
    EXPECT_EQ(titles.count(), 1);
    FillSmallSection(doc.m_slide);
    doc.SetModifiedFlag();
    ASSERT_EQ(modified.count(), 1);

    prompts_.answers = {CUserPrompts::Yes};
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_EQ(prompts_.questions, QStringList{"是否保存对“" + QPath(file) + "”的更改？"});
    EXPECT_TRUE(prompts_.proposedPaths.isEmpty());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(modified.count(), 2);
    EXPECT_NE(UnzipEntry(file, "data.xml").find("测试边坡"), std::string::npos);

    doc.SetModifiedFlag();
    prompts_.savePaths = {QPath(dir_ / "missing" / "other.kvan")};
    EXPECT_FALSE(doc.DoSave(QString()));
    EXPECT_EQ(prompts_.proposedPaths, QStringList{QPath(file)});
    EXPECT_EQ(doc.GetPathName(), QPath(file));
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("named.kvan"));
    EXPECT_TRUE(doc.IsModified());
}

// ---- packed sections --------------------------------------------------------------------------

// The build packs each sample section (examples/*.xml) and each test section into a document;
// every one of them opens as a current document without a word.
TEST_F(DocTest, PackedSectionsOpen) {
    struct Folder {
        fs::path dir;
        QString names;
    };
    const Folder folders[] = {{KORVANE_EXAMPLES_DIR, QStringLiteral(KORVANE_EXAMPLE_NAMES)},
                              {KORVANE_TEST_SECTIONS_DIR, QStringLiteral(KORVANE_TEST_SECTION_NAMES)}};
    int opened = 0;
    for (const Folder& f : folders) {
        for (const QString& name : f.names.split(',', Qt::SkipEmptyParts)) {
            const fs::path file = f.dir / (name.toStdString() + ".kvan");
            SCOPED_TRACE(file.string());
            EXPECT_EQ(UnzipTest(file), 0);
            EXPECT_EQ(UnzipNames(file), "data.xml\n");
            prompts_.messages.clear();
            auto doc = Open(file);
            EXPECT_TRUE(opened_);
            EXPECT_TRUE(prompts_.messages.isEmpty()) << prompts_.messages.join("|").toStdString();
            EXPECT_EQ(doc->m_slide.m_messages.Size(), 1u) << "no low-version or repair line";
            EXPECT_FALSE(doc->m_slide.m_ground.Points.empty());
            ++opened;
        }
    }
    EXPECT_GE(opened, 1) << "the test sections are packed by the same rule as the samples";
}

// The test section holds what its text says, and saving it again writes the same text but for
// the save time.
TEST_F(DocTest, PackedTestSectionReadsAndWritesBackItsText) {
    const fs::path file = fs::path(KORVANE_TEST_SECTIONS_DIR) / "two_soils.kvan";
    auto doc = Open(file);
    ASSERT_TRUE(opened_);
    const CMySlide& s = doc->m_slide;
    EXPECT_EQ(s.m_setting.Name, L"两层土坡");
    ASSERT_EQ(s.m_soil.SoilList.size(), 2u);
    EXPECT_EQ(s.m_soil.SoilList.at(1).name, L"粉质黏土");
    EXPECT_EQ(s.m_soil.SoilList.at(1).rsat, 20.0);
    ASSERT_EQ(s.m_soilPolygon.m_polygons.size(), 2u);
    EXPECT_EQ(s.m_soilPolygon.m_polygons[0].idSoil, 1);
    ASSERT_EQ(s.m_ground.OriginPoints.size(), 4u);
    EXPECT_EQ(s.m_ground.OriginPoints[1].x, 120.0);
    EXPECT_EQ(s.m_ground.Points[1].y, 120.0);  // 220 less the data origin's 100
    EXPECT_EQ(s.m_convert.DataOrigin.y, 100.0);

    const fs::path again = dir_ / "again.kvan";
    ASSERT_TRUE(doc->OnSaveDocument(QPath(again)));
    const std::regex saveTime("saveTime=\"[^\"]*\"");
    EXPECT_EQ(std::regex_replace(UnzipEntry(again, "data.xml"), saveTime, "saveTime"),
              std::regex_replace(UnzipEntry(file, "data.xml"), saveTime, "saveTime"));
}

// The packing tool refuses a section that is no XML, so a broken sample fails the build, and
// leaves nothing behind.
TEST_F(DocTest, PackingToolRefusesBrokenSections) {
    WriteBytes(dir_ / "broken.xml", "<Korvane fileVer=\"33\"><Status");
    const fs::path out = dir_ / "broken.kvan";
    const ToolRun run = RunTool(ShellWord(KORVANE_KVANPACK) + " " + ShellWord(out.string()) + " data.xml=" +
                                ShellWord((dir_ / "broken.xml").string()) + " 2>/dev/null");
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(fs::exists(out));
}

// ---- results of a fine search, results that cannot be kept ------------------------------------

namespace {

// The small section searched automatically over `count` points along its surface, and a
// finished run of it: every trial the search lists (entry P[j], exit P[i] for i < j), with values
// of its own that six decimals would round, the critical one in the middle. Built here rather
// than calculated: a run of the search takes minutes.
void FillAutomaticRun(CMySlide& s, int count) {
    FillSmallSection(s);
    s.m_setting.GetSurface = SEARCH_AUTOMATIC;
    s.m_surface.AutoCircleStep = 0.1;  // the search dialog's smallest step
    std::vector<CPntStr>& p = s.m_surface.AutoDivisionSet;
    p.clear();
    for (int i = 0; i < count; ++i) {
        p.emplace_back(i * 60.0 / count, 20.0 - i * 20.0 / count);
        p.back().id = i;
    }
    CResultData& r = s.m_result;
    FillFinishedRun(r);
    r.scanArcs.clear();
    r.scanArcs.reserve(static_cast<size_t>(count) * (count - 1) / 2);
    for (int i = 0; i + 1 < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            const int k = static_cast<int>(r.scanArcs.size());
            CScanArcInfo a;
            a.id = k;
            a.start = p[j];
            a.end = p[i];
            a.centre = CPntStr(30.0 + k / 3.0e5, 45.0 + j / 7.0);
            a.r = 20.0 + (j - i) / 3.0;
            a.Fs = 1.0 + (k % 9973) / 7.0e3 + 1.0 / 3.0;
            a.force = -k / 9.0;
            a.order = (k * 7919) % 1000003;
            r.scanArcs.push_back(a);
        }
    }
    const int critical = static_cast<int>(r.scanArcs.size() / 2);
    r.SetCritical(critical, r.scanArcs[critical]);
    r.Status = CALC_DONE;
    s.m_displayState = DISP_QUERY;
}

// The trials of `back` that differ from `want` in any value; 0 when every one is the same.
size_t DifferingTrials(const std::vector<CScanArcInfo>& back, const std::vector<CScanArcInfo>& want) {
    if (back.size() != want.size()) return std::max(back.size(), want.size());
    size_t differ = 0;
    for (size_t k = 0; k < want.size(); ++k) {
        const CScanArcInfo& a = back[k];
        const CScanArcInfo& b = want[k];
        differ += a.id != b.id || a.centre.x != b.centre.x || a.centre.y != b.centre.y || a.r != b.r || a.Fs != b.Fs ||
                  a.force != b.force || a.start.x != b.start.x || a.start.y != b.start.y || a.end.x != b.end.x ||
                  a.end.y != b.end.y || a.order != b.order;
    }
    return differ;
}

}  // namespace

// An automatic search at the dialog's smallest step along three_layer_water's surface lists 725
// points and 262,450 trials. Their results saved and opened again, every trial comes back as it
// was, with the critical circle and its factor: the entry is bounded by what the section's search
// makes, not by a fixed count of nodes, and written and read without a tree of millions of nodes,
// within about 500 MB (building that tree alone took 1.2 GB) and a few seconds each way.
TEST_F(DocTest, TheFinestAutomaticSearchSavesAndReopensWhole) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto saveAndReopen = [this] {
        // The fixture's folders: the child ends by _exit, never leaving the fixture.
        const RemovedAtEnd removed{dir_.Path()};
        CKorvaneDoc doc(&prompts_);
        FillAutomaticRun(doc.m_slide, 725);
        ASSERT_EQ(doc.m_slide.MostTrials(), 262450u);
        ASSERT_EQ(doc.m_slide.m_result.scanArcs.size(), 262450u);
        const fs::path file = dir_ / "fine.kvan";
        ASSERT_TRUE(doc.OnSaveDocument(QPath(file)));
        EXPECT_TRUE(prompts_.messages.isEmpty()) << prompts_.messages.join("|").toStdString();

        auto back = Open(file);
        ASSERT_TRUE(opened_);
        const CResultData& r = back->m_slide.m_result;
        EXPECT_EQ(back->m_slide.m_messages.Copy(), MessageList{CMySlide::kWelcomeLine});
        EXPECT_EQ(r.Status, CALC_DONE);
        EXPECT_EQ(back->m_slide.m_displayState, DISP_QUERY);
        EXPECT_EQ(DifferingTrials(r.scanArcs, doc.m_slide.m_result.scanArcs), 0u);
        EXPECT_EQ(r.GetCritical(), 131225);
        EXPECT_EQ(r.GetRunState().criticalArc.Fs, doc.m_slide.m_result.scanArcs[131225].Fs);
        EXPECT_EQ(r.Outcome(SURFACE_CIRCULAR, PURPOSE_FS).Fs, doc.m_slide.m_result.scanArcs[131225].Fs);
        EXPECT_EQ(r.slices.size(), 1u);
        EXPECT_EQ(r.sliceLines.size(), 2u);
    };
    EXPECT_EXIT(RunBounded(AddressSpaceNow() + (rlim_t(512) << 20), 60, saveAndReopen), ::testing::ExitedWithCode(0), "");
}

// A save the disk takes none of (a file grown past the size the system allows, as a full disk
// refuses it) says why in Chinese with the container's words, and what is on the disk: the
// earlier file, left byte for byte, or no file at all at a new path.
TEST_F(DocTest, ASaveTheDiskWillNotTakeSaysWhyAndWhatIsOnTheDisk) {
    const fs::path old = dir_ / "old.kvan";
    {
        CKorvaneDoc first(&prompts_);
        FillSmallSection(first.m_slide);
        ASSERT_TRUE(first.OnSaveDocument(QPath(old)));
    }
    const std::string oldBytes = ReadBytes(old);
    ASSERT_GT(oldBytes.size(), 1024u) << "the limit below must cut the section itself";
    struct Case {
        const char* name;
        fs::path target;
        bool earlierFile;
    };
    const Case cases[] = {
        {"over the earlier file", old, true},
        {"at a new path", dir_ / "new.kvan", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto namesBefore = FolderNames(dir_.Path());
        RecordingPrompts prompts;
        CKorvaneDoc doc(&prompts);
        FillSmallSection(doc.m_slide);
        doc.m_slide.m_setting.Name = L"改过的边坡";
        doc.SetModifiedFlag();
        {
            ScopedFileSizeLimit limit(512);
            ASSERT_TRUE(limit.Set());
            EXPECT_FALSE(doc.DoSave(QPath(c.target)));
        }
        ASSERT_EQ(prompts.messages.size(), 1);
        const QStringList lines = prompts.messages.front().split('\n');
        ASSERT_EQ(lines.size(), 4) << prompts.messages.front().toStdString();
        // The reason line is checked on its own below: the container's words name its step.
        EXPECT_EQ(prompts.messages.front(), SaveFailedBox(c.target, lines[2], c.earlierFile));
        EXPECT_TRUE(lines[2].startsWith(QStringLiteral("写入失败：文件过大（")) &&
                    lines[2].endsWith(QString::fromStdString(SystemText(EFBIG)) + QStringLiteral("）")))
            << lines[2].toStdString();
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(ReadBytes(old), oldBytes);
        EXPECT_EQ(FolderNames(dir_.Path()), namesBefore);
    }
}

// At 1,600 points the search lists 1,279,200 trials, whose results, some 290 MB as text, no
// container entry holds. The save keeps the section, as not calculated, and says that the results
// were not saved and why; the file opens as the section to be calculated again.
TEST_F(DocTest, ResultsTooLargeForTheFileLeaveTheSectionSaved) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto save = [this] {
        // The fixture's folders: the child ends by _exit, never leaving the fixture.
        const RemovedAtEnd removed{dir_.Path()};
        CKorvaneDoc doc(&prompts_);
        FillAutomaticRun(doc.m_slide, 1600);
        ASSERT_EQ(doc.m_slide.MostTrials(), 1279200u);
        doc.SetModifiedFlag();
        const fs::path file = dir_ / "too large.kvan";
        ASSERT_TRUE(doc.OnSaveDocument(QPath(file)));
        ASSERT_EQ(prompts_.messages.size(), 1);
        const QStringList lines = prompts_.messages.front().split('\n');
        ASSERT_EQ(lines.size(), 4);
        EXPECT_EQ(lines[0], QStringLiteral("保存计算结果失败！"));
        EXPECT_EQ(lines[1], QPath(file));
        EXPECT_TRUE(lines[2].startsWith(QStringLiteral("计算结果过大：")) &&
                    lines[2].endsWith(QStringLiteral("MB，本剖面的计算结果最多256.0MB")))
            << lines[2].toStdString();
        EXPECT_EQ(lines[3], QString::fromUtf8(CKorvaneDoc::kResultsNotSaved));
        EXPECT_TRUE(doc.IsModified());                      // the results are not on the disk
        EXPECT_EQ(doc.m_slide.m_result.Status, CALC_DONE);  // still shown until the document closes
        EXPECT_EQ(UnzipNames(file), "data.xml\n");
        EXPECT_NE(UnzipEntry(file, "data.xml").find("<Status displayStatus=\"2001\" calculateStatus=\"1011\""),
                  std::string::npos);

        prompts_.messages.clear();
        auto back = Open(file);
        ASSERT_TRUE(opened_);
        EXPECT_EQ(back->m_slide.m_result.Status, CALC_NONE);
        EXPECT_EQ(back->m_slide.m_displayState, DISP_CALC);
        EXPECT_EQ(back->m_slide.m_messages.Copy(), MessageList{CMySlide::kWelcomeLine});
        EXPECT_EQ(back->m_slide.m_surface.AutoDivisionSet.size(), 1600u);
        EXPECT_TRUE(prompts_.messages.isEmpty());
    };
    EXPECT_EXIT(RunBounded(AddressSpaceNow() + (rlim_t(512) << 20), 60, save), ::testing::ExitedWithCode(0), "");
}

// Results that cannot be kept cost the results, never the section: more trials than the
// section's search makes (no run of it left them, and no open would take them), or an entry whose
// writing fails. The section is saved, over the old file or at a new path, as not calculated, and
// the message says why; the history ends as after any save. The results are still only in memory:
// the document stays modified.
TEST_F(DocTest, ResultsThatCannotBeKeptLeaveTheSectionSaved) {
    const fs::path old = dir_ / "old.kvan";
    {
        CKorvaneDoc first(&prompts_);
        FillSmallSection(first.m_slide);
        ASSERT_TRUE(first.OnSaveDocument(QPath(old)));
    }
    const auto box = [](const fs::path& target, const char* why) {
        return QStringList{QStringLiteral("保存计算结果失败！"), QPath(target), QString::fromUtf8(why),
                           QString::fromUtf8(CKorvaneDoc::kResultsNotSaved)}
            .join('\n');
    };
    struct Case {
        const char* name;
        fs::path target;
        bool grid, throwInResults;
        QString message;
    };
    const Case cases[] = {
        {"two trials of a search that makes none (a given circle never fitted)", old, false, false,
         box(old, "试算滑面2个，多于本剖面的搜索设置可产生的0个")},
        {"results writer throws, old file", old, true, true,
         box(old, "写入失败（entry result01.xml: its writer failed: results writer fault）")},
        {"results writer throws, new path", dir_ / "new.kvan", true, true,
         box(dir_ / "new.kvan", "写入失败（entry result01.xml: its writer failed: results writer fault）")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir_ / "new.kvan");
        RecordingPrompts prompts;
        ThrowingDoc doc(&prompts);
        FillSmallSection(doc.m_slide);
        if (c.grid) SearchOverAGrid(doc.m_slide);
        FillFinishedRun(doc.m_slide.m_result);
        doc.m_slide.m_displayState = DISP_QUERY;
        doc.throwInResults = c.throwInResults;
        doc.SetModifiedFlag();
        doc.m_slide.m_undoRedo.PushEdit({UNDO_GROUND, 0, 40}, {UNDO_GROUND, 40, 80});

        EXPECT_TRUE(doc.OnSaveDocument(QPath(c.target)));
        EXPECT_EQ(prompts.messages, QStringList{c.message});
        EXPECT_TRUE(doc.IsModified());
        EXPECT_FALSE(doc.m_slide.m_undoRedo.CanUndo());
        EXPECT_EQ(UnzipTest(c.target), 0);
        EXPECT_EQ(UnzipNames(c.target), "data.xml\n");
        EXPECT_NE(UnzipEntry(c.target, "data.xml").find("<Status displayStatus=\"2001\" calculateStatus=\"1011\""),
                  std::string::npos);

        prompts_.messages.clear();
        auto back = Open(c.target);
        ASSERT_TRUE(opened_);
        EXPECT_EQ(ModelText(back->m_slide), ModelText(doc.m_slide));
        EXPECT_EQ(back->m_slide.m_result.Status, CALC_NONE);
        EXPECT_TRUE(back->m_slide.m_result.scanArcs.empty());
        EXPECT_EQ(back->m_slide.m_messages.Copy(), MessageList{CMySlide::kWelcomeLine});
        EXPECT_TRUE(prompts_.messages.isEmpty());
    }
}

// A results entry the disk will not take costs the results, not the section. A full disk cannot
// be made in a test; a file grown past the size the system allows fails the same write, with
// EFBIG. The message says why in Chinese, the container's words after it, and the document stays
// modified, so that closing asks. Once the disk takes the whole file, the next save keeps the
// results and the document is saved.
TEST_F(DocTest, ResultsTheDiskWillNotTakeLeaveTheDocumentModified) {
    // 1,770 trials: some 45 KB packed, where the section alone packs into 2 KB.
    constexpr int kPoints = 60;
    const auto savedSize = [this](bool withResults, const fs::path& file) {
        CKorvaneDoc probe(&prompts_);
        FillAutomaticRun(probe.m_slide, kPoints);
        if (!withResults) probe.m_slide.m_result.Status = CALC_NONE;
        return probe.OnSaveDocument(QPath(file)) ? fs::file_size(file) : 0;
    };
    const std::uintmax_t sectionOnly = savedSize(false, dir_ / "section only.kvan");
    const std::uintmax_t whole = savedSize(true, dir_ / "whole.kvan");
    ASSERT_GT(sectionOnly, 0u);
    ASSERT_GT(whole, sectionOnly + 16384) << "the results must reach the disk well past the section";
    ASSERT_TRUE(prompts_.messages.isEmpty()) << prompts_.messages.join("|").toStdString();

    CKorvaneDoc doc(&prompts_);
    FillAutomaticRun(doc.m_slide, kPoints);
    doc.SetModifiedFlag();
    doc.m_slide.m_undoRedo.PushEdit({UNDO_GROUND, 0, 40}, {UNDO_GROUND, 40, 80});
    const fs::path file = dir_ / "slope.kvan";
    {
        ScopedFileSizeLimit limit((sectionOnly + whole) / 2);
        ASSERT_TRUE(limit.Set());
        EXPECT_TRUE(doc.DoSave(QPath(file)));
    }
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("slope.kvan"));
    // The container fails the entry while it writes or when it finishes it, as its buffers fall.
    ASSERT_EQ(prompts_.messages.size(), 1);
    const QStringList lines = prompts_.messages.front().split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("保存计算结果失败！"));
    EXPECT_EQ(lines[1], QPath(file));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("写入失败：文件过大（entry result01.xml: cannot ")) &&
                lines[2].endsWith(": " + QString::fromStdString(SystemText(EFBIG)) + QStringLiteral("）")))
        << lines[2].toStdString();
    EXPECT_EQ(lines[3], QString::fromUtf8(CKorvaneDoc::kResultsNotSaved));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(doc.m_slide.m_undoRedo.CanUndo());  // the section on disk is the one in memory
    EXPECT_EQ(doc.m_slide.m_result.Status, CALC_DONE);
    EXPECT_EQ(UnzipNames(file), "data.xml\n");

    // Closing asks; Cancel keeps the document and its results.
    prompts_.answers = {CUserPrompts::Cancel};
    EXPECT_FALSE(doc.SaveModified());
    EXPECT_EQ(prompts_.questions, QStringList{"是否保存对“" + QPath(file) + "”的更改？"});

    prompts_.messages.clear();
    prompts_.questions.clear();
    ASSERT_TRUE(doc.DoFileSave());
    EXPECT_TRUE(prompts_.messages.isEmpty()) << prompts_.messages.join("|").toStdString();
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(UnzipNames(file), "data.xml\nresult01.xml\n");
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(prompts_.questions.isEmpty());
}
