// The reader's export on archives: which entry it converts, what it refuses, and the caller's
// stream before and after. Archives are written here with minizip; the old texts come from
// tests/OldDocumentText.h.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/FileTestSupport.h"
#include "tests/OldDocumentText.h"
#include "tests/prevreader/PrevReaderTestSupport.h"

namespace fs = std::filesystem;

namespace {

// The file version the XML carries: which old text was converted.
std::string FileVer(const Converted& c) { return c.ok ? At(ParseXml(c.xml), "Korvane.<xmlattr>.fileVer") : ""; }

}  // namespace

// The walk through the archive: the first entry named exactly "data.in" is converted, whatever
// stands before it (folders included, which are passed over) and whatever follows it; a name
// that differs in case or by a folder is not it.
TEST(OpenPrevFile, ConvertsTheFirstEntryOfThatName) {
    const std::string text = SampleOldText().Text();
    const std::string laterText = Replaced(text, "FileVer: 31", "FileVer: 32");
    const std::string longName = "data.in" + std::string(300, 'x');  // longer than the name buffer
    struct Case {
        const char* name;
        std::vector<ZipEntry> entries;
        std::string fileVer;  // empty: nothing converted
    };
    const std::vector<Case> cases = {
        {"the only entry", {{"data.in", text}}, "31"},
        {"first of several", {{"data.in", text}, {"data.in", laterText}, {"readme.txt", "notes"}}, "31"},
        {"after other entries", {{"readme.txt", "notes"}, {"data.xml", "<Korvane/>"}, {"data.in", text}}, "31"},
        {"after a folder entry", {{"old/", "", kFolderAttributes}, {"data.in", text}}, "31"},
        {"after a folder entry of the Unix zip tool", {{"old/", "", kUnixFolderAttributes}, {"data.in", text}}, "31"},
        {"after a name longer than 256 bytes", {{longName, laterText}, {"data.in", text}}, "31"},
        {"stored, not deflated", {{"data.in", text, 0, true}}, "31"},
        {"only DATA.IN", {{"DATA.IN", text}}, ""},
        {"only in a folder", {{"old/data.in", text}}, ""},
        {"no data.in", {{"data.xml", "<Korvane/>"}}, ""},
        {"data.in of zero bytes", {{"data.in", ""}}, ""},
        {"data.in a folder", {{"data.in", text, kFolderAttributes}}, ""},
        {"no entries", {}, ""},
    };
    TempFolder dir("korvane-prev");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path archive = dir / "old.kvan";
        WriteZip(archive, c.entries);
        const Converted got = ConvertArchive(archive);
        EXPECT_EQ(got.ok, !c.fileVer.empty());
        EXPECT_EQ(FileVer(got), c.fileVer);
    }
}

// Files that are no archive, or a damaged one, convert to nothing. A changed byte in a stored
// entry leaves a text that still reads, so only the CRC tells; a damaged deflate stream is a read
// error inside the entry.
TEST(OpenPrevFile, RefusesWhatIsNoIntactArchive) {
    TempFolder dir("korvane-prev");
    const std::string text = SampleOldText().Text();

    const fs::path stored = dir / "stored.kvan";
    WriteZip(stored, {{"data.in", text, 0, true}});
    const std::string storedBytes = ReadBytes(stored);
    const size_t screen = storedBytes.find("640 480");
    ASSERT_NE(screen, std::string::npos);
    std::string changed = storedBytes;
    changed[screen + 6] = '1';  // 640 x 481: a text that reads as well as the first
    WriteBytes(dir / "crc.kvan", changed);
    // The changed text itself converts: only the CRC refuses it.
    EXPECT_TRUE(ConvertText(Replaced(text, "640 480", "640 481")).ok);

    const fs::path deflated = dir / "deflated.kvan";
    WriteZip(deflated, {{"data.in", text}});
    std::string damaged = ReadBytes(deflated);
    const size_t dataStart = 30 + std::string("data.in").size();  // after the first local header
    for (size_t k = dataStart + 20; k < dataStart + 60; ++k) damaged[k] = static_cast<char>(damaged[k] ^ 0x5A);
    WriteBytes(dir / "inflate.kvan", damaged);

    WriteBytes(dir / "empty.kvan", "");
    WriteBytes(dir / "text.kvan", text);  // the old text itself, not packed
    WriteBytes(dir / "noise.kvan", NoiseBytes(4096, 2463534242u));
    WriteBytes(dir / "cut.kvan", storedBytes.substr(0, storedBytes.size() / 2));

    for (const char* name : {"crc.kvan", "inflate.kvan", "empty.kvan", "text.kvan", "noise.kvan", "cut.kvan",
                             "missing.kvan"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ConvertArchive(dir / name).ok);
    }
}

