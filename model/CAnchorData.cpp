#include "model/CAnchorData.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "model/CBaseFunc.h"
#include "model/CGeoFunc.h"
#include "model/DrawLabel.h"
#include "model/EngineMath.h"
#include "model/KorvaneCodes.h"
#include "model/SectionLimits.h"
#include "platform/Graphics.h"
#include "platform/Text.h"

namespace {

// Scalars of the section and their read defaults.
constexpr double kDefaultUnliftFactor = 2.6;
static_assert(SectionLimits::kUnliftFactor.Has(kDefaultUnliftFactor));
// The Bishop solver refuses a normal-force mode with neither bit 1 nor bit 2, so a document
// without the value reads as the simplified solution.
constexpr int kReadDifferenCode = 1;
constexpr bool kReadDrawInfo = true;

// Read defaults of the parameters of an "Info" element. A document without a value gets these,
// not the defaults of a new record.
constexpr int kReadKey = 0;
constexpr double kReadLength = 3.0;
constexpr double kReadAngle = 335.0;
constexpr double kReadPlaneSpace = 3.0;
constexpr double kReadTensileCapacity = 80.0;
constexpr double kReadBondLength = 6.0;
constexpr double kReadDiameter = 0.13;
constexpr double kReadKn = 0.5;
constexpr int kReadColor = 255;  // COLORREF red

// A spacing that cannot divide a force stands for one anchor per metre of section.
constexpr double kDefaultPlaneSpace = 1.0;

// A pasted segment's direction is turned into degrees with this factor, 180 / 3.1415926, not
// 180 / π: a vertical segment becomes 269.9999985, not 270, so its anchor is fitted by the
// general formula rather than the exact vertical case. Stored sections carry angles made so.
constexpr double kPasteDegreesPerRadian = 57.295780490442965;
// Pasted segments shorter than this are drawing noise, not anchors (metres).
constexpr double kMinPasteLength = 1.0;
// Ends of a pasted segment within this distance in x make it vertical.
constexpr double kVerticalTolerance = 1e-5;

// Drawing.
constexpr uint32_t kOutsideColor = 0xFFFF0000;  // an anchor whose tip lies outside the section
constexpr float kLineWidth = 1.0f;
constexpr float kSelectedWidth = 3.0f;
constexpr float kBondWidth = 5.0f;              // the bonded part, mid to end
constexpr uint32_t kLabelColor = 0xFF5C2200;

// The attributes of a "Point" element after "key" and "id", in both directions.
void PointXml(ptree& e, bool bLoad, CAnchorInfo& a) {
    XmlScalar(e, bLoad, "<xmlattr>.data", a.data, 0);
    XmlScalar(e, bLoad, "<xmlattr>.x", a.x, 0.0);
    XmlScalar(e, bLoad, "<xmlattr>.y", a.y, 0.0);
    XmlScalar(e, bLoad, "<xmlattr>.startX", a.start.x, 0.0);
    XmlScalar(e, bLoad, "<xmlattr>.startY", a.start.y, 0.0);
    XmlScalar(e, bLoad, "<xmlattr>.midX", a.mid.x, 0.0);
    XmlScalar(e, bLoad, "<xmlattr>.midY", a.mid.y, 0.0);
    XmlScalar(e, bLoad, "<xmlattr>.endX", a.end.x, 0.0);
    XmlScalar(e, bLoad, "<xmlattr>.endY", a.end.y, 0.0);
}

// The attributes of an "Info" element after "key", in both directions.
void InfoXml(ptree& e, bool bLoad, CAnchorInfo& a) {
    XmlScalar(e, bLoad, "<xmlattr>.length", a.length, kReadLength);
    XmlScalar(e, bLoad, "<xmlattr>.angle", a.angle, kReadAngle);
    XmlScalar(e, bLoad, "<xmlattr>.planeSpace", a.planeSpace, kReadPlaneSpace);
    XmlScalar(e, bLoad, "<xmlattr>.tensileCapacity", a.tensileCapacity, kReadTensileCapacity);
    XmlScalar(e, bLoad, "<xmlattr>.bondLength", a.bondLength, kReadBondLength);
    XmlScalar(e, bLoad, "<xmlattr>.diameter", a.diameter, kReadDiameter);
    XmlScalar(e, bLoad, "<xmlattr>.kn", a.kn, kReadKn);
    XmlScalar(e, bLoad, "<xmlattr>.color", a.color, kReadColor);
}

// Refuses an anchor whose values lie outside what the anchor table takes (model/SectionLimits.h),
// naming the value and the anchor: "the length of anchor 5 "-3" is below 0".
void CheckAnchorRanges(const ptree& e, int key, const CAnchorInfo& a) {
    const XmlRangedValue values[] = {
        {"<xmlattr>.length", a.length, SectionLimits::kAnchorLength},
        {"<xmlattr>.planeSpace", a.planeSpace, SectionLimits::kAnchorSpacing},
        {"<xmlattr>.tensileCapacity", a.tensileCapacity, SectionLimits::kAnchorTensileCapacity},
        {"<xmlattr>.bondLength", a.bondLength, SectionLimits::kAnchorBondLength},
        {"<xmlattr>.diameter", a.diameter, SectionLimits::kAnchorDiameter},
    };
    XmlCheckRanges(e, values, " of anchor " + std::to_string(key), Format(L"锚杆%d的", key));
}

void PutPoints(ptree& tree, const char* path, std::map<int, CAnchorInfo>& anchors) {
    ptree& list = XmlPutList(tree, path, anchors.size());
    for (auto& [key, a] : anchors) {
        ptree& e = XmlAppendEntry(list, "Point");
        XmlPutInt(e, "<xmlattr>.key", key);
        XmlPutInt(e, "<xmlattr>.id", key - 1);
        PointXml(e, false, a);
    }
}

void GetPoints(ptree& tree, const char* path, std::map<int, CAnchorInfo>& anchors) {
    anchors.clear();
    XmlForEachEntry(tree, path, "Point", [&](ptree& e) {
        PointXml(e, true, anchors[XmlGetInt(e, "<xmlattr>.key", kReadKey)]);
    });
}

// Where FitToOutline places a point: its coordinates change, its id stays.
void Place(CPntStr& p, double x, double y) {
    p.x = x;
    p.y = y;
}

void StoreAnchor(CArchive& ar, const CAnchorInfo& a) {
    ar << a.x << a.y << a.planeSpace << a.length << a.angle << a.tensileCapacity << a.bondLength
       << a.diameter << int32_t(a.tag) << a.kn << int32_t(a.color) << int32_t(a.data) << a.start.x
       << a.start.y << a.mid.x << a.mid.y << a.end.x << a.end.y;
}

void LoadAnchor(CArchive& ar, CAnchorInfo& a) {
    int32_t tag = 0, color = 0, data = 0;
    ar >> a.x >> a.y >> a.planeSpace >> a.length >> a.angle >> a.tensileCapacity >> a.bondLength >>
        a.diameter >> tag >> a.kn >> color >> data >> a.start.x >> a.start.y >> a.mid.x >> a.mid.y >>
        a.end.x >> a.end.y;
    a.tag = tag;
    a.color = color;
    a.data = data;
}


// The force label of a fitted anchor, "锚杆<key>:F=<tensile capacity>kN", along the anchor.
void DrawForceLabel(Graphics& g, const CConvert& conv, int key, const CAnchorInfo& a) {
    const std::wstring text = Format(L"锚杆%d:F=", key) + FormatLabelValue(a.tensileCapacity) + L"kN";
    DrawAlongAnchor(g, conv, text, LabelFont(conv, FontUnit::Pixel), Brush(kLabelColor), a.start, a.end, a.angle);
}

}  // namespace

