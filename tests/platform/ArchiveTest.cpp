#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "tests/ScopedEnv.h"
#include "tests/TempFolder.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Stored(const std::function<void(CArchive&)>& write) {
    CArchive ar;
    write(ar);
    return ar.Bytes();
}

std::string Hex(const Bytes& b, size_t maxBytes = 24) {
    std::string s;
    char h[4];
    for (size_t i = 0; i < b.size() && i < maxBytes; ++i) {
        std::snprintf(h, sizeof h, i ? " %02x" : "%02x", b[i]);
        s += h;
    }
    return s;
}

}  // namespace

// The byte layouts the CAD plug-in reads and writes; every expected row is written out by hand.
TEST(CArchive, WritesTheExactBytes) {
    struct Case {
        const char* name;
        Bytes got, expected;
    };
    const Case cases[] = {
        {"int32 1", Stored([](CArchive& a) { a << int32_t(1); }), {0x01, 0x00, 0x00, 0x00}},
        {"int32 -2", Stored([](CArchive& a) { a << int32_t(-2); }), {0xfe, 0xff, 0xff, 0xff}},
        {"int64 2^32", Stored([](CArchive& a) { a << int64_t(0x100000000LL); }), {0, 0, 0, 0, 1, 0, 0, 0}},
        {"double 1.0", Stored([](CArchive& a) { a << 1.0; }), {0, 0, 0, 0, 0, 0, 0xf0, 0x3f}},
        {"double -2.5", Stored([](CArchive& a) { a << -2.5; }), {0, 0, 0, 0, 0, 0, 0x04, 0xc0}},
        {"bools", Stored([](CArchive& a) { a << true << false; }), {0x01, 0x00}},
        {"no padding", Stored([](CArchive& a) { a << true << int32_t(7); }), {0x01, 0x07, 0, 0, 0}},
        {"string 1.234", Stored([](CArchive& a) { a << std::wstring(L"1.234"); }),
         {0xff, 0xfe, 0xff, 0x05, 0x31, 0x00, 0x2e, 0x00, 0x32, 0x00, 0x33, 0x00, 0x34, 0x00}},
        {"empty string", Stored([](CArchive& a) { a << L""; }), {0xff, 0xfe, 0xff, 0x00}},
        {"Chinese", Stored([](CArchive& a) { a << L"层"; }), {0xff, 0xfe, 0xff, 0x01, 0x42, 0x5c}},
        // U+20BB7 is one wchar_t but two UTF-16 units (a surrogate pair): the length counts units
        {"outside BMP", Stored([](CArchive& a) { a << L"\U00020BB7"; }),
         {0xff, 0xfe, 0xff, 0x02, 0x42, 0xd8, 0xb7, 0xdf}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Hex(c.got), Hex(c.expected));
    }
}

