// The tokens of an old document's text, read one after the other.
//
// Apart from the project's name line the text is a sequence of tokens separated by any mix of
// blanks, tabs and line ends; they are read with the standard formatted extraction in the
// classic locale (a CR before an LF is a blank like any other). A value that cannot be read as
// its kind (letters for a number, a bool other than 0 or 1, the end of the text) puts the stream
// into its failed state, after which nothing more is read: every later value keeps what it
// holds and every later header is read as empty and does not match, so the text as a whole is
// not read. Only the values after the last header are read after it, so a text that ends among
// them still reads.
//
// Counts come from the text and are not trusted. A loop over a count stops at the first value
// that cannot be read, so a reader never does more work than the text has tokens; and a count
// greater than the bytes left in the text, which no intact text can hold (each record takes at
// least one byte and a blank), fails the text at once. Nothing is allocated ahead by a count.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "prevreader/Records.h"

namespace pxfio {

class PrevText {
public:
    // Reads `in` from its current position; its locale becomes the classic one.
    explicit PrevText(std::istream& in);
    PrevText(const PrevText&) = delete;
    PrevText& operator=(const PrevText&) = delete;

    // One token compared with `literal` byte for byte, case included. The token is consumed,
    // matching or not; an empty token (failed stream, end of text) never matches.
    bool Header(const char* literal);
    // One token read and skipped, whatever it says.
    void Label();

    void Read(int& v);
    void Read(uint32_t& v);  // "-1" reads as 4294967295, as the standard extraction has it
    void Read(double& v);
    void Read(bool& v);      // "0" or "1"; any other number fails the stream
    void Read(std::string& token);
    void Read(CPntStr& p);   // id, x, y

    // A count of entries: an int, where zero or less means none; or an unsigned.
    uint32_t Count();
    uint32_t UnsignedCount();
    // A point list: a count, then that many points, appended to `points`.
    void AppendPoints(std::vector<CPntStr>& points);
    void AppendPointsUnsigned(std::vector<CPntStr>& points);

    // Skips the rest of the current line, its line feed included.
    void SkipLine();
    // The next whole line without its line feed, and without a CR before it. False when there
    // is no line to read.
    bool Line(std::string& line);

    // The text is unreadable from here on (a name that does not convert, a count that cannot
    // be right): the stream fails, and so do every later read and header.
    void Fail();
    // No read has failed so far.
    bool Good() const { return static_cast<bool>(in_); }

private:
    // Checks a count against the bytes left; a greater one fails the text and counts as none.
    uint32_t Bounded(uint64_t n);

    std::istream& in_;
    std::streamoff end_ = -1;  // position of the text's end; -1 when the stream cannot say
};

}  // namespace pxfio