// ---- data.xml ---------------------------------------------------------------------------------

void CAnchorData::ReadWriteXml(ptree& tree, bool bLoad, MessageList* msgs) {
    XmlScalar(tree, bLoad, "Korvane.Anchor.UnliftFactor", UnliftFactor, kDefaultUnliftFactor,
              SectionLimits::kUnliftFactor);
    XmlScalar(tree, bLoad, "Korvane.Anchor.DifferenCode", DifferenCode, kReadDifferenCode);
    XmlScalar(tree, bLoad, "Korvane.Anchor.drawInfo", drawInfo, kReadDrawInfo);

    if (!bLoad) {
        PutPoints(tree, "Korvane.Anchor.AnchorPointOrigin", AnchorPointOrigin);
        PutPoints(tree, "Korvane.Anchor.AnchorPoint", AnchorPoint);
        // The parameters come from the entered anchors: the derived map lacks the anchors entered
        // while there is no slope surface, and may still hold deleted ones until the next
        // re-basing, which would bring them back on reading.
        ptree& list = XmlPutList(tree, "Korvane.Anchor.AnchorList", AnchorPointOrigin.size());
        for (auto& [key, a] : AnchorPointOrigin) {
            ptree& e = XmlAppendEntry(list, "Info");
            XmlPutInt(e, "<xmlattr>.key", key);
            InfoXml(e, false, a);
        }
        return;
    }

    GetPoints(tree, "Korvane.Anchor.AnchorPointOrigin", AnchorPointOrigin);
    GetPoints(tree, "Korvane.Anchor.AnchorPoint", AnchorPoint);
    // The list elements are required: a missing one throws ptree_bad_path ("No such node").
    XmlForEachEntry(tree, "Korvane.Anchor.AnchorList", "Info", [&](ptree& e) {
        const int key = XmlGetInt(e, "<xmlattr>.key", kReadKey);
        InfoXml(e, true, AnchorPointOrigin[key]);
        CheckAnchorRanges(e, key, AnchorPointOrigin[key]);
        // A derived anchor without its "Point" would have no head and could never be drawn or
        // calculated; the next re-basing builds the derived map anew in any case.
        if (auto it = AnchorPoint.find(key); it != AnchorPoint.end()) InfoXml(e, true, it->second);
    });
    // Both maps are renumbered by one numbering, so that an entered anchor and its derived one
    // keep one number when either map holds a key out of range; the results of the critical
    // surface name the derived anchors and follow it (analysis/ResultKeys.h).
    renumbered = RenumberStrayKeysTogether(AnchorPointOrigin, AnchorPoint);
    ReportRenumbering(renumbered, L"锚杆", msgs);
}

