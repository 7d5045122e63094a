/*
 * Wraps the caller's istream with token reads in the classic locale, and measures the text's end
 * once so that counts can be checked against the bytes left. A failed extraction stays in the
 * stream's state. Both count readers pass through Bounded, and the point-list loops run only while
 * the stream stays good.
 */
#include "prevreader/PrevText.h"

#include <limits>
#include <locale>

namespace pxfio {

PrevText::PrevText(std::istream& in) : in_(in) {
    in_.imbue(std::locale::classic());
    // The end is measured from the current position, and the stream is then put back there. A
    // stream that cannot report positions leaves end_ at -1, which turns off the byte check.
    const std::istream::pos_type start = in_.tellg();
    if (start == std::istream::pos_type(-1)) return;
    in_.seekg(0, std::ios::end);
    const std::istream::pos_type end = in_.tellg();
    in_.seekg(start);
    if (end != std::istream::pos_type(-1)) end_ = static_cast<std::streamoff>(end);
}

bool PrevText::Header(const char* literal) {
    std::string token;
    in_ >> token;
    return Good() && token == literal;
}

void PrevText::Label() {
    std::string token;
    in_ >> token;
}

void PrevText::Read(int& v) { in_ >> v; }
void PrevText::Read(uint32_t& v) { in_ >> v; }
void PrevText::Read(double& v) { in_ >> v; }
void PrevText::Read(bool& v) { in_ >> v; }
void PrevText::Read(std::string& token) { in_ >> token; }

void PrevText::Read(CPntStr& p) {
    Read(p.id);
    Read(p.x);
    Read(p.y);
}

uint32_t PrevText::Bounded(uint64_t n) {
    if (!Good()) return 0;
    if (end_ >= 0) {
        const std::istream::pos_type at = in_.tellg();
        // Example: end_ 1000 at position 990 leaves 10 bytes, so a count of 11 fails the text
        // while 10 passes. An unknown position counts as no bytes left.
        const std::streamoff left = at == std::istream::pos_type(-1) ? 0 : end_ - static_cast<std::streamoff>(at);
        if (n > static_cast<uint64_t>(left < 0 ? 0 : left)) {
            Fail();
            return 0;
        }
    }
    return static_cast<uint32_t>(n);
}

uint32_t PrevText::Count() {
    int n = 0;
    Read(n);
    // Zero and negative counts return 0 without reaching Bounded, so they never fail the text.
    return n > 0 ? Bounded(static_cast<uint64_t>(n)) : 0;
}

uint32_t PrevText::UnsignedCount() {
    uint32_t n = 0;
    Read(n);
    return Bounded(n);
}

void PrevText::AppendPoints(std::vector<CPntStr>& points) {
    const uint32_t n = Count();
    for (uint32_t k = 0; k < n && Good(); ++k) {
        CPntStr p;
        Read(p);
        points.push_back(p);
    }
}

void PrevText::AppendPointsUnsigned(std::vector<CPntStr>& points) {
    const uint32_t n = UnsignedCount();
    for (uint32_t k = 0; k < n && Good(); ++k) {
        CPntStr p;
        Read(p);
        points.push_back(p);
    }
}

void PrevText::SkipLine() { in_.ignore(std::numeric_limits<std::streamsize>::max(), '\n'); }

bool PrevText::Line(std::string& line) {
    if (!std::getline(in_, line)) return false;
    // Drops a trailing CR, so a CRLF text gives the same lines as an LF one.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

void PrevText::Fail() { in_.setstate(std::ios::failbit); }

}  // namespace pxfio