// An entry is read up to 16 MiB unpacked, far beyond any old document's text: one that unpacks
// to more (a few kilobytes of deflated data can) is refused before it takes the memory. Blanks
// after the view's values are ignored by the text, so both texts here are otherwise complete.
TEST(OpenPrevFile, ReadsEntriesUpToSixteenMebibytes) {
    constexpr size_t kBound = size_t{16} * 1024 * 1024;
    const std::string text = SampleOldText().Text();
    TempFolder dir("korvane-prev");
    struct Case {
        const char* name;
        size_t size;
        bool ok;
    };
    const Case cases[] = {{"exactly the bound", kBound, true}, {"one byte more", kBound + 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path archive = dir / "padded.kvan";
        WriteZip(archive, {{"data.in", text + std::string(c.size - text.size(), ' ')}});
        EXPECT_LT(fs::file_size(archive), 64u * 1024);  // a small file all the same
        EXPECT_EQ(ConvertArchive(archive).ok, c.ok);
    }
}

namespace {

// Everything of a stream a caller can see: its text, its state and both positions (read through
// the buffer, which a failed stream's tellg would not report).
struct StreamView {
    std::string text;
    std::ios::iostate state;
    std::streamoff get, put;
    bool operator==(const StreamView&) const = default;
};

StreamView View(std::stringstream& s) {
    return {s.str(), s.rdstate(), static_cast<std::streamoff>(s.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in)),
            static_cast<std::streamoff>(s.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::out))};
}

// A caller's stream with text in it, read from and written to, and failed at its end.
void PreFill(std::stringstream& s) {
    s << "left over from an earlier read\n";
    std::string word;
    s >> word;
    while (s >> word) {
    }
}

}  // namespace

// The caller's stream stays exactly as it was on every failure, state included, and holds only
// the document XML on success, from the declaration on, ready to read.
TEST(OpenPrevFile, TouchesTheCallersStreamOnlyOnSuccess) {
    TempFolder dir("korvane-prev");
    const fs::path good = dir / "good.kvan";
    WriteZip(good, {{"data.in", SampleOldText().Text()}});
    const fs::path badText = dir / "bad.kvan";
    WriteZip(badText, {{"data.in", Replaced(SampleOldText().Text(), "Ground:", "ground:")}});
    const fs::path noEntry = dir / "none.kvan";
    WriteZip(noEntry, {{"data.xml", "<Korvane/>"}});
    WriteBytes(dir / "notzip.kvan", "KORVANE 2.0\n");

    OpenPrevFileFn* open = PrevReaderExport();
    ASSERT_NE(open, nullptr);
    for (const fs::path& file : {badText, noEntry, dir / "notzip.kvan", dir / "missing.kvan"}) {
        SCOPED_TRACE(file.filename().string());
        std::stringstream s;
        PreFill(s);
        const StreamView before = View(s);
        ASSERT_TRUE(s.fail() && s.eof());
        EXPECT_FALSE(open(file.c_str(), "data.in", &s));
        EXPECT_EQ(View(s), before);
    }

    std::stringstream fresh;
    ASSERT_TRUE(open(good.c_str(), "data.in", &fresh));
    std::stringstream s;
    PreFill(s);
    ASSERT_TRUE(open(good.c_str(), "data.in", &s));
    EXPECT_EQ(s.str(), fresh.str());
    EXPECT_EQ(s.str().rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Korvane", 0), 0u) << s.str().substr(0, 80);
    EXPECT_TRUE(s.good());
    std::string first;
    EXPECT_TRUE(std::getline(s, first));
    EXPECT_EQ(first, "<?xml version=\"1.0\" encoding=\"utf-8\"?>");

    // Missing arguments are a refusal, not a crash.
    EXPECT_FALSE(open(nullptr, "data.in", &fresh));
    EXPECT_FALSE(open(good.c_str(), nullptr, &fresh));
    EXPECT_FALSE(open(good.c_str(), "data.in", nullptr));
}