bool CAnchorData::ClampToDialogLimits(MessageList& msgs) {
    bool changed = false;
    for (auto& [key, a] : AnchorPointOrigin)
        changed = ClampAtLimit(a.kn, SectionLimits::kAnchorKn, Format(L"文档中的锚杆%d的法向力发挥系数", key), msgs) ||
                  changed;
    // The derived anchors carry the same parameters: taken alike, without lines that would repeat
    // the entered ones'.
    for (auto& [key, a] : AnchorPoint) {
        const double taken = SectionLimits::kAnchorKn.Apply(a.kn);
        changed = changed || taken != a.kn;
        a.kn = taken;
    }
    return changed;
}

// ---- undo record ------------------------------------------------------------------------------

void CAnchorData::StoreSnapshot(CArchiveFile& file, uint64_t position) const {
    StoreSnapshotRecord(file, position, [&](CArchive& ar) {
        StoreMap(ar, AnchorPointOrigin, StoreAnchor);
        StoreMap(ar, AnchorPoint, StoreAnchor);
        ar << UnliftFactor << int32_t(DifferenCode);
    });
}

void CAnchorData::LoadSnapshot(CArchiveFile& file, uint64_t position) {
    std::map<int, CAnchorInfo> origin, derived;
    double factor = 0.0;
    int32_t code = 0;
    LoadSnapshotRecord(file, position, [&](CArchive& ar) {
        LoadMap(ar, origin, LoadAnchor);
        LoadMap(ar, derived, LoadAnchor);
        ar >> factor >> code;
    });
    AnchorPointOrigin = std::move(origin);
    AnchorPoint = std::move(derived);
    UnliftFactor = factor;
    DifferenCode = code;
}

// ---- imports ----------------------------------------------------------------------------------

bool CAnchorData::ImportArchive(CArchive& ar, MessageList& msgs) {
    std::vector<FlaggedItem<4>> items;  // x, y (head), length, angle
    int leftOut = 0;
    if (!ReadFlaggedItems(ar, items, msgs, &leftOut) || items.empty()) return false;
    // A length the anchor table cannot hold would make a section that no open reads back.
    for (const auto& [key, v] : items) {
        if (SectionLimits::kAnchorLength.Has(v[2])) continue;
        msgs.push_back(Format(kBadAnchorLengthLine, key, FoundNumber(v[2], SectionLimits::kAnchorLength.min).c_str()));
        return false;
    }
    for (const auto& [key, v] : items) {
        CAnchorInfo& a = AnchorPointOrigin[key];  // a new anchor takes the record's defaults
        a.x = v[0];
        a.y = v[1];
        a.length = v[2];
        a.angle = v[3];
        a.data = 0;
    }
    msgs.push_back(Format(L">>锚杆(索)导入%d根", int(items.size())));
    ReportLeftOut(leftOut, L"根锚杆(索)", msgs);
    return true;
}

