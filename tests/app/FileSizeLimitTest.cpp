// The desktop program under a file-size limit (`ulimit -f`), as it is started: the signal a write
// past the limit raises ended the program with every open document, and left the save's temporary
// file behind. The test program itself ignores that signal from its start, so these tests put it
// back to its default action first, in a child, and then start as the program starts.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QString>
#include <QStringList>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/CKorvaneDoc.h"
#include "platform/FileSizeSignal.h"
#include "tests/FileSizeLimitedStart.h"
#include "tests/TempFolder.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DocTestSupport.h"
#include "tests/exchange/ReportTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Below the smallest file the program's start writes (the MIME package, some 300 bytes).
constexpr std::uint64_t kBelowEveryStartFile = 100;

}  // namespace

// build/Korvane started under a limit below every file its start writes (the document
// association): it ended by SIGXFSZ at the first of them. Now the writes fail, nothing half
// written or temporary stays, and the program comes up and listens for documents.
TEST(FileSizeLimit, KorvaneStartedUnderALimitComesUp) {
    const TempFolder work("korvane-limited");
    for (const char* folder : {"config", "data", "home"}) fs::create_directory(work / folder);
    fs::create_directory(work / "runtime");
    fs::permissions(work / "runtime", fs::perms::owner_all);
    const fs::path socket = work / "runtime" / "korvane.socket";
    const LimitedStart start{KORVANE_PROGRAM,
                             {},
                             kBelowEveryStartFile,
                             {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + (work / "config").string(),
                              "XDG_DATA_HOME=" + (work / "data").string(),
                              "XDG_RUNTIME_DIR=" + (work / "runtime").string(), "HOME=" + (work / "home").string()}};
    const pid_t pid = StartUnderFileSizeLimit(start);
    ASSERT_GT(pid, 0);
    // It listens once the association is written; a loaded machine starts it slowly.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    bool ended = false;
    while (!fs::exists(socket) && std::chrono::steady_clock::now() < until) {
        if ((ended = ::waitpid(pid, &status, WNOHANG) == pid)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (ended) {
        ADD_FAILURE() << "the program ended: " << EndDescription(status);
    } else {
        EXPECT_TRUE(fs::exists(socket)) << "the program did not come up";
        EXPECT_EQ(IgnoresFileSizeSignal(pid), true);
        // The writes met the limit: no desktop file, and no temporary file of it either. The
        // program may still be in the middle of a write as it comes up (its settings): a
        // temporary file is looked at again until it goes, and fails the test only if it stays.
        EXPECT_FALSE(fs::exists(work / "data" / "applications" / "Korvane.File.30.desktop"));
        const auto settled = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!TemporaryFilesBelow(work.Path()).empty() && std::chrono::steady_clock::now() < settled)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(TemporaryFilesBelow(work.Path()), std::vector<std::string>{});
        EXPECT_FALSE(WaitForEnd(pid, 0).has_value()) << "the program ended";
    }
}

// A save and a report (计算书) past the limit in a child that starts as the program starts, from
// the signal's default action: the save fails with "文件过大" in its box and writes nothing, the
// report says so too, no temporary file stays, and the child lives to end on its own. Had the
// start left the signal at its default, the first write past the limit would have ended it.
TEST(FileSizeLimit, ASaveOrReportPastTheLimitFailsAndTheProgramLives) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto steps = [] {
        ::signal(SIGXFSZ, SIG_DFL);  // as a shell leaves it for the programs it starts
        ASSERT_TRUE(IgnoreFileSizeSignal());
        const TempFolder folder("korvane-limited");  // removed as the steps return
        RecordingPrompts prompts;
        CKorvaneDoc doc(&prompts);
        report_test::FillSwedishDry(doc.m_slide);
        doc.SetModifiedFlag();
        const fs::path file = folder / "边坡.kvan";
        rlimit limit{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
        limit.rlim_cur = 512;  // the section alone is some 10 KB, the report some 20 KB
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);

        EXPECT_FALSE(doc.DoSave(QPath(file)));
        ASSERT_EQ(prompts.messages.size(), 1);
        const QStringList box = prompts.messages.front().split('\n');
        ASSERT_EQ(box.size(), 4) << prompts.messages.front().toStdString();
        EXPECT_EQ(box[0], QString::fromUtf8(CKorvaneDoc::kSaveFailed));
        EXPECT_TRUE(box[2].startsWith(QStringLiteral("写入失败：文件过大（"))) << box[2].toStdString();
        EXPECT_EQ(box[3], QString::fromUtf8(CKorvaneDoc::kNothingWritten));
        EXPECT_TRUE(doc.IsModified());
        EXPECT_FALSE(fs::exists(file));

        const QStringList report = doc.WriteReportFile(QPath(folder / "计算书.xls")).split('\n');
        ASSERT_EQ(report.size(), 2);
        EXPECT_TRUE(report[1].startsWith(QStringLiteral("写入失败：文件过大（"))) << report[1].toStdString();
        EXPECT_FALSE(fs::exists(folder / "计算书.xls"));
        EXPECT_EQ(TemporaryFilesBelow(folder.Path()), std::vector<std::string>{});
    };
    EXPECT_EXIT(RunBounded(AddressSpaceNow() + (rlim_t(512) << 20), 30, steps), ::testing::ExitedWithCode(0), "");
}
