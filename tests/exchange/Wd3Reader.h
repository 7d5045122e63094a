// A reader of the other vendor's slope data file for the tests, written from the file's layout:
// it walks the file by the counts the file announces (B1, B3, B6, B9, J1, J2 and each region's
// outline count) and checks that every block stands where the counts put it, with its fixed
// texts and the number of fields each line must have, and that the closing lines come last.
#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace wd3 {

using Fields = std::vector<std::string>;

// Splits on commas. getline drops a trailing empty field, so one is pushed back for a line that
// ends in a comma: "a,b," gives {"a","b",""} and ",," gives three empty fields. An empty line
// gives no fields.
inline Fields Split(const std::string& line) {
    Fields out;
    std::string item;
    std::stringstream in(line);
    while (std::getline(in, item, ',')) out.push_back(item);
    if (!line.empty() && line.back() == ',') out.push_back("");
    return out;
}

// Neither conversion reports an error, so text that does not start with a number reads as 0.
inline double Num(const std::string& s) { return std::strtod(s.c_str(), nullptr); }
inline int Int(const std::string& s) { return std::atoi(s.c_str()); }

struct Load {
    double offset, length, nearLoad, farLoad, angle;
};
struct Segment {
    double dx, dy;
    std::vector<Load> loads;
};
struct Anchor {
    Fields head;  // y, spacing, length, angle, tensile capacity, bond length, diameter
    double kn;
};
struct Region {
    // Copied from the first field of the region's first line.
    int m = 0;
    Fields soil1, soil2;
    std::vector<int> slots;  // the 300 id slots
    double bond = 0;
};

// lines holds the whole file split at each LF; the other members keep the blocks parsed from it,
// in file order.
struct File {
    std::vector<std::string> lines;
    Fields A, B, C, D, F, G, J;
    std::vector<Segment> ground;
    std::vector<Fields> water;   // "dx,dy" lines (or the six defaults), without the fixed six
    std::vector<Fields> slip;
    std::vector<Anchor> anchors;
    std::vector<Fields> soilPoints;
    std::vector<Region> regions;
    std::vector<std::string> tail;
};