bool CAnchorData::ImportPolyline(const std::vector<std::vector<CPntStr>>& polylines, int direction,
                                 MessageList& msgs) {
    const CBaseFunc bf;
    int key = AnchorPointOrigin.empty() ? 0 : AnchorPointOrigin.rbegin()->first;
    int added = 0;
    int leftOut = 0;
    for (const std::vector<CPntStr>& pl : polylines) {
        if (pl.size() != 2) continue;
        const double length = bf.GetDistance(pl[0], pl[1]);
        if (length < kMinPasteLength) continue;
        if (key + 1 >= kPasteKeyLimit) {
            ++leftOut;
            continue;
        }
        ++key;
        const bool vertical = std::fabs(pl[0].x - pl[1].x) <= kVerticalTolerance;
        bool firstIsHead;
        if (vertical)
            firstIsHead = pl[0].y > pl[1].y;
        else
            firstIsHead = (direction == SLIDE_RIGHT) == (pl[0].x > pl[1].x);
        const CPntStr& head = firstIsHead ? pl[0] : pl[1];
        const CPntStr& tip = firstIsHead ? pl[1] : pl[0];

        CAnchorInfo a;
        a.x = head.x;
        a.y = head.y;
        a.length = length;
        a.angle = std::atan2(tip.y - head.y, tip.x - head.x) * kPasteDegreesPerRadian;
        if (a.angle < 0.0) a.angle += 360.0;
        a.data = 0;
        AnchorPointOrigin[key] = a;
        ++added;
    }
    msgs.push_back(Format(L">>导入锚杆线段%d条", added));
    ReportLeftOut(leftOut, L"条锚杆线段", msgs);
    return added > 0;
}

// ---- fitting ----------------------------------------------------------------------------------

void CAnchorData::FitToOutline(const std::vector<CPntStr>& outline, MessageList& msgs) {
    for (auto& [key, a] : AnchorPoint) {
        if (a.data != 0) continue;  // fitted before: kept until a re-basing resets it
        Place(a.start, a.x, a.y);
        const double L = a.length, B = a.bondLength;
        // The four axis directions are placed exactly; cos and sin of the engine's π would leave
        // a residue of about 1e-10 L across the anchor.
        if (a.angle == 0.0) {
            Place(a.end, a.x + L, a.y);
            Place(a.mid, a.x + L - B, a.y);
        } else if (a.angle == 90.0) {
            Place(a.end, a.x, a.y + L);
            Place(a.mid, a.x, a.y + L - B);
        } else if (a.angle == 180.0) {
            Place(a.end, a.x - L, a.y);
            Place(a.mid, a.x - L + B, a.y);
        } else if (a.angle == 270.0) {
            Place(a.end, a.x, a.y - L);
            Place(a.mid, a.x, a.y - L + B);
        } else {
            const double t = DegToRad(a.angle);
            Place(a.end, a.x + L * std::cos(t), a.y + L * std::sin(t));
            Place(a.mid, a.end.x - B * std::cos(t), a.end.y - B * std::sin(t));
        }
        a.data = 1;
    }

    const CGeoFunc geo;
    for (auto& [key, a] : AnchorPoint) {
        if (geo.IsPointInPolygon(outline, a.end)) continue;
        // The number is the key, the anchor's number everywhere the user sees it.
        msgs.push_back(Format(L">>注意：锚杆%d锚固段出界被删除", key));
        a.data = 2;
    }
}

// ---- calculation ------------------------------------------------------------------------------

double CAnchorData::UsableUnliftFactor() const {
    return UnliftFactor > 0.0 ? UnliftFactor : kDefaultUnliftFactor;  // NaN too
}

double CAnchorData::UsablePlaneSpace(double planeSpace) {
    return planeSpace > 0.0 ? planeSpace : kDefaultPlaneSpace;  // NaN too
}

void CAnchorData::BuildAnchorResults(const std::vector<CPntStr>& slipLine, int direction,
                                     const std::vector<CSliceInfo>& slices,
                                     std::vector<CAnchorResultInfo>* results) const {
    if (results == nullptr) return;
    results->clear();
    if (slipLine.size() < 2) return;
    // Segment i is the base of slice i; a segment without its slice cannot take a force.
    const size_t segments = std::min(slipLine.size() - 1, slices.size());

    const CBaseFunc bf;
    // IntersectSegments appends to its list (and removes duplicates over all of it), so the
    // list is emptied for every segment. One list per thread: this runs for every trial.
    thread_local std::vector<CPntStr> hits;
    for (const auto& [key, a] : AnchorPoint) {
        if (a.data != 1) continue;
        int slice = -1;
        CPntStr crossing;
        double nearest = 0.0;
        for (size_t i = 0; i < segments; ++i) {
            hits.clear();
            if (!bf.IntersectSegments(hits, slipLine[i], slipLine[i + 1], a.start, a.end)) continue;
            for (const CPntStr& h : hits) {
                const double d = bf.GetDistance(h, a.end);
                if (slice < 0 || d < nearest) {  // the first of equally near candidates stays
                    slice = int(i);
                    crossing = h;
                    nearest = d;
                }
            }
        }
        if (slice < 0) continue;

        CAnchorResultInfo r;
        r.id = key;
        r.slice = slice;
        r.D = a.diameter;
        r.Angle = a.angle;
        r.Kn = a.kn;
        r.TC = a.tensileCapacity;
        r.PS = UsablePlaneSpace(a.planeSpace);
        r.c = crossing;
        r.s = a.start;
        r.e = a.end;
        // The bond counts only beyond the slip surface.
        if (a.bondLength > nearest) {
            r.EBL = nearest;
            r.m = crossing;
        } else {
            r.EBL = a.bondLength;
            r.m = a.mid;
        }
        const double t = direction == SLIDE_RIGHT ? a.angle - 180.0 : 360.0 - a.angle;
        r.BA = RadToDeg(std::atan(slices[size_t(slice)].alf)) + t;
        results->push_back(r);
    }
}

