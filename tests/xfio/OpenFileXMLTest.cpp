#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

#include "tests/FileTestSupport.h"
#include "tests/xfio/XfioTestSupport.h"
#include "tests/xfio/ZipFixture.h"
#include "xfio/xfio.h"

namespace fs = std::filesystem;

// Containers made by the zip tool, deflated, stored, and streamed from stdin (sizes and CRC in
// a data descriptor after the data), open with both entries intact.
TEST(OpenFileXML, ReadsContainersOfTheZipTool) {
    TempFolder dir;
    WriteBytes(dir / "data.xml", kDataXml);
    WriteBytes(dir / "result01.xml", kResultXml);
    struct Case {
        const char* label;
        const char* command;  // run in the folder, makes c.kvan
        const char* dataEntry;
    };
    const Case cases[] = {
        {"deflated", "zip -q -9 c.kvan data.xml result01.xml", "data.xml"},
        {"stored", "zip -q -0 c.kvan data.xml result01.xml", "data.xml"},
        {"streamed from stdin", "zip -q c.kvan - < data.xml", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove(dir / "c.kvan");
        ASSERT_EQ(RunTool("cd " + ShellWord(dir.Path().string()) + " && " + c.command).status, 0);
        EXPECT_EQ(OpenEntry(dir / "c.kvan", c.dataEntry), kDataXml);
        if (std::string(c.dataEntry) == "data.xml") {
            EXPECT_EQ(OpenEntry(dir / "c.kvan", "result01.xml"), kResultXml);
        }
    }
}

// Entries the zip tool does not write but other tools do: sizes in a zip64 extra field (the
// 32-bit fields full), and a deflate stream of stored blocks. Each is checked with unzip first,
// so the row shows a valid container. An entry is found by its whole name: one whose name goes
// on after a NUL is another entry.
TEST(OpenFileXML, ReadsZip64SizesAndFindsEntriesByTheirWholeName) {
    TempFolder dir;
    const std::string nulName("data.xml\0.evil", 14);
    struct Case {
        const char* label;
        std::vector<ZipFixtureEntry> entries;
        std::string expected;  // the content of "data.xml"
    };
    const Case cases[] = {
        {"zip64 sizes, stored", {{"data.xml", kDataXml, 0, 0, -1, -1, true}}, kDataXml},
        {"zip64 sizes, deflated",
         {{"data.xml", DeflateStored(kDataXml), 8, 0, static_cast<std::int64_t>(kDataXml.size()), ZipCrc32(kDataXml),
           true}},
         kDataXml},
        {"deflated", {{"data.xml", DeflateStored("hello"), 8, 0, 5, ZipCrc32("hello")}}, "hello"},
        {"a longer name with the same start comes first",
         {{nulName, "evil"}, {"data.xml.evil", "evil"}, {"data.xml", "good"}}, "good"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path file = dir / "c.kvan";
        WriteBytes(file, ZipFixture(c.entries));
        if (c.entries.size() == 1) {
            EXPECT_EQ(UnzipTest(file), 0);
            EXPECT_EQ(UnzipEntry(file, "data.xml"), c.expected);
        }
        EXPECT_EQ(OpenEntry(file, "data.xml"), c.expected);
    }
}

// The text goes in at the stream's put position: a caller that empties the stream and clears
// its state gets exactly the entry, and parses it from the start.
TEST(OpenFileXML, WritesTheEntryIntoTheCallersStream) {
    TempFolder dir;
    ASSERT_TRUE(SaveText(dir / "a.kvan", "data.xml", kDataXml, true));
    std::stringstream stream;
    stream << "left over from an earlier read";
    stream.setstate(std::ios::failbit);
    EXPECT_FALSE(OpenFileXML((dir / "a.kvan").c_str(), "data.xml", &stream)) << "a failed stream takes nothing";
    stream.str("");
    stream.clear();
    ASSERT_TRUE(OpenFileXML((dir / "a.kvan").c_str(), "data.xml", &stream));
    EXPECT_EQ(stream.str(), kDataXml);
    std::string firstLine;
    std::getline(stream, firstLine);
    EXPECT_EQ(firstLine, "<?xml version=\"1.0\" encoding=\"utf-8\"?>");
}

// Every kind of unreadable file or entry is refused, returns false without hanging or throwing,
// and leaves the caller's stream as it was.
TEST(OpenFileXML, RefusesWhatCannotBeReadWhole) {
    TempFolder dir;
    // The fixture builder itself makes readable containers: the refusals below are the faults
    // each row puts in, not the builder's.
    WriteBytes(dir / "control.kvan", ZipFixture({{"data.xml", "hello"}}));
    ASSERT_EQ(OpenEntry(dir / "control.kvan", "data.xml"), "hello");
    ASSERT_EQ(UnzipTest(dir / "control.kvan"), 0);

    const std::string xml = kDataXml + VariedText(20000);
    ASSERT_TRUE(SaveText(dir / "saved.kvan", "data.xml", xml, true));
    const std::string saved = ReadBytes(dir / "saved.kvan");

    // A deflated entry of the zip tool with one byte in the middle of its compressed data
    // changed: the inflater or the CRC check must notice.
    WriteBytes(dir / "data.xml", xml);
    ASSERT_EQ(RunTool("cd " + ShellWord(dir.Path().string()) + " && zip -q -9 tool.kvan data.xml").status, 0);
    std::string flipped = ReadBytes(dir / "tool.kvan");
    const auto le16 = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(flipped[at])) |
               static_cast<std::size_t>(static_cast<unsigned char>(flipped[at + 1])) << 8;
    };
    const std::size_t dataAt = 30 + le16(26) + le16(28);
    const std::size_t packed = le16(18) | le16(20) << 16;
    ASSERT_GT(packed, 100u);
    flipped[dataAt + packed / 2] ^= 0x55;
    WriteBytes(dir / "flipped.kvan", flipped);

    WriteBytes(dir / "empty.kvan", "");
    WriteBytes(dir / "text.kvan", kDataXml);
    WriteBytes(dir / "truncated.kvan", saved.substr(0, saved.size() / 2));
    WriteBytes(dir / "no-end-record.kvan", saved.substr(0, saved.size() - 22));
    fs::create_directory(dir / "folder.kvan");
    ASSERT_EQ(::mkfifo((dir / "fifo.kvan").c_str(), 0600), 0);
    ASSERT_EQ(RunTool("cd " + ShellWord(dir.Path().string()) + " && zip -q -P secret locked.kvan data.xml").status, 0);
    WriteBytes(dir / "crc.kvan", ZipFixture({{"data.xml", "hello", 0, 0, -1, ZipCrc32("hellO")}}));
    WriteBytes(dir / "short.kvan", ZipFixture({{"data.xml", "0123456789", 0, 0, 20}}));
    WriteBytes(dir / "flagged.kvan", ZipFixture({{"data.xml", "hello", 0, 1}}));
    // Read as raw bytes, a bzip2 entry of the same packed and unpacked size and a matching CRC
    // would pass every check but the method's.
    WriteBytes(dir / "bzip2.kvan", ZipFixture({{"data.xml", "BZh91AY&SY", 12}}));
    WriteBytes(dir / "method99.kvan", ZipFixture({{"data.xml", "hello", 99}}));
    WriteBytes(dir / "nul-name.kvan", ZipFixture({{std::string("data.xml\0.evil", 14), "evil"}}));
    // The CRC and size of "hello" in front of a stream that gives "hello world".
    WriteBytes(dir / "beyond.kvan", ZipFixture({{"data.xml", DeflateStored("hello world"), 8, 0, 5, ZipCrc32("hello")}}));
    WriteBytes(dir / "after-stream.kvan",
               ZipFixture({{"data.xml", DeflateStored("hello") + "junk", 8, 0, 5, ZipCrc32("hello")}}));
    WriteBytes(dir / "stream-cut.kvan",
               ZipFixture({{"data.xml", DeflateStored("hello").substr(0, 8), 8, 0, 5, ZipCrc32("hello")}}));
    WriteBytes(dir / "full-size.kvan", ZipFixture({{"data.xml", "hello", 0, 0, 0xFFFFFFFF}}));

    struct Case {
        const char* label;
        const char* file;
        const char* entry;
    };
    const Case cases[] = {
        {"missing file", "missing.kvan", "data.xml"},
        {"empty file", "empty.kvan", "data.xml"},
        {"not a ZIP", "text.kvan", "data.xml"},
        {"first half of a container", "truncated.kvan", "data.xml"},
        {"end record cut off", "no-end-record.kvan", "data.xml"},
        {"a folder", "folder.kvan", "data.xml"},
        {"a FIFO", "fifo.kvan", "data.xml"},
        {"missing entry", "saved.kvan", "result01.xml"},
        {"entry name in other case", "saved.kvan", "DATA.XML"},
        {"empty entry name", "saved.kvan", ""},
        {"compressed data damaged", "flipped.kvan", "data.xml"},
        {"encrypted by the zip tool", "locked.kvan", "data.xml"},
        {"encryption flag", "flagged.kvan", "data.xml"},
        {"CRC does not match", "crc.kvan", "data.xml"},
        {"shorter than its header says", "short.kvan", "data.xml"},
        {"bzip2 method", "bzip2.kvan", "data.xml"},
        {"unknown method", "method99.kvan", "data.xml"},
        {"the name goes on after a NUL", "nul-name.kvan", "data.xml"},
        {"deflate data beyond the declared size", "beyond.kvan", "data.xml"},
        {"packed bytes after the deflate stream", "after-stream.kvan", "data.xml"},
        {"deflate stream cut short", "stream-cut.kvan", "data.xml"},
        {"size 0xFFFFFFFF without a zip64 field", "full-size.kvan", "data.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::stringstream stream;
        stream << "before";
        EXPECT_FALSE(OpenFileXML((dir / c.file).c_str(), c.entry, &stream));
        EXPECT_EQ(stream.str(), "before");
        std::string content = "kept";
        EXPECT_FALSE(xfio::ReadFileEntry(dir / c.file, c.entry, content));
        EXPECT_EQ(content, "kept");
    }
    std::stringstream stream;
    EXPECT_FALSE(OpenFileXML(nullptr, "data.xml", &stream));
    EXPECT_FALSE(OpenFileXML((dir / "saved.kvan").c_str(), nullptr, &stream));
    EXPECT_FALSE(OpenFileXML((dir / "saved.kvan").c_str(), "data.xml", nullptr));
    EXPECT_EQ(OpenEntry(dir / "saved.kvan", "data.xml"), xml) << "the intact container still reads";
}
