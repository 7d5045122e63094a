// Hand-made ZIP files for the refusal tests: each field of an entry can be set to what a broken
// or hostile file would hold. Written from the ZIP layout (local header, data, central
// directory, end record), independently of the library under test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ZipFixtureEntry {
    std::string name;
    std::string data;                 // the bytes stored after the local header
    std::uint16_t method = 0;         // 0 stored, 8 deflate, 12 bzip2, ...
    std::uint16_t flags = 0;          // bit 0 encrypted, bit 3 sizes in a data descriptor
    std::int64_t declaredSize = -1;   // uncompressed size in both headers; -1: data.size()
    std::int64_t crc = -1;            // CRC-32 in both headers; -1: that of data
    bool zip64 = false;               // both sizes 0xFFFFFFFF in both headers, the true ones in
                                      // a zip64 extra field
};

// A raw deflate stream of one stored block holding `bytes` (at most 65535), as the deflate
// format writes data it cannot shrink.
inline std::string DeflateStored(const std::string& bytes) {
    const auto n = static_cast<std::uint32_t>(bytes.size());
    std::string out;
    out += '\x01';  // the final block, stored
    out += static_cast<char>(n & 0xFF);
    out += static_cast<char>(n >> 8);
    out += static_cast<char>(~n & 0xFF);
    out += static_cast<char>((~n >> 8) & 0xFF);
    return out + bytes;
}

// CRC-32 of the ZIP format (reflected polynomial 0xEDB88320), bit by bit.
inline std::uint32_t ZipCrc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline std::string ZipFixture(const std::vector<ZipFixtureEntry>& entries) {
    std::string out, central;
    auto u16 = [](std::string& s, std::uint32_t v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>((v >> 8) & 0xFF);
    };
    auto u32 = [&](std::string& s, std::uint32_t v) {
        u16(s, v & 0xFFFF);
        u16(s, v >> 16);
    };
    for (const ZipFixtureEntry& e : entries) {
        const auto offset = static_cast<std::uint32_t>(out.size());
        const auto crc = static_cast<std::uint32_t>(e.crc >= 0 ? e.crc : ZipCrc32(e.data));
        const auto size = static_cast<std::uint32_t>(e.declaredSize >= 0 ? e.declaredSize : e.data.size());
        const auto packed = static_cast<std::uint32_t>(e.data.size());
        const std::uint32_t dosTime = 0, dosDate = (45u << 9) | (1u << 5) | 1u;  // 2025-01-01
        std::string extra;
        if (e.zip64) {
            u16(extra, 0x0001);
            u16(extra, 16);
            u32(extra, size);  // the unpacked size, then the packed one, each in 8 bytes
            u32(extra, 0);
            u32(extra, packed);
            u32(extra, 0);
        }
        // From "version needed" to the extra field's length, both headers hold the same fields.
        auto shared = [&](std::string& s) {
            u16(s, e.zip64 ? 45 : 20);
            u16(s, e.flags);
            u16(s, e.method);
            u16(s, dosTime);
            u16(s, dosDate);
            u32(s, crc);
            u32(s, e.zip64 ? 0xFFFFFFFFu : packed);
            u32(s, e.zip64 ? 0xFFFFFFFFu : size);
            u16(s, static_cast<std::uint32_t>(e.name.size()));
            u16(s, static_cast<std::uint32_t>(extra.size()));
        };
        u32(out, 0x04034b50);
        shared(out);
        out += e.name;
        out += extra;
        out += e.data;

        u32(central, 0x02014b50);
        u16(central, 20);  // version made by
        shared(central);
        u16(central, 0);  // comment
        u16(central, 0);  // disk
        u16(central, 0);  // internal attributes
        u32(central, 0);  // external attributes
        u32(central, offset);
        central += e.name;
        central += extra;
    }
    const auto centralAt = static_cast<std::uint32_t>(out.size());
    out += central;
    u32(out, 0x06054b50);
    u16(out, 0);
    u16(out, 0);
    u16(out, static_cast<std::uint32_t>(entries.size()));
    u16(out, static_cast<std::uint32_t>(entries.size()));
    u32(out, static_cast<std::uint32_t>(central.size()));
    u32(out, centralAt);
    u16(out, 0);
    return out;
}