void CAnchorData::AddSliceForces(const CPntStr& centre, double R, int direction,
                                 std::vector<CSliceInfo>* slices,
                                 std::vector<CAnchorResultInfo>* results) const {
    if (slices == nullptr || results == nullptr) return;
    const double K = UsableUnliftFactor();
    const bool simplified = (DifferenCode & 1) != 0;  // kn scales the friction of the normal force
    for (CAnchorResultInfo& r : *results) {
        if (r.F < 0.0 || r.slice < 0 || size_t(r.slice) >= slices->size()) continue;
        CSliceInfo& s = (*slices)[size_t(r.slice)];

        // The design force: the bond capacity with its safety factor, at most the tendon's.
        r.BC /= K;
        r.F = std::min(r.BC, r.TC);

        // Components, vertical downward positive and horizontal against the sliding direction.
        const double theta = DegToRad(r.Angle);
        r.Fv = -r.F * std::sin(theta);
        r.Fh = r.F * std::cos(theta);
        if (direction == SLIDE_RIGHT) r.Fh = -r.Fh;

        // Normal to the base and along it; t = tan(alpha) of the base.
        const double t = s.alf;
        const double root = std::sqrt(1.0 + t * t);
        const double sinA = t / root, cosA = 1.0 / root;
        r.Fn = sinA * r.Fh + cosA * r.Fv;
        r.Ftr = cosA * r.Fh - sinA * r.Fv;
        r.Fnr = std::tan(DegToRad(s.fi)) * r.Fn;
        if (simplified) r.Fnr *= r.Kn;

        // Moments: about the circle centre (divided by R, less the part along the base), and
        // about the midpoint of the base. Lever arms count in the sliding direction.
        if (R > 0.0) {
            const double d = direction == SLIDE_RIGHT ? centre.x - r.c.x : r.c.x - centre.x;
            r.Mnc = ((centre.y - r.c.y) * r.Fh - d * r.Fv) / R - r.Ftr;
        }
        const double dm = direction == SLIDE_RIGHT ? s.midX - r.c.x : r.c.x - s.midX;
        r.Mnn = (r.c.y - s.midY) * r.Fh + r.Fv * dm;

        // The slice takes them per metre of slope.
        r.PS = UsablePlaneSpace(r.PS);
        s.AMnc += r.Mnc / r.PS;
        s.AMnn += r.Mnn / r.PS;
        s.AFtr += r.Ftr / r.PS;
        s.AFnr += r.Fnr / r.PS;
        s.AFv += r.Fv / r.PS;
        s.AFh += r.Fh / r.PS;
    }
}

// ---- drawing ----------------------------------------------------------------------------------

void CAnchorData::Draw(Graphics& g, CConvert conv, int displayState) {
    for (const auto& [key, a] : AnchorPoint) {
        if (a.data != 1 && a.data != 2) continue;
        const bool outside = a.data == 2;
        if (outside && !showOutside && key != selected) continue;
        Pen pen = outside ? Pen(kOutsideColor, kLineWidth, DashStyle::Dash)
                          : Pen(ArgbFromColorref(uint32_t(a.color)), kLineWidth);
        if (key == selected) {
            pen.width = kSelectedWidth;
            selected = -1;
        }
        const PointF start = conv.ViewPoint(a.start), mid = conv.ViewPoint(a.mid), end = conv.ViewPoint(a.end);
        g.DrawLine(pen, start, end);
        pen.width = kBondWidth;
        g.DrawLine(pen, mid, end);
        if (outside) {
            showOutside = false;
            continue;
        }
        if (drawInfo && displayState == DISP_CALC) DrawForceLabel(g, conv, key, a);
    }
}
