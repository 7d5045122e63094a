#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "tests/FileTestSupport.h"
#include "tests/ScopedFileSizeLimit.h"
#include "tests/xfio/XfioTestSupport.h"
#include "tests/xfio/ZipFixture.h"
#include "xfio/xfio.h"

namespace fs = std::filesystem;
using xfio::SaveEntry;
using xfio::SaveFileEntries;
using xfio::SaveResult;

namespace {

const std::string kOld = "old container bytes";

// A writer that puts `n` zero bytes in pieces of `piece` bytes and then reports success.
SaveEntry Zeros(std::string name, std::uint64_t n, std::uint64_t piece) {
    return {std::move(name), [n, piece](std::ostream& os) {
                const std::string zeros(static_cast<std::size_t>(std::min(n, piece)), '\0');
                for (std::uint64_t left = n; left > 0 && os;) {
                    const std::uint64_t part = std::min<std::uint64_t>(left, zeros.size());
                    os.write(zeros.data(), static_cast<std::streamsize>(part));
                    left -= part;
                }
                return static_cast<bool>(os);
            }};
}

}  // namespace

// What is saved reads back byte for byte, through OpenFileXML and through the unzip tool, which
// also finds the container sound and holding only that entry. The stream is stored whole
// whatever its positions, and is not changed.
TEST(SaveFileXML, SavedEntryReadsBackHereAndWithUnzip) {
    TempFolder dir;
    struct Case {
        const char* label;
        std::string text;
    };
    const Case cases[] = {
        {"data.xml with Chinese texts", kDataXml},
        {"empty", ""},
        {"NUL, CR LF and high bytes", std::string("a\0b\r\n\xff\xfe\0", 8)},
        {"3 MiB over many buffers", VariedText(3 << 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path file = dir / "a.kvan";
        std::stringstream stream;
        stream << c.text;
        std::string head(3, ' ');
        stream.read(head.data(), 3);  // positions elsewhere than at the start or the end
        stream.seekp(0);
        ASSERT_TRUE(SaveFileXML(file.c_str(), "data.xml", &stream, true));
        EXPECT_EQ(stream.str(), c.text);
        EXPECT_EQ(OpenEntry(file, "data.xml"), c.text);
        EXPECT_EQ(UnzipTest(file), 0);
        EXPECT_EQ(UnzipEntry(file, "data.xml"), c.text);
        EXPECT_EQ(UnzipNames(file), "data.xml\n");
    }
    EXPECT_EQ(FolderNames(dir.Path()), std::set<std::string>{"a.kvan"});
}

// createNew false adds the entry to the container at the path: the other entries stay, in their
// order, an entry of the same name is replaced, and the file keeps its permissions. Entries of a
// container made by the zip tool are kept too.
TEST(SaveFileXML, AddingAnEntryKeepsTheOthers) {
    TempFolder dir;
    const fs::path file = dir / "a.kvan";
    ASSERT_TRUE(SaveText(file, "data.xml", kDataXml, true));
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(SaveText(file, "result01.xml", kResultXml, false));
    EXPECT_EQ(UnzipNames(file), "data.xml\nresult01.xml\n");
    EXPECT_EQ(OpenEntry(file, "data.xml"), kDataXml);
    EXPECT_EQ(OpenEntry(file, "result01.xml"), kResultXml);
    EXPECT_EQ(UnzipTest(file), 0);
    EXPECT_EQ(ModeOf(file), 0640u);

    ASSERT_TRUE(SaveText(file, "data.xml", "<Korvane/>", false));
    EXPECT_EQ(UnzipNames(file), "result01.xml\ndata.xml\n");
    EXPECT_EQ(OpenEntry(file, "data.xml"), "<Korvane/>");
    EXPECT_EQ(OpenEntry(file, "result01.xml"), kResultXml);

    WriteBytes(dir / "notes.txt", "remarks");
    WriteBytes(dir / "data.xml", kDataXml);
    ASSERT_EQ(RunTool("cd " + ShellWord(dir.Path().string()) + " && zip -q tool.kvan notes.txt data.xml").status, 0);
    ASSERT_TRUE(SaveText(dir / "tool.kvan", "result01.xml", kResultXml, false));
    EXPECT_EQ(UnzipNames(dir / "tool.kvan"), "notes.txt\ndata.xml\nresult01.xml\n");
    EXPECT_EQ(UnzipEntry(dir / "tool.kvan", "notes.txt"), "remarks");
    EXPECT_EQ(UnzipEntry(dir / "tool.kvan", "result01.xml"), kResultXml);
}

// Adding to a container that is not there, is no container, or holds an entry that fails its
// check writes nothing: the damaged entry is not carried into a new file that looks sound.
TEST(SaveFileXML, AddingToWhatCannotBeReadWritesNothing) {
    TempFolder dir;
    WriteBytes(dir / "text.kvan", kDataXml);
    WriteBytes(dir / "crc.kvan", ZipFixture({{"data.xml", "hello", 0, 0, -1, ZipCrc32("hellO")}}));
    const std::set<std::string> before = FolderNames(dir.Path());
    for (const char* name : {"missing.kvan", "text.kvan", "crc.kvan"}) {
        SCOPED_TRACE(name);
        const std::string bytes = ReadBytes(dir / name);
        EXPECT_FALSE(SaveText(dir / name, "result01.xml", kResultXml, false));
        EXPECT_EQ(ReadBytes(dir / name), bytes);
    }
    EXPECT_EQ(FolderNames(dir.Path()), before);
}

// A path with Chinese characters, a space and a quote is saved, added to and read, and the
// unzip tool reads the same entries from it.
TEST(SaveFileXML, ChinesePathRoundTrips) {
    TempFolder dir;
    fs::create_directory(dir / "剖面 文档");
    const fs::path file = dir / "剖面 文档" / "边坡'一号.kvan";
    ASSERT_TRUE(SaveText(file, "data.xml", kDataXml, true));
    ASSERT_TRUE(SaveText(file, "result01.xml", kResultXml, false));
    EXPECT_EQ(OpenEntry(file, "data.xml"), kDataXml);
    EXPECT_EQ(OpenEntry(file, "result01.xml"), kResultXml);
    EXPECT_EQ(UnzipTest(file), 0);
    EXPECT_EQ(UnzipEntry(file, "data.xml"), kDataXml);
    EXPECT_EQ(FolderNames(dir / "剖面 文档"), std::set<std::string>{"边坡'一号.kvan"});

    const SaveResult saved = SaveFileEntries(file, {SaveEntry::Text("data.xml", "<Korvane/>")});
    ASSERT_TRUE(saved.ok) << saved.reason;
    EXPECT_EQ(UnzipNames(file), "data.xml\n");
}

// Refused arguments and a stream that has lost data store nothing and change no file.
TEST(SaveFileXML, RefusesNullArgumentsAndABadStream) {
    TempFolder dir;
    const fs::path file = dir / "a.kvan";
    WriteBytes(file, kOld);
    std::stringstream stream;
    stream << kDataXml;
    EXPECT_FALSE(SaveFileXML(nullptr, "data.xml", &stream, true));
    EXPECT_FALSE(SaveFileXML(file.c_str(), nullptr, &stream, true));
    EXPECT_FALSE(SaveFileXML(file.c_str(), "data.xml", nullptr, true));
    stream.setstate(std::ios::badbit);
    EXPECT_FALSE(SaveFileXML(file.c_str(), "data.xml", &stream, true));
    EXPECT_EQ(ReadBytes(file), kOld);
    EXPECT_EQ(FolderNames(dir.Path()), std::set<std::string>{"a.kvan"});
}

// Several entries in one save, written by ready texts, by a view and by a writer that streams
// many small pieces (as an XML writer does).
TEST(SaveFileEntries, WritesEveryEntryInOrder) {
    TempFolder dir;
    const fs::path file = dir / "a.kvan";
    WriteBytes(file, kOld);
    const std::string big = VariedText(200000, 7);
    std::string expectedPieces;
    for (int i = 0; i < 100000; ++i) expectedPieces += std::to_string(i) + ';';
    const SaveResult result = SaveFileEntries(
        file, {SaveEntry::Text("data.xml", kDataXml), SaveEntry::View("big.txt", big),
               {"pieces.txt", [](std::ostream& os) {
                    for (int i = 0; i < 100000; ++i) os << i << ';';
                    return true;
                }},
               SaveEntry::Text("空.txt", "")});
    ASSERT_TRUE(result.ok) << result.reason;
    EXPECT_EQ(result.failedEntry, -1);
    EXPECT_EQ(UnzipTest(file), 0);
    EXPECT_EQ(UnzipNames(file), "data.xml\nbig.txt\npieces.txt\n空.txt\n");
    EXPECT_EQ(UnzipEntry(file, "big.txt"), big);
    EXPECT_EQ(UnzipEntry(file, "pieces.txt"), expectedPieces);
    EXPECT_EQ(OpenEntry(file, "空.txt"), "");
    EXPECT_EQ(OpenEntry(file, "data.xml"), kDataXml);

    // No entries: a container that is only its end record (22 bytes, signature "PK\5\6").
    ASSERT_TRUE(SaveFileEntries(file, {}).ok);
    EXPECT_EQ(ReadBytes(file), std::string("PK\5\6") + std::string(18, '\0'));
}

// A save that fails at any entry - a writer that gives up or throws midway, a stream left
// failed, names that cannot be written - reports that entry, leaves an old file byte for byte
// and creates nothing at a new path: no temporary file is left either.
TEST(SaveFileEntries, FailedEntryLeavesTheOldFile) {
    const SaveEntry data = SaveEntry::Text("data.xml", kDataXml + VariedText(1 << 20));
    const auto midway = [](bool throws) {
        return [throws](std::ostream& os) -> bool {
            os << VariedText(2 << 20, 3);  // well past any buffer: bytes reach the temporary file
            if (throws) throw std::runtime_error("results writer broke");
            return false;
        };
    };
    struct Case {
        const char* label;
        std::vector<SaveEntry> entries;
        int failedEntry;
        const char* reasonHolds;
    };
    const Case cases[] = {
        {"writer gives up midway", {data, {"result01.xml", midway(false)}}, 1, "result01.xml"},
        {"writer throws midway", {data, {"result01.xml", midway(true)}}, 1, "results writer broke"},
        {"stream left failed",
         {{"data.xml",
           [](std::ostream& os) {
               os.setstate(std::ios::failbit);
               return true;
           }}},
         0, "data.xml"},
        {"name given twice", {data, data}, 1, "twice"},
        {"empty name", {SaveEntry::Text("", "x")}, 0, "name"},
        {"name too long", {data, SaveEntry::Text(std::string(256, 'n'), "x")}, 1, "too long"},
        {"no writer", {{"data.xml", nullptr}}, 0, "writer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder dir;
        WriteBytes(dir / "old.kvan", kOld);
        for (const char* name : {"old.kvan", "new.kvan"}) {
            SCOPED_TRACE(name);
            const SaveResult result = SaveFileEntries(dir / name, c.entries);
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.failedEntry, c.failedEntry);
            EXPECT_NE(result.reason.find(c.reasonHolds), std::string::npos) << result.reason;
        }
        EXPECT_EQ(ReadBytes(dir / "old.kvan"), kOld);
        EXPECT_EQ(FolderNames(dir.Path()), std::set<std::string>{"old.kvan"});
    }
}

// Failures of the container itself (no entry to blame): a missing folder, a folder in the way
// of the target, no path. Nothing is created, and nothing rests on file permissions.
TEST(SaveFileEntries, FailedContainerCreatesNothing) {
    TempFolder dir;
    fs::create_directory(dir / "folder.kvan");
    const std::vector<SaveEntry> entries{SaveEntry::Text("data.xml", kDataXml)};
    for (const std::string& path :
         {(dir / "missing" / "a.kvan").string(), (dir / "folder.kvan").string(), std::string()}) {
        SCOPED_TRACE(path);
        const SaveResult result = SaveFileEntries(path, entries);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.failedEntry, -1);
        EXPECT_FALSE(result.reason.empty());
    }
    EXPECT_EQ(FolderNames(dir.Path()), std::set<std::string>{"folder.kvan"});
    EXPECT_TRUE(FolderNames(dir / "folder.kvan").empty());
    std::stringstream stream;
    stream << kDataXml;
    EXPECT_FALSE(SaveFileXML((dir / "missing" / "a.kvan").c_str(), "data.xml", &stream, true));
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

// A failure the system reports carries its error number beside the English reason, so that a
// caller can word it in its own language: a file grown past the size the system allows (EFBIG,
// the one full medium a test can make, for root too), a folder that is not there, a writer that
// ran out of memory. A failure of a writer or a name has no error number.
TEST(SaveFileEntries, SystemFailuresCarryTheirErrorNumber) {
    TempFolder dir;
    const SaveEntry data = SaveEntry::Text("data.xml", kDataXml);
    // Deflate cannot squeeze varied text much: 1 MiB of it goes far past a file of 64 KiB.
    const SaveEntry large = SaveEntry::Text("result01.xml", VariedText(1 << 20));
    const SaveEntry outOfMemory{"result01.xml", [](std::ostream& os) -> bool {
                                    os << kResultXml;
                                    throw std::bad_alloc();
                                }};
    const SaveEntry givesUp{"result01.xml", [](std::ostream&) { return false; }};
    struct Case {
        const char* label;
        fs::path target;
        std::vector<SaveEntry> entries;
        std::uint64_t fileSizeLimit;  // 0: none
        int failedEntry;
        int errorNumber;
    };
    const Case cases[] = {
        {"second entry past the file size allowed", dir / "a.kvan", {data, large}, 64 << 10, 1, EFBIG},
        {"no such folder", dir / "missing" / "a.kvan", {data}, 0, -1, ENOENT},
        {"writer out of memory", dir / "a.kvan", {data, outOfMemory}, 0, 1, ENOMEM},
        {"writer gives up", dir / "a.kvan", {data, givesUp}, 0, 1, 0},
        {"name given twice", dir / "a.kvan", {data, data}, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SaveResult result;
        {
            std::optional<ScopedFileSizeLimit> limit;
            if (c.fileSizeLimit) {
                ASSERT_TRUE(limit.emplace(c.fileSizeLimit).Set());
            }
            result = SaveFileEntries(c.target, c.entries);
        }
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.failedEntry, c.failedEntry);
        EXPECT_EQ(result.errorNumber, c.errorNumber);
        if (c.errorNumber != ENOMEM && c.errorNumber != 0) {
            const std::string systemText = std::generic_category().message(c.errorNumber);
            EXPECT_NE(result.reason.find(systemText), std::string::npos) << result.reason;
        }
        EXPECT_TRUE(FolderNames(dir.Path()).empty());
    }
    const SaveResult saved = SaveFileEntries(dir / "a.kvan", {data, SaveEntry::Text("result01.xml", kResultXml)});
    ASSERT_TRUE(saved.ok) << saved.reason;
    EXPECT_EQ(saved.errorNumber, 0);
}

// Wherever the file meets the size the system allows - in an entry's header as it starts, in its
// data, as it is finished, in the container's directory at the end - the failure carries EFBIG
// beside the system's "File too large", and the old file stays. A small container is saved under
// every limit from 1 byte up to its whole size, which it then fits.
TEST(SaveFileEntries, EveryFileSizeLimitBelowTheFileFailsWithEFBIG) {
    TempFolder dir;
    const fs::path file = dir / "a.kvan";
    const std::vector<SaveEntry> entries{SaveEntry::Text("data.xml", kDataXml),
                                         SaveEntry::Text("result01.xml", kResultXml)};
    ASSERT_TRUE(SaveFileEntries(file, entries).ok);
    const std::uint64_t whole = fs::file_size(file);
    const std::string systemText = std::generic_category().message(EFBIG);
    WriteBytes(file, kOld);
    for (std::uint64_t limit = 1; limit <= whole && !HasFailure(); ++limit) {
        SCOPED_TRACE(testing::Message() << "file size limit " << limit << " of " << whole << " bytes");
        SaveResult result;
        {
            ScopedFileSizeLimit fileSize(limit);
            ASSERT_TRUE(fileSize.Set());
            result = SaveFileEntries(file, entries);
        }
        if (limit == whole) {
            EXPECT_TRUE(result.ok) << result.reason;
            EXPECT_EQ(result.errorNumber, 0);
            break;
        }
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.errorNumber, EFBIG) << result.reason;
        EXPECT_NE(result.reason.find(systemText), std::string::npos) << result.reason;
        EXPECT_EQ(ReadBytes(file), kOld);
        EXPECT_EQ(FolderNames(dir.Path()), std::set<std::string>{"a.kvan"});
    }
    if (!HasFailure()) {
        EXPECT_EQ(OpenEntry(file, "result01.xml"), kResultXml);  // saved at the whole size
    }
}

// The entry limit at its edges, shown with a limit of 1 MiB through the same code the document
// calls run with 256 MiB. Saving: exactly the limit is saved, in one block or in pieces; one byte
// more is refused, whether it comes in one block (refused before any of it is compressed) or as
// the last piece, so no save writes a container that reading would refuse; the old file stays.
// Reading: an entry one byte over the limit is refused from its header's size (and says so, with
// the size), and read whole with a limit one byte larger; the same for a container of the zip
// tool.
TEST(SaveFileEntries, EntryLimitHoldsAtItsEdges) {
    constexpr std::uint64_t kLimit = std::uint64_t{1} << 20;
    TempFolder dir;
    const fs::path file = dir / "a.kvan";
    struct Case {
        const char* name;
        std::uint64_t size, piece;
        bool saved;
    };
    const Case cases[] = {
        {"the limit in one block", kLimit, kLimit, true},
        {"the limit in pieces across the buffer", kLimit, 1000, true},
        {"the limit byte by byte", kLimit, 1, true},
        {"one byte more in one block", kLimit + 1, kLimit + 1, false},
        {"one byte more in pieces", kLimit + 1, 1000, false},
        {"one byte more, the last alone", kLimit + 1, kLimit, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(file, kOld);
        const SaveResult result = xfio::SaveFileEntriesUpTo(
            file, {SaveEntry::Text("data.xml", kDataXml), Zeros("result01.xml", c.size, c.piece)}, kLimit);
        EXPECT_EQ(FolderNames(dir.Path()), std::set<std::string>{"a.kvan"});
        if (!c.saved) {
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.failedEntry, 1);
            EXPECT_NE(result.reason.find("larger than 1 MiB"), std::string::npos) << result.reason;
            EXPECT_TRUE(ReadBytes(file) == kOld) << "the old file was changed";
            continue;
        }
        ASSERT_TRUE(result.ok) << result.reason;
        std::string content;
        ASSERT_TRUE(xfio::ReadFileEntryUpTo(file, "result01.xml", content, kLimit));
        EXPECT_EQ(content.size(), kLimit);
        EXPECT_EQ(content.find_first_not_of('\0'), std::string::npos);
    }

    const fs::path over = dir / "over.kvan";
    ASSERT_TRUE(xfio::SaveFileEntriesUpTo(over, {Zeros("result01.xml", kLimit + 1, 4096)}, kLimit + 1).ok);
    const fs::path tool = dir / "tool.kvan";
    std::string zipZeros = "head -c ";
    zipZeros += std::to_string(kLimit + 1) + " /dev/zero | zip -q -1 " + ShellWord(tool.string()) + " -";
    ASSERT_EQ(RunTool(zipZeros).status, 0);
    for (const auto& [path, entry] : {std::pair{over, "result01.xml"}, std::pair{tool, "-"}}) {
        SCOPED_TRACE(path.filename().string());
        std::string content = "kept";
        EXPECT_FALSE(xfio::ReadFileEntryUpTo(path, entry, content, kLimit));
        EXPECT_EQ(content, "kept");
        // Why, from the directory alone; and an entry or a container that is not there.
        xfio::EntryRefusal why = xfio::EntryRefusal::None;
        std::uint64_t declared = 0;
        EXPECT_FALSE(xfio::ReadFileEntryUpTo(path, entry, content, kLimit, why, declared));
        EXPECT_EQ(why, xfio::EntryRefusal::TooLarge);
        EXPECT_EQ(declared, kLimit + 1);
        EXPECT_FALSE(xfio::ReadFileEntryUpTo(path, "data.xml", content, kLimit, why, declared));
        EXPECT_EQ(why, xfio::EntryRefusal::Unreadable);
        EXPECT_EQ(declared, 0u);
        EXPECT_FALSE(xfio::ReadFileEntryUpTo((dir / "missing.kvan").string(), entry, content, kLimit, why, declared));
        EXPECT_EQ(why, xfio::EntryRefusal::Unreadable);
        EXPECT_EQ(content, "kept");
        ASSERT_TRUE(xfio::ReadFileEntryUpTo(path, entry, content, kLimit + 1, why, declared));
        EXPECT_EQ(why, xfio::EntryRefusal::None);
        EXPECT_EQ(content.size(), kLimit + 1);
    }
    // A folder is no container: nothing declared.
    std::string content = "kept";
    xfio::EntryRefusal why = xfio::EntryRefusal::None;
    std::uint64_t declared = 7;
    EXPECT_FALSE(xfio::ReadFileEntryUpTo(dir.Path(), "result01.xml", content, kLimit, why, declared));
    EXPECT_EQ(why, xfio::EntryRefusal::Unreadable);
    EXPECT_EQ(declared, 0u);
    EXPECT_EQ(content, "kept");
}

// Memory that runs out while an entry is unpacked is told apart from a damaged entry: a child
// with 24 MiB of address space beyond what it holds reads an entry of 48 MiB of zeros.
TEST(ReadFileEntry, MemoryThatRunsOutIsToldApart) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder dir;
    const fs::path file = dir / "zeros.kvan";
    ASSERT_TRUE(xfio::SaveFileEntries(file, {Zeros("data.xml", 48u << 20, 1 << 20)}).ok);
    const auto readUnderBound = [&] {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t space = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (24u << 20);
        const rlimit bound{space, space};
        if (::setrlimit(RLIMIT_AS, &bound) != 0) std::_Exit(3);
        ::alarm(60);
        std::string content = "kept";
        xfio::EntryRefusal why = xfio::EntryRefusal::None;
        std::uint64_t declared = 0;
        const bool read = xfio::ReadFileEntryUpTo(file, "data.xml", content, xfio::kMaxEntrySize, why, declared);
        std::_Exit(!read && why == xfio::EntryRefusal::OutOfMemory && declared == (48u << 20) && content == "kept" ? 0 : 1);
    };
    EXPECT_EXIT(readUnderBound(), ::testing::ExitedWithCode(0), "");
}

