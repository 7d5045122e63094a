#include "exchange/ResultDrawing.h"

#include <cmath>
#include <string>
#include <vector>

#include "exchange/DrawingExport.h"
#include "exchange/DxfWriter.h"
#include "platform/Text.h"

namespace {

// A point relative to the data origin in the drawing's own coordinates: the origin added in
// metres, then the whole divided by the metres of one drawing unit (the inverse of the paste's
// conversion, which multiplied by them).
struct DrawingPlace {
    CPntStr origin;
    double unitMetres = 1.0;

    CadPoint operator()(double x, double y) const { return {(x + origin.x) / unitMetres, (y + origin.y) / unitMetres}; }
    CadPoint operator()(const CPntStr& p) const { return (*this)(p.x, p.y); }
    double Length(double metres) const { return metres / unitMetres; }
};

// The middle of the base of slice k (between slice lines k - 1 and k), relative.
CPntStr BaseMiddle(const std::vector<CTwoPntInfo>& lines, size_t k) {
    const CPntStr& a = lines[k - 1].slipPoint;
    const CPntStr& b = lines[k].slipPoint;
    return CPntStr((a.x + b.x) * 0.5, (a.y + b.y) * 0.5);
}

// A slice line whose ground and slip points coincide (the slip surface's ends on the ground)
// is no line: below a micrometre, the written coordinates' last decimal, it is left out.
constexpr double kLeastLineLength = 1e-6;

bool IsDegenerate(const CTwoPntInfo& l) {
    return std::hypot(l.groundPoint.x - l.slipPoint.x, l.groundPoint.y - l.slipPoint.y) < kLeastLineLength;
}

// The box a number takes in a CAD drawing, from its insertion point (left end of the baseline):
// each digit as wide as the text is high, a third of the height below the baseline for the
// descent. Generous for the usual CAD fonts, whose digits are narrower.
struct TextBox {
    double x0, y0, x1, y1;
    bool Overlaps(const TextBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

TextBox NumberBox(const CPntStr& at, const std::wstring& text) {
    const double h = kDxfTextHeight;
    return {at.x, at.y - h / 3.0, at.x + h * static_cast<double>(text.size()), at.y + h};
}

}  // namespace

double ArcEndAngle(const CPntStr& centre, const CPntStr& p) {
    double a = std::atan2(p.y - centre.y, p.x - centre.x);
    if (a < 0.0) a += kArcFullTurn;
    // atan2 gives -0 below a centre on the right; "-0.000000" is no angle a reader expects.
    return a == 0.0 ? 0.0 : a;
}

CadEntities ResultDrawingEntities(const CResultData& result, int flags, CPntStr origin, double unitMetres) {
    const DrawingPlace place{origin, unitMetres};
    CadEntities out;
    const std::vector<CTwoPntInfo>& lines = result.sliceLines;
    if (lines.empty()) return out;

    if (flags & DRAWOUT_SLIPLINE) {
        CadPolyline slip;
        for (const CTwoPntInfo& l : lines) slip.points.push_back(place(l.slipPoint));
        out.push_back(std::move(slip));
        const int critical = result.GetCritical();
        if (critical >= 0 && static_cast<size_t>(critical) < result.scanArcs.size()) {
            const CScanArcInfo& arc = result.scanArcs[static_cast<size_t>(critical)];
            out.push_back(CadPolyline{{place(arc.start), place(arc.centre), place(arc.end)}, false});
            const double value = result.CalPurpose == PURPOSE_THRUST ? arc.force : arc.Fs;
            out.push_back(CadText{place(arc.centre), Format(L"%.3f", value)});
        }
    }
    if (flags & DRAWOUT_SLICELINE)
        for (const CTwoPntInfo& l : lines)
            if (!IsDegenerate(l))
                out.push_back(CadPolyline{{place(l.groundPoint), place(l.slipPoint)}, true});
    if (flags & DRAWOUT_SLICENUM) {
        // Narrow slices (near the toe, say) have their middles closer than a number is wide: a
        // number that would cover one already written is left out; its neighbours still count.
        std::vector<TextBox> written;
        for (size_t k = 1; k < lines.size(); ++k) {
            const CPntStr at = BaseMiddle(lines, k);
            const std::wstring text = Format(L"%d", static_cast<int>(k));
            const TextBox box = NumberBox(at, text);
            bool covers = false;
            for (const TextBox& w : written) covers = covers || box.Overlaps(w);
            if (covers) continue;
            written.push_back(box);
            out.push_back(CadText{place(at), text});
        }
    }
    if (flags & DRAWOUT_PICKED)
        for (const COnePointResulte& c : result.pickedCircles) {
            CadArc arc;
            const CPntStr centre(c.cx, c.cy);
            arc.centre = place(centre);
            arc.radius = place.Length(std::fabs(c.cx - c.right));
            arc.start = place(c.sx, c.sy);
            arc.end = place(c.ex, c.ey);
            arc.startAngle = ArcEndAngle(centre, CPntStr(c.sx, c.sy));
            arc.endAngle = ArcEndAngle(centre, CPntStr(c.ex, c.ey));
            arc.text = c.value;
            out.push_back(std::move(arc));
        }
    return out;
}

void WriteDrawing(const CResultData& result, CArchive& ar, int flags, CPntStr origin, double unitMetres) {
    const std::vector<CTwoPntInfo>& sliceLines = result.sliceLines;
    const int32_t n = static_cast<int32_t>(sliceLines.size());
    const DrawingPlace place{origin, unitMetres};
    auto point = [&ar, &place](const CPntStr& p) {
        const CadPoint q = place(p);
        ar << q.x << q.y;
    };

    if (flags & DRAWOUT_SLIPLINE) {
        ar << n;
        for (const CTwoPntInfo& l : sliceLines) point(l.slipPoint);
    } else {
        ar << int32_t(0);
    }
    if (flags & DRAWOUT_SLICELINE) {
        ar << int32_t(n - 2);  // the inner lines: the first and the last are the surface's ends
        for (int32_t i = 1; i < n - 1; ++i) {
            point(sliceLines[static_cast<size_t>(i)].groundPoint);
            point(sliceLines[static_cast<size_t>(i)].slipPoint);
        }
    } else {
        ar << int32_t(0);
    }
    if (flags & DRAWOUT_SLICENUM) {
        ar << int32_t(n - 1);
        for (size_t k = 1; k < sliceLines.size(); ++k) point(BaseMiddle(sliceLines, k));
    } else {
        ar << int32_t(0);
    }
    if (flags & DRAWOUT_PICKED) {
        ar << static_cast<int32_t>(result.pickedCircles.size());
        for (const COnePointResulte& c : result.pickedCircles) {
            point(CPntStr(c.cx, c.cy));
            point(CPntStr(c.sx, c.sy));
            point(CPntStr(c.ex, c.ey));
            ar << c.value;
        }
    } else {
        ar << int32_t(0);
    }
}

std::string EntitiesXml(const CResultData& result, int flags, CPntStr origin, double unitMetres) {
    if (result.sliceLines.empty()) return {};
    return WriteEntitiesText(ResultDrawingEntities(result, flags, origin, unitMetres));
}

bool CopyEntitiesXml(const CResultData& result, int flags, CPntStr origin, double unitMetres) {
    const std::string text = EntitiesXml(result, flags, origin, unitMetres);
    if (text.empty()) return false;
    return CopyTextToClipboard(WideFromUtf8(text));
}
