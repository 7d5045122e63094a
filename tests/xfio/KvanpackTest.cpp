// kvanpack, the build's packer of sample sections, as a shell starts it under a file-size limit
// (`ulimit -f`): it ended by SIGXFSZ half-way through the container, its temporary file left at
// the limit's size beside the target.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tests/FileSizeLimitedStart.h"
#include "tests/FileTestSupport.h"
#include "tests/TempFolder.h"
#include "tests/xfio/XfioTestSupport.h"

namespace fs = std::filesystem;

// A container larger than the limit: the pack fails as any failed write does (exit 1, the
// system's words on standard error), the earlier file stays byte for byte and nothing temporary
// is left.
TEST(Kvanpack, AFileSizeLimitFailsThePackAndLeavesTheEarlierFile) {
    const TempFolder folder("korvane-kvanpack");
    const fs::path out = folder / "slope.kvan";
    const fs::path notes = folder / "notes.txt";
    WriteBytes(out, "the earlier document");
    WriteBytes(notes, VariedText(64 * 1024));  // packs to well over the limit
    const LimitedStart start{KORVANE_KVANPACK, {out.string(), "notes.txt=" + notes.string()}, 4096, {}};
    const LimitedRun run = RunUnderFileSizeLimit(start, 30);
    ASSERT_TRUE(run.status.has_value()) << "kvanpack did not end";
    EXPECT_TRUE(WIFEXITED(*run.status) && WEXITSTATUS(*run.status) == 1) << EndDescription(*run.status);
    EXPECT_EQ(run.output.rfind("kvanpack: " + out.string() + ": ", 0), 0u) << run.output;
    EXPECT_NE(run.output.find(std::generic_category().message(EFBIG)), std::string::npos) << run.output;
    EXPECT_EQ(ReadBytes(out), "the earlier document");
    EXPECT_EQ(TemporaryFilesBelow(folder.Path()), std::vector<std::string>{});
}