// The length field widens at 255 units (0xFF announces a u16) and at 65534 units (0xFFFF
// announces a u32); both boundaries read back to the same text.
TEST(CArchive, StringLengthSwitchesAt255And65534Units) {
    struct Case {
        size_t units;
        std::string header;  // bytes after the 0xFF 0xFEFF mark
    };
    const Case cases[] = {
        {254, "fe"},
        {255, "ff ff 00"},
        {256, "ff 00 01"},
        {65533, "ff fd ff"},
        {65534, "ff ff ff fe ff 00 00"},
        {70000, "ff ff ff 70 11 01 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        const std::wstring text(c.units, L'a');
        const Bytes b = Stored([&](CArchive& a) { a << text; });
        const size_t headerBytes = (c.header.size() + 1) / 3;
        ASSERT_EQ(b.size(), 3 + headerBytes + 2 * c.units);
        EXPECT_EQ(Hex(Bytes(b.begin(), b.begin() + 3)), "ff fe ff");
        EXPECT_EQ(Hex(Bytes(b.begin() + 3, b.begin() + 3 + headerBytes)), c.header);
        CArchive in(b);
        EXPECT_EQ(in.ReadString(), text);
        EXPECT_THROW(in.ReadInt32(), CArchiveEofException);  // nothing left over
    }
}

TEST(CArchive, LoadsWhatItStores) {
    const std::wstring name = L"岩土层 \U00020BB7 Fs";
    CArchive out;
    out << int32_t(-7) << int64_t(-5000000000LL) << 0.1 << -0.0 << 1e-310 << true << name << L"";
    CArchive in(out.Bytes());
    EXPECT_TRUE(in.IsLoading());
    int32_t i = 0;
    int64_t l = 0;
    double a = 0, b = 1, c = 0;
    bool t = false;
    std::wstring s, e = L"x";
    in >> i >> l >> a >> b >> c >> t >> s >> e;
    EXPECT_EQ(i, -7);
    EXPECT_EQ(l, -5000000000LL);
    EXPECT_EQ(a, 0.1);
    EXPECT_TRUE(b == 0.0 && std::signbit(b));
    EXPECT_EQ(c, 1e-310);  // subnormals survive: the bytes are copied, not converted
    EXPECT_TRUE(t);
    EXPECT_EQ(s, name);
    EXPECT_EQ(e, L"");
}

TEST(CArchive, AnyNonZeroByteLoadsAsTrue) {
    const Bytes b = {0x00, 0x01, 0x02, 0x80, 0xff};
    const bool expected[] = {false, true, true, true, true};
    CArchive in(b);
    for (size_t k = 0; k < b.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(in.ReadBool(), expected[k]);
    }
}

// Strings written without the wide mark are 8-bit text in the Chinese code page.
TEST(CArchive, LoadsEightBitStrings) {
    CArchive in(Bytes{0x02, 'a', 'b', 0x02, 0xd1, 0xd2});
    EXPECT_EQ(in.ReadString(), L"ab");
    EXPECT_EQ(in.ReadString(), L"岩");
}

TEST(CArchive, ReadingPastTheEndThrows) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::function<void(CArchive&)> read;
    };
    const Case cases[] = {
        {"empty, int", {}, [](CArchive& a) { a.ReadInt32(); }},
        {"3 bytes, int", {1, 0, 0}, [](CArchive& a) { a.ReadInt32(); }},
        {"7 bytes, double", {0, 0, 0, 0, 0, 0, 0xf0}, [](CArchive& a) { a.ReadDouble(); }},
        {"empty, bool", {}, [](CArchive& a) { a.ReadBool(); }},
        {"second int", {1, 0, 0, 0}, [](CArchive& a) { a.ReadInt32(), a.ReadInt32(); }},
        {"string cut inside its length", {0xff, 0xfe, 0xff, 0xff, 0x00}, [](CArchive& a) { a.ReadString(); }},
        {"string cut inside its units", {0xff, 0xfe, 0xff, 0x03, 0x31, 0x00, 0x32}, [](CArchive& a) { a.ReadString(); }},
        // a corrupt length must end at the data, not allocate gigabytes first
        {"huge length", {0xff, 0xfe, 0xff, 0xff, 0xff, 0xff, 0xf0, 0xff, 0xff, 0x7f}, [](CArchive& a) { a.ReadString(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CArchive in(c.bytes);
        EXPECT_THROW(c.read(in), CArchiveEofException);
    }
    CArchive in(Bytes{});
    EXPECT_THROW(in.ReadInt32(), CArchiveException);  // the handlers catch the base type
}

TEST(CArchive, RefusesTheWrongDirection) {
    CArchive out;
    EXPECT_TRUE(out.IsStoring());
    EXPECT_THROW(out.ReadInt32(), CArchiveException);
    CArchive in(Bytes{1, 0, 0, 0});
    EXPECT_THROW(in << int32_t(1), CArchiveException);
    EXPECT_EQ(in.ReadInt32(), 1);  // the refused store changed nothing
}

TEST(CArchiveFile, TemporaryFileIsRemovedOnClose) {
    CArchiveFile file;
    ASSERT_TRUE(file.CreateTemporary());
    const std::filesystem::path p = file.GetFilePath();
    EXPECT_EQ(p.parent_path(), std::filesystem::temp_directory_path());
    EXPECT_EQ(p.filename().string().substr(0, 3), "kvn");
    EXPECT_EQ(p.extension(), ".tmp");
    EXPECT_TRUE(std::filesystem::exists(p));
    CArchiveFile other;
    ASSERT_TRUE(other.CreateTemporary());
    EXPECT_NE(other.GetFilePath(), file.GetFilePath());
    file.Close();
    EXPECT_FALSE(std::filesystem::exists(p));
}

// The undo file is always a new regular file of its own (made exclusively, readable by its user
// only); a temporary folder that is a FIFO, a device or missing gives no undo file, at once,
// never a file that blocks or never ends.
TEST(CArchiveFile, TemporaryFileIsAlwaysAFreshRegularFile) {
    const TempFolder dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    {
        const ScopedEnv tmp("TMPDIR", dir.Path().string());
        CArchiveFile file;
        ASSERT_TRUE(file.CreateTemporary());
        struct stat st {};
        ASSERT_EQ(::stat(file.GetFilePath().c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(st.st_size, 0);
    }
    for (const std::string& folder : {(dir / "fifo").string(), std::string("/dev/zero"), (dir / "missing").string()}) {
        SCOPED_TRACE(folder);
        const ScopedEnv tmp("TMPDIR", folder);
        CArchiveFile file;
        EXPECT_FALSE(file.CreateTemporary());
    }
}

// Records at consecutive positions, as the undo file holds them: each store leaves the file
// right after its record, and each record loads back from its own position.
TEST(CArchiveFile, RecordsAtPositionsLoadBack) {
    CArchiveFile file;
    ASSERT_TRUE(file.CreateTemporary());
    uint64_t first = 0, second = 0, end = 0;
    {
        CArchive ar(file, CArchive::store, first);
        ar << int32_t(11) << 1.5 << std::wstring(L"首");
        ar.Close();
    }
    second = file.GetPosition();
    EXPECT_EQ(second, 4u + 8u + 6u);  // int, double, 0xFF 0xFEFF, 1-byte length, one unit
    // Longer than the 4096-byte buffer: flushed in several pieces.
    std::vector<double> values(3000);
    for (size_t k = 0; k < values.size(); ++k) values[k] = 0.1 * static_cast<double>(k);
    {
        CArchive ar(file, CArchive::store, second);
        for (double v : values) ar << v;
        ar.Close();
    }
    end = file.GetPosition();
    EXPECT_EQ(end, second + 8u * values.size());

    {
        CArchive ar(file, CArchive::load, second);
        for (size_t k = 0; k < values.size(); ++k) ASSERT_EQ(ar.ReadDouble(), values[k]) << k;
        ar.Close();
        EXPECT_EQ(file.GetPosition(), end);
    }
    {
        CArchive ar(file, CArchive::load, first);
        EXPECT_EQ(ar.ReadInt32(), 11);
        EXPECT_EQ(ar.ReadDouble(), 1.5);
        EXPECT_EQ(ar.ReadString(), L"首");
        ar.Close();
        EXPECT_EQ(file.GetPosition(), second);  // read-ahead is given back
    }
    {
        CArchive ar(file, CArchive::load, end - 4);
        EXPECT_THROW(ar.ReadDouble(), CArchiveEofException);
    }
}

// Positions beyond 4 GiB (a sparse file; nothing is written before the record).
TEST(CArchiveFile, PositionsAreSixtyFourBit) {
    CArchiveFile file;
    ASSERT_TRUE(file.CreateTemporary());
    const uint64_t pos = 5'000'000'000ULL;
    {
        CArchive ar(file, CArchive::store, pos);
        ar << int32_t(42) << 2.75;
        ar.Close();
    }
    EXPECT_EQ(file.GetPosition(), pos + 12);
    CArchive ar(file, CArchive::load, pos);
    EXPECT_EQ(ar.ReadInt32(), 42);
    EXPECT_EQ(ar.ReadDouble(), 2.75);
}

// A store archive that is destroyed without Close still writes its data.
TEST(CArchiveFile, DestructionFlushes) {
    CArchiveFile file;
    ASSERT_TRUE(file.CreateTemporary());
    { CArchive ar(file, CArchive::store, 0); ar << int32_t(5); }
    EXPECT_EQ(file.GetLength(), 4u);
    CArchive ar(file, CArchive::load, 0);
    EXPECT_EQ(ar.ReadInt32(), 5);
}
