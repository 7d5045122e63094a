// A writer of the CAD plug-in's section stream ("KORVANE_DATA_FORMAT") for tests: the version,
// then the seven sections one after the other without separators, in the plug-in's layout.
//
//     ClipStream cs;                          // CLIP_DATA_VERSION first
//     cs.Polyline(surface)                    // slope surface: int n, n × (x, y)
//       .SoilLines({line1, {}, line3})        // int count; per line int n and, n >= 2, its points
//       .Polyline(water)                      // water table, as the surface
//       .Items({{x, y}})                      // point loads: int n; per item int flag, x, y
//       .Items({{x1, y1, x2, y2}})            // line loads: per item flag, both ends
//       .Items({{}, {x, y, length, angle}})   // anchors (an empty item is a flag 0)
//       .NoSlipSurface();                     // or Polyline + four Flagged parts
//     CArchive in(cs.Bytes());
#pragma once

#include <cstdint>
#include <vector>

#include "model/CPntStr.h"
#include "tests/model/ModelTestSupport.h"
#include "model/KorvaneCodes.h"
#include "platform/Archive.h"

class ClipStream {
public:
    explicit ClipStream(int32_t version = CLIP_DATA_VERSION) { out_ << version; }

    // A polyline section: int n, then the n points. n is the number of points given.
    ClipStream& Polyline(const std::vector<CPntStr>& line) {
        out_ << int32_t(line.size());
        for (const CPntStr& p : line) out_ << p.x << p.y;
        return *this;
    }
    // The soil lines: the number of records, then per record n and, when n >= 2, the points (the
    // plug-in writes n = 0 for a line it has no points for).
    ClipStream& SoilLines(const std::vector<std::vector<CPntStr>>& lines) {
        out_ << int32_t(lines.size());
        for (const auto& l : lines) {
            out_ << int32_t(l.size());
            if (l.size() >= 2)
                for (const CPntStr& p : l) out_ << p.x << p.y;
        }
        return *this;
    }
    // A keyed list (loads, anchors): the number of items, then per item its flag (1 with values,
    // 0 for an empty item) and the values.
    ClipStream& Items(const std::vector<std::vector<double>>& items) {
        out_ << int32_t(items.size());
        for (const auto& values : items) Flagged(values.empty() ? 0 : 1, values);
        return *this;
    }
    // One part of the slip-surface section: an int that says whether data follows, and the data.
    ClipStream& Flagged(int32_t flag, const std::vector<double>& values) {
        out_ << flag;
        if (flag != 0)
            for (double v : values) out_ << v;
        return *this;
    }
    // A slip-surface section with nothing in it: no polyline, circle, grid or ranges.
    ClipStream& NoSlipSurface() {
        Polyline({});
        for (int k = 0; k < 4; ++k) Flagged(0, {});
        return *this;
    }

    const std::vector<uint8_t>& Bytes() const { return out_.Bytes(); }

private:
    CArchive out_;
};

// A small section picked in the CAD host, in CAD coordinates. Its data origin is (1100, 400);
// relative to it: the surface (100, 120), (110, 120), (130, 100); soil lines 1 (y 105 to 97)
// and 3 (y 99 to 96; the second record is empty); a water table at y 112 to 99; a point load on
// the crest at x 102; a line load from x 107 over the crest's corner to (115, 115); anchor 2
// (the first entry is empty) 10 m straight down from (120, 110); and a given circle about
// (120, 130) of radius 20.
inline std::vector<uint8_t> SmallSectionStream() {
    ClipStream cs;
    cs.Polyline(Pts("1200 520, 1210 520, 1230 500"))
        .SoilLines({Pts("1200 505, 1230 497"), Line{}, Pts("1200 499, 1230 496")})
        .Polyline(Pts("1200 512, 1230 499"))
        .Items({{1202, 520}})
        .Items({{1207, 520, 1215, 515}})
        .Items({{}, {1220, 510, 10, 270}})
        .Polyline({})
        .Flagged(1, {1220, 530, 20, 0, 0, 0, 0})
        .Flagged(0, {})
        .Flagged(0, {})
        .Flagged(0, {});
    return cs.Bytes();
}
