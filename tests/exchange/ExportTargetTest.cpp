// The two exports and a target the user made read-only: refused like a failed write, the file
// left byte for byte, where the document's save refuses such a file too.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <system_error>

#include "exchange/CCalcReport.h"
#include "exchange/ExportTarget.h"
#include "exchange/LizhengExport.h"
#include "platform/Text.h"
#include "tests/FileTestSupport.h"
#include "tests/exchange/LizhengFixture.h"
#include "tests/exchange/ReportTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Runs `body` in a child process as an ordinary user would: the superuser's right to write any
// file (CAP_DAC_OVERRIDE) is dropped there, and only there, since access(2) answers the
// superuser yes whatever the permission bits. The child's exit status: `body`'s answer, 0 or 1;
// 3 when the right could not be dropped.
int RunWithoutOverride(const std::function<bool()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0) {
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            __user_cap_data_struct data[2]{};
            if (::syscall(SYS_capget, &header, data) != 0) ::_exit(3);
            const unsigned dropped = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
            data[0].effective &= ~dropped;
            data[0].permitted &= ~dropped;
            data[0].inheritable &= ~dropped;
            if (::syscall(SYS_capset, &header, data) != 0) ::_exit(3);
        }
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace

TEST(ExportTarget, ReadOnlyTargetIsRefusedAndKept) {
    const TempFolder folder;
    CMySlide report;
    report_test::FillSwedishDry(report);
    CMySlide lizheng;
    lizheng_fixture::MakeSection(lizheng, false);

    struct Case {
        const char* name;
        fs::path path;
        // True when the export refused with its failure text naming the path, and its reason
        // the permission that was missing.
        std::function<bool(const fs::path&)> refused;
    };
    const auto noPermission = [](const ExportWriteError& why, const fs::path& p) {
        return why.errorNumber == EACCES && why.detail == p.string() + ": " + std::generic_category().message(EACCES);
    };
    const Case cases[] = {
        {"计算书", folder / "计算书.xls",
         [&](const fs::path& p) {
             ExportWriteError why;
             return CCalcReport(report, report_test::FixedClock).WriteReportFile(p, &why) ==
                        L"错误！无法写入文件：" + WideFromUtf8(p.string()) &&
                    noPermission(why, p);
         }},
        {"理正数据", folder / "a.WD3",
         [&](const fs::path& p) {
             const LizhengExportResult r = ExportLizheng(lizheng, p, L"a");
             return !r.written && r.error == L"错误！无法写入文件：" + WideFromUtf8(p.string()) &&
                    noPermission(r.why, p);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string older = std::string("older file of ") + c.name;
        WriteBytes(c.path, older);
        fs::permissions(c.path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

        EXPECT_EQ(RunWithoutOverride([&] { return c.refused(c.path); }), 0);
        EXPECT_EQ(ReadBytes(c.path), older);
        EXPECT_EQ(fs::status(c.path).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

        // Made writable again, the same export replaces it.
        fs::permissions(c.path, fs::perms::owner_write, fs::perm_options::add);
        EXPECT_EQ(RunWithoutOverride([&] { return !c.refused(c.path); }), 0);
        EXPECT_NE(ReadBytes(c.path), older);
    }
    EXPECT_EQ(FolderNames(folder.Path()), (std::set<std::string>{"计算书.xls", "a.WD3"}));  // no temporary file left
}

// The rule itself: a new name may be made (a missing folder is the write's failure), an existing
// file only when it may be written, a name under a file never; a refusal gives the system's
// error number.
TEST(ExportTarget, MayReplaceFollowsTheSavesRule) {
    const TempFolder folder;
    WriteBytes(folder / "writable", "x");
    WriteBytes(folder / "locked", "x");
    fs::permissions(folder / "locked", fs::perms::owner_read);
    struct Case {
        const char* name;
        fs::path path;
        bool may;
        int err;  // the refusal's error number
    };
    const Case cases[] = {
        {"a new file", folder / "new.xls", true, 0},
        {"a writable file", folder / "writable", true, 0},
        {"a read-only file", folder / "locked", false, EACCES},
        {"a missing folder", folder / "missing" / "new.xls", true, 0},
        {"a name under a file", folder / "writable" / "new.xls", false, ENOTDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunWithoutOverride([&] { return MayReplaceExportTarget(c.path); }), c.may ? 0 : 1);
        EXPECT_EQ(RunWithoutOverride([&] {
                      ExportWriteError why;
                      return MayReplaceExportTarget(c.path, &why) == c.may && why.errorNumber == c.err;
                  }),
                  0);
    }
}