// The document calls take 256 MiB: an entry of exactly that size is saved and read back, one
// byte more is refused by the save (in one block, before any of it is compressed). Zeros deflate
// to about 1/1000. (The read's refusal beyond its limit is shown above on a small limit: a
// container one byte over 256 MiB would cost another compression of all of it.)
TEST(SaveFileEntries, DocumentCallsStopAt256MiB) {
    TempFolder dir;
    const fs::path file = dir / "a.kvan";
    WriteBytes(file, kOld);
    // The block is a mapping of zero pages nothing touches, so none of it is allocated either.
    const std::size_t overSize = xfio::kMaxEntrySize + 1;
    void* zeros = ::mmap(nullptr, overSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(zeros, MAP_FAILED);
    const SaveResult over =
        SaveFileEntries(file, {SaveEntry::Text("data.xml", kDataXml),
                               SaveEntry::View("result01.xml", {static_cast<const char*>(zeros), overSize})});
    ::munmap(zeros, overSize);
    EXPECT_FALSE(over.ok);
    EXPECT_EQ(over.failedEntry, 1);
    EXPECT_NE(over.reason.find("larger than 256 MiB"), std::string::npos) << over.reason;
    EXPECT_TRUE(ReadBytes(file) == kOld) << "the old file was changed";

    ASSERT_TRUE(SaveFileEntries(file, {Zeros("result01.xml", xfio::kMaxEntrySize, 1 << 20)}).ok);
    std::string content;
    ASSERT_TRUE(xfio::ReadFileEntry(file, "result01.xml", content));
    EXPECT_EQ(content.size(), xfio::kMaxEntrySize);
    EXPECT_EQ(content.find_first_not_of('\0'), std::string::npos);
}

// Saves and reads on several threads at once, each thread on its own file and all reading one
// shared file, give every thread exactly its own content.
TEST(SaveFileEntries, ThreadsSaveAndReadIndependently) {
    TempFolder dir;
    const fs::path shared = dir / "shared.kvan";
    ASSERT_TRUE(SaveFileEntries(shared, {SaveEntry::Text("data.xml", kDataXml)}).ok);
    constexpr int kThreads = 8, kRounds = 10;
    std::atomic<int> faults{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Appended, not "t" + ...: GCC 12 takes that insert for an overlapping copy at -O3.
            fs::path own = dir / "t";
            own += std::to_string(t) + ".kvan";
            for (int r = 0; r < kRounds; ++r) {
                const std::string data = VariedText(50000 + 1000 * r, static_cast<std::uint32_t>(t * 100 + r));
                const std::string result = std::to_string(t) + "/" + std::to_string(r);
                std::string readData, readResult, readShared;
                const bool ok =
                    SaveFileEntries(own, {SaveEntry::View("data.xml", data), SaveEntry::View("result01.xml", result)})
                        .ok &&
                    xfio::ReadFileEntry(own, "data.xml", readData) &&
                    xfio::ReadFileEntry(own, "result01.xml", readResult) &&
                    xfio::ReadFileEntry(shared, "data.xml", readShared);
                if (!ok || readData != data || readResult != result || readShared != kDataXml) ++faults;
            }
        });
    }
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(faults.load(), 0);
    EXPECT_EQ(FolderNames(dir.Path()).size(), 1u + kThreads);
}
