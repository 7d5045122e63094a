#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/AtomicFile.h"
#include "tests/FileTestSupport.h"

namespace fs = std::filesystem;

namespace {


bool Save(const fs::path& target, const std::string& text, mode_t newFileMode = 0666) {
    AtomicFile file(target, newFileMode);
    return file.Open() && file.Write(text.data(), text.size()) && file.Commit();
}

// Sets the process umask for one scope (tests of one program run one at a time).
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old_); }

private:
    mode_t old_;
};

}  // namespace

// Until Commit the target is untouched and the temporary file sits beside it; after it the
// target holds exactly the new bytes and nothing else is left in the folder.
TEST(AtomicFile, ReplacesTheTargetOnlyAtCommit) {
    TempFolder dir;
    const fs::path target = dir / "section.kvan";
    WriteBytes(target, "old content");
    AtomicFile file(target);
    ASSERT_TRUE(file.Open()) << file.Error();
    const std::string text = std::string("new\0content\r\n", 14) + std::string(100000, 'x');
    ASSERT_TRUE(file.Write(text.data(), text.size()));
    EXPECT_EQ(ReadBytes(target), "old content");
    EXPECT_EQ(FolderNames(dir.Path()).size(), 2u);
    ASSERT_TRUE(file.Commit()) << file.Error();
    EXPECT_EQ(ReadBytes(target), text);
    EXPECT_EQ(FolderNames(dir.Path()), std::set<std::string>{"section.kvan"});
}

// A write that is dropped (explicitly, or by destruction without Commit) leaves an old file
// byte for byte, creates nothing at a new path and leaves no temporary file.
TEST(AtomicFile, DroppedWriteLeavesNoTrace) {
    TempFolder dir;
    const fs::path old = dir / "old.kvan";
    WriteBytes(old, "old content");
    for (const fs::path& target : {old, dir / "new.kvan"}) {
        SCOPED_TRACE(target.filename().string());
        {
            AtomicFile file(target);
            ASSERT_TRUE(file.Open());
            ASSERT_TRUE(file.Write("partial", 7));
        }
        AtomicFile file(target);
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write("partial", 7));
        file.Discard();
        EXPECT_FALSE(file.Commit());
    }
    EXPECT_EQ(ReadBytes(old), "old content");
    EXPECT_EQ(FolderNames(dir.Path()), std::set<std::string>{"old.kvan"});
}

// A folder that does not exist, or a target that is a folder, refuses at Open and creates
// nothing; neither rests on permissions (the tests may run as root).
TEST(AtomicFile, RefusesWhatCannotBeReplaced) {
    TempFolder dir;
    fs::create_directory(dir / "folder");
    WriteBytes(dir / "folder" / "inside", "kept");
    const fs::path cases[] = {dir / "missing" / "a.kvan", dir / "folder"};
    for (const fs::path& target : cases) {
        SCOPED_TRACE(target.string());
        AtomicFile file(target);
        EXPECT_FALSE(file.Open());
        EXPECT_NE(file.Error().find(target.filename() == "folder" ? "not a regular file" : "No such file"),
                  std::string::npos)
            << file.Error();
        EXPECT_FALSE(file.Write("x", 1));
        EXPECT_FALSE(file.Commit());
    }
    EXPECT_EQ(FolderNames(dir.Path()), std::set<std::string>{"folder"});
    EXPECT_EQ(FolderNames(dir / "folder"), std::set<std::string>{"inside"});
}

// A replaced file keeps its permission bits; a new one gets the requested mode less the umask,
// like any file the program creates.
TEST(AtomicFile, PermissionsOfReplacedAndNewFiles) {
    TempFolder dir;
    struct Case {
        const char* label;
        bool exists;
        mode_t oldMode, umask, newFileMode, expected;
    };
    const Case cases[] = {
        {"replaced 0640 under umask 022", true, 0640, 022, 0666, 0640},
        {"replaced 0604 under umask 077", true, 0604, 077, 0600, 0604},
        {"new under umask 022", false, 0, 022, 0666, 0644},
        {"new under umask 027", false, 0, 027, 0666, 0640},
        {"new private file", false, 0, 022, 0600, 0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path target = dir / c.label;
        if (c.exists) {
            WriteBytes(target, "old");
            ASSERT_EQ(::chmod(target.c_str(), c.oldMode), 0);
        }
        ScopedUmask mask(c.umask);
        ASSERT_TRUE(Save(target, "new", c.newFileMode));
        EXPECT_EQ(ModeOf(target), c.expected);
        EXPECT_EQ(ReadBytes(target), "new");
    }
}

// Saving through a symbolic link replaces the file it names and keeps the link.
TEST(AtomicFile, SymbolicLinkStays) {
    TempFolder dir;
    fs::create_directory(dir / "real");
    WriteBytes(dir / "real" / "a.kvan", "old");
    fs::create_symlink("real/a.kvan", dir / "link.kvan");
    ASSERT_TRUE(Save(dir / "link.kvan", "new"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.kvan"));
    EXPECT_EQ(ReadBytes(dir / "real" / "a.kvan"), "new");
    EXPECT_EQ(FolderNames(dir / "real"), std::set<std::string>{"a.kvan"});
}