// Reads `bytes` into `f`. False with `why` naming the first line that breaks the layout.
inline bool Read(const std::string& bytes, File& f, std::string& why) {
    // Lines are split on LF alone, so a CR would stay at the end of every line; it is refused here
    // with a plain message.
    if (bytes.find('\r') != std::string::npos) return why = "a CR in the file", false;
    // The split loop only keeps text followed by an LF, so without the final LF the last line
    // would be lost unseen.
    if (bytes.empty() || bytes.back() != '\n') return why = "the file does not end with a line feed", false;
    // Clears anything an earlier read left in a reused File.
    f = File();
    size_t start = 0;
    for (size_t nl; (nl = bytes.find('\n', start)) != std::string::npos; start = nl + 1)
        f.lines.push_back(bytes.substr(start, nl - start));
    // The index of the next unread line. next and fixed advance it only on success, so fail names
    // the line that broke the layout.
    size_t at = 0;
    auto fail = [&](const std::string& what) {
        // Reports a 1-based line number; past the last line, only the number is given.
        why = what + " at line " + std::to_string(at + 1) + (at < f.lines.size() ? ": " + f.lines[at] : "");
        return false;
    };
    // Takes the line only when it splits into exactly `fields` fields; otherwise `at` stays on it.
    auto next = [&](size_t fields, Fields& out) {
        if (at >= f.lines.size()) return false;
        out = Split(f.lines[at]);
        if (out.size() != fields) return false;
        ++at;
        return true;
    };
    auto fixed = [&](const char* text) {
        if (at >= f.lines.size() || f.lines[at] != text) return false;
        ++at;
        return true;
    };
    Fields x;
    if (!fixed("##WenDing_FZ_V562")) return fail("format line");
    if (!next(19, f.A)) return fail("line A");
    if (!next(17, f.B)) return fail("line B");
    // B[0] is the count of surface segments; a count of zero or below reads none. B[2], B[5] and
    // B[8] count the water, slip and anchor blocks below.
    for (int k = 0; k < Int(f.B[0]); ++k) {
        if (!next(3, x)) return fail("surface segment");
        Segment s{Num(x[0]), Num(x[1]), {}};
        const int m = Int(x[2]);
        if (m < 0 || m > 10) return fail("load count");
        for (int j = 0; j < m; ++j) {
            if (!next(7, x) || x[5] != "0" || x[6] != "3.200000") return fail("load line");
            s.loads.push_back({Num(x[0]), Num(x[1]), Num(x[2]), Num(x[3]), Num(x[4])});
        }
        f.ground.push_back(s);
    }
    for (int k = 0; k < Int(f.B[2]); ++k) {
        if (!next(2, x)) return fail("water segment");
        f.water.push_back(x);
    }
    // These six lines follow the water segments whatever their count, zero included.
    for (const char* line : {"1.000000,0.500000", "2.000000,0.500000", "3.000000,1.000000", "4.000000,0.500000",
                             "5.000000,0.500000", "6.000000,1.000000"})
        if (!fixed(line)) return fail("fixed water line");
    for (int k = 0; k < Int(f.B[5]); ++k) {
        // Each slip line needs field 2 equal to "0.000000", field 8 equal to "0", field 4 equal to
        // field 6, and field 5 equal to field 7.
        if (!next(9, x) || x[2] != "0.000000" || x[8] != "0" || x[4] != x[6] || x[5] != x[7])
            return fail("slip segment");
        f.slip.push_back(x);
    }
    for (int k = 0; k < Int(f.B[8]); ++k) {
        Anchor a;
        // Each anchor takes three lines: eleven fields with four fixed tail values, four fields
        // ending in kn, and one fixed line.
        if (!next(11, a.head) || a.head[7] != "40.000000" || a.head[8] != "1" || a.head[9] != "22" ||
            a.head[10] != "1182")
            return fail("anchor line 1");
        if (!next(4, x) || x[0] != "1.000000" || x[1] != "0.000000" || x[2] != "0.000000") return fail("anchor line 2");
        a.kn = Num(x[3]);
        if (!fixed("0.000000,2100.000000,0.000000")) return fail("anchor line 3");
        f.anchors.push_back(a);
    }
    if (!next(16, f.C)) return fail("line C");
    if (!next(10, f.D)) return fail("line D");
    if (!fixed("1.000000,0,1.000000") || !fixed("0,1.000000,30.000000,0.500000,1.000000,10.000000,40.000000"))
        return fail("lines E");
    if (!next(11, f.F)) return fail("line F");
    if (!next(10, f.G)) return fail("line G");
    if (!fixed("0,2.000000,1.000000,1,1") || !fixed("0.000010,0.000100,50,0.200000,0") || !fixed("1,1,0,0") ||
        !fixed("300,0,0,0,5.000000,45.000000,1.000000,1.000000,-5.000000,5.000000,0.000000,20.000000,1,100"))
        return fail("lines H");
    if (!fixed("1.000000,2,1.000000,1.300000,1.000000,0.690000,2.600000,0.500000,15.000000,0.000000,4.000000,0,"
               "1220.000000,0.000000,0,2.000000"))
        return fail("line I");
    if (!next(4, f.J)) return fail("line J");
    for (int k = 0; k < Int(f.J[0]); ++k) {
        if (!next(3, x) || x[0] != "0") return fail("soil point");
        f.soilPoints.push_back(x);
    }
    for (int k = 0; k < Int(f.J[1]); ++k) {
        Region r;
        if (!next(7, r.soil1) || r.soil1[5] != "0.100000" || r.soil1[6] != "2") return fail("region line 1");
        r.m = Int(r.soil1[0]);
        if (!next(7, r.soil2) || r.soil2[0] != "0") return fail("region line 2");
        if (!fixed("0,10.000000,25.000000,10.000000,25.000000")) return fail("region line 3");
        for (int line = 1; line <= 30; ++line) {
            if (!next(line == 3 ? 13 : 10, x)) return fail("region id slots");
            if (line == 3 && (x[10] != "1" || x[11] != "2" || x[12] != "22")) return fail("region slot tail");
            for (int j = 0; j < 10; ++j) r.slots.push_back(Int(x[size_t(j)]));
        }
        if (!next(1, x)) return fail("region bond strength");
        r.bond = Num(x[0]);
        f.regions.push_back(r);
    }
    // `at` never passes the line count, so this difference cannot wrap; exactly five lines must
    // remain.
    if (f.lines.size() - at != 5) return fail("five closing lines");
    f.tail.assign(f.lines.begin() + long(at), f.lines.end());
    // rfind(prefix, 0) == 0 tests for a prefix. The fourth closing line is not checked.
    if (f.tail[0].rfind("##Name ", 0) != 0 || f.tail[1].rfind("##ChaXun ", 0) != 0 ||
        f.tail[2].rfind("##ChaXun ", 0) != 0 || f.tail[4] != "1")
        return fail("closing lines");
    return true;
}

}  // namespace wd3
