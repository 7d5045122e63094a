// Helpers the plug-in's tests share: points written in one line, and the bytes of a stream spelt
// out by hand (little-endian int32 and IEEE doubles), independent of the archive that writes it.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cadplugin/CPntStr.h"

namespace harvil {

using Points = std::vector<CPntStr>;

// "0 0, 10 0, 20 5" -> points; an empty text gives no points.
inline Points Pts(const std::string& text) {
    Points pts;
    std::stringstream all(text);
    std::string item;
    while (std::getline(all, item, ',')) {
        char* end = nullptr;
        const double x = std::strtod(item.c_str(), &end);
        const double y = std::strtod(end, nullptr);
        pts.emplace_back(x, y);
    }
    return pts;
}

// n points (k, k / 2) for k = 0 … n - 1.
inline Points Ramp(int n) {
    Points pts;
    for (int k = 0; k < n; ++k) pts.emplace_back(k, k / 2.0);
    return pts;
}

// Stream bytes written out field by field.
class StreamBytes {
public:
    StreamBytes& I(int32_t v) {
        const auto u = uint32_t(v);
        for (int k = 0; k < 4; ++k) bytes_.push_back(uint8_t(u >> (8 * k)));
        return *this;
    }
    StreamBytes& D(double v) {
        const auto u = std::bit_cast<uint64_t>(v);
        for (int k = 0; k < 8; ++k) bytes_.push_back(uint8_t(u >> (8 * k)));
        return *this;
    }
    // int n, then the points' x and y.
    StreamBytes& Polyline(const Points& pts) {
        I(int32_t(pts.size()));
        for (const CPntStr& p : pts) D(p.x).D(p.y);
        return *this;
    }
    // A short wide string (below 255 units): FF FE FF, the length byte, the UTF-16LE units.
    StreamBytes& S(const std::u16string& text) {
        for (uint8_t b : {0xFF, 0xFE, 0xFF, int(text.size())}) bytes_.push_back(uint8_t(b));
        for (char16_t u : text) {
            bytes_.push_back(uint8_t(u & 0xFF));
            bytes_.push_back(uint8_t(u >> 8));
        }
        return *this;
    }
    // n ints 0: empty sections or records.
    StreamBytes& Zeros(int n) {
        for (int k = 0; k < n; ++k) I(0);
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace harvil
