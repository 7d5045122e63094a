// CSurfaceData: construction with the stored defaults, the data.xml section, the undo record,
// both imports and the relative coordinates. The fitting and the drawing are in
// CSurfaceDataFit.cpp.
#include "model/CSurfaceData.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "model/KorvaneCodes.h"
#include "model/Rebase.h"
#include "model/SectionLimits.h"
#include "model/StoredDefaults.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"

namespace {

// Imported polyline slip surfaces are made strictly increasing in x by this much at each step
// back, so that every segment has a width (the slice strengths are looked up by x).
constexpr double kImportStep = 0.001;
// Handed to CorrectZShape as the line it may add to the messages. Imports pass their real message
// list. StraightenVertices passes a list it then discards.
const wchar_t* const kZShapeWarning = L">>注意：导入的滑面线段存在不合理的“Z”型线，已被修正";

// Read defaults of data.xml.
constexpr double kReadRadius = 10.0;
// When data.xml lacks the attribute, numX and numY read as 10 and every step attribute reads as
// 1.0.
constexpr int kReadNum = 10;
constexpr double kReadStep = 1.0;
// A scalar point without attributes reads as id 0 at (0, 0).
const CPntStr kReadPoint = [] {
    CPntStr p;
    // Reading an attribute-less point yields id 0 here. The vertex records' bare CPntStr() is
    // described below as id -1.
    p.id = 0;
    return p;
}();
// Ids of list entries and of the points of a vertex record read as 1 when missing; c and fi as
// 0.0 (not a new vertex's 10 and 15).
constexpr int kReadEntryId = 1;

// Prefixed to every path in ReadWriteXml. For example, "Circledata.<xmlattr>.radius" becomes
// "Korvane.Surface.Circledata.<xmlattr>.radius".
const std::string kRoot = "Korvane.Surface.";

// Builds a point with an explicit id. ReadWriteXml uses it to rebuild a vertex record's entered
// and relative points from their separate attributes.
CPntStr Point(int id, double x, double y) {
    CPntStr p(x, y);
    p.id = id;
    return p;
}

// Vertex records of an imported polyline slip surface, after the Z-shape correction; `points`
// carry the entered ids, each record gets `recordId(k)`.
template <class RecordId>
std::vector<CPlineSurfInfo> ImportedVertices(std::vector<CPntStr> points, RecordId recordId, MessageList& msgs) {
    // The correction runs before any record is built, so the records and the count in the message
    // reflect the corrected points.
    CorrectZShape(points, kImportStep, kZShapeWarning, msgs);
    std::vector<CPlineSurfInfo> records;
    records.reserve(points.size());
    for (size_t k = 0; k < points.size(); ++k) {
        CPlineSurfInfo r;
        // ImportArchive numbers the records 0, 1, 2, … by position. ImportPolyline gives every
        // record id 0.
        r.id = recordId(int(k));
        r.OriginPoint = points[k];
        r.Point = CPntStr();  // relative: id -1 at (0, 0) until the re-basing
        r.bCustom = false;
        // Imported vertices take the class's new-vertex strengths. Vertices read from data.xml
        // without c or fi get 0.0 instead.
        r.c = CSurfaceData::kNewVertexCohesion;
        r.fi = CSurfaceData::kNewVertexFriction;
        records.push_back(r);
    }
    msgs.push_back(Format(L">>指定的滑面线段导入%d个点", int(records.size())));
    return records;
}

// Two doubles of the stream as a point with the given id.
CPntStr ReadPoint(CArchive& ar, int id) {
    CPntStr p;
    p.id = id;
    // x is read before y; StorePoint-style writers must keep that order for the stream to line up.
    ar >> p.x >> p.y;
    return p;
}

// The field order (32-bit id, c, fi, bCustom, entered point, relative point) is the record format.
// LoadRecord reads the same order, so any change must be made in both.
void StoreRecord(CArchive& ar, const CPlineSurfInfo& r) {
    ar << int32_t(r.id) << r.c << r.fi << r.bCustom;
    StorePoint(ar, r.OriginPoint);
    StorePoint(ar, r.Point);
}

void LoadRecord(CArchive& ar, CPlineSurfInfo& r) {
    // The id goes through an int32_t so the stream always holds exactly four bytes for it,
    // whatever the width of int.
    int32_t id = 0;
    ar >> id >> r.c >> r.fi >> r.bCustom;
    r.id = id;
    LoadPoint(ar, r.OriginPoint);
    LoadPoint(ar, r.Point);
}

}  // namespace

// Fills the search input from the stored defaults. Each table entry names either an int member
// (count) or a double member (step). Values that are absent keep what the members already hold.
CSurfaceData::CSurfaceData() {
    namespace sd = StoredDefaults;
    SettingsKey key;
    sd::OpenKey(key);
    // A DWORD lands in the int as it is stored (0xFFFFFFFF reads as -1); consumers check ranges.
    CCircleSearchInput& input = SearchInput();
    // A non-null count pointer selects the DWORD read into that int member; otherwise the entry's
    // step member is read as a double.
    for (const sd::SearchValue& e : sd::kSearchValues) {
        if (e.count) m_baseFunc.ReadRegDword(key, e.name.name, &(input.*e.count));
        else m_baseFunc.ReadRegDouble(key, e.name.name, &(input.*e.step));
    }
    key.Close();
}

// ---- the search dialog's limits -------------------------------------------------------------

namespace {

// Clamps a grid division count to the shared division limits. The result is TakeAtLimit's, which
// ClampToDialogLimits treats as "this value changed".
bool ClampSearchCount(int& v, const wchar_t* name, MessageList& msgs) {
    return TakeAtLimit(v, SectionLimits::kDivisions.Apply(v), SectionLimits::kDivisions, name, msgs);
}

bool ClampSearchStep(double& v, const ValueClamp<double>& limit, const wchar_t* name, MessageList& msgs) {
    // A NaN step is not handed to the clamp. It is taken as 1.0 directly and then reported through
    // TakeAtLimit like any other clamped value.
    return TakeAtLimit(v, std::isnan(v) ? 1.0 : limit.Apply(v), limit, name, msgs);
}

}  // namespace

bool CSurfaceData::ClampToDialogLimits(MessageList& msgs) {
    namespace sl = SectionLimits;
    // A radius without a given circle is used by nothing and stays as it is.
    bool changed = CircleData != CIRCLE_NONE && ClampAtLimit(Radius, sl::kGivenRadius, L"文档中的圆弧半径", msgs);
    // The clamp call stands left of "|| changed", so it runs even after an earlier value has
    // changed. Every out-of-range value is clamped and reported, not just the first.
    changed = ClampSearchCount(numX, L"文档中的X向均分数", msgs) || changed;
    changed = ClampSearchCount(numY, L"文档中的Y向均分数", msgs) || changed;
    changed = ClampSearchStep(RadiusStep, sl::kRadiusStep, L"文档中的半径步长", msgs) || changed;
    changed = ClampSearchStep(CircleOutLeftStep, sl::kDivisionStep, L"文档中的左剪出入口搜索步长", msgs) || changed;
    changed = ClampSearchStep(CircleOutRightStep, sl::kDivisionStep, L"文档中的右剪出入口搜索步长", msgs) || changed;
    changed = ClampSearchStep(CircleOutRadiusStep, sl::kRadiusStep, L"文档中的剪出入口搜索半径步长", msgs) || changed;
    changed = ClampSearchStep(AutoCircleStep, sl::kDivisionStep, L"文档中的全自动搜索遍历坡面步长", msgs) || changed;
    changed = ClampSearchStep(AutoCircleRadiusStep, sl::kAutoRadiusStep, L"文档中的全自动搜索半径步长", msgs) || changed;
    return changed;
}

// True when the entered or the relative x falls from one vertex to the next. Starting at -HUGE_VAL
// means the first vertex never counts, and equal x values do not count. For example, x = 0, 5, 3
// returns true at the third vertex. The relative point list is checked last.
bool CSurfaceData::PolylineRunsBackwards() const {
    double enteredX = -HUGE_VAL, relativeX = -HUGE_VAL;
    for (const CPlineSurfInfo& v : SurfaceInfo) {
        if (v.OriginPoint.x < enteredX || v.Point.x < relativeX) return true;
        enteredX = v.OriginPoint.x;
        relativeX = v.Point.x;
    }
    return RunsBackwardsInX(SurfacePoint);
}

// Runs the same Z-shape correction as the imports on the entered points, but copies back only x; y
// and the relative points are left as they are. Returns whether any vertex moved.
bool CSurfaceData::StraightenVertices() {
    std::vector<CPntStr> entered;
    entered.reserve(SurfaceInfo.size());
    for (const CPlineSurfInfo& v : SurfaceInfo) entered.push_back(v.OriginPoint);
    MessageList unsaid;  // the paste's line names a paste; the caller says what it did
    CorrectZShape(entered, kImportStep, kZShapeWarning, unsaid);
    bool moved = false;
    for (size_t k = 0; k < entered.size(); ++k) {
        // The comparison happens before the assignment, so "moved" records whether this vertex's x
        // actually differed.
        moved = moved || SurfaceInfo[k].OriginPoint.x != entered[k].x;
        SurfaceInfo[k].OriginPoint.x = entered[k].x;
    }
    return moved;
}

// Editing the centre of an arc through either coordinate turns it into a full circle. A missing
// circle becomes a full circle only when both coordinates were edited. Every other state and case
// is returned unchanged: editing only x with no circle still yields CIRCLE_NONE.
GivenCircleState CSurfaceData::CircleAfterCentreEdit(GivenCircleState state, bool xChanged, bool yChanged) {
    if (state == CIRCLE_ARC && (xChanged || yChanged)) return CIRCLE_FULL;
    if (state == CIRCLE_NONE && xChanged && yChanged) return CIRCLE_FULL;
    return state;
}

// ---- data.xml -------------------------------------------------------------------------------

void CSurfaceData::ReadWriteXml(ptree& tree, bool bLoad) {
    // Each helper joins kRoot to its path and passes the load flag on. The last argument of scalar
    // is the value a load uses when the attribute is missing.
    auto scalar = [&](const char* path, auto& member, auto def) { XmlScalar(tree, bLoad, kRoot + path, member, def); };
    auto point = [&](const char* path, CPntStr& member) { XmlPoint(tree, bLoad, kRoot + path, member, kReadPoint); };
    auto points = [&](const char* path, std::vector<CPntStr>& member) { XmlPoints(tree, bLoad, kRoot + path, member); };

    // The circle kind is read or written as a code from the kGivenCircleStates table, with
    // CIRCLE_NONE as the default on load.
    XmlCode(tree, bLoad, kRoot + "Circledata.<xmlattr>.data", CircleData, CIRCLE_NONE, kGivenCircleStates);
    scalar("Circledata.<xmlattr>.radius", Radius, kReadRadius);
    scalar("Circledata.<xmlattr>.bCalArc", bCalArc, false);
    point("Circledata.CentreOriginPoint", CentreOriginPoint);
    point("Circledata.StartOriginPoint", StartOriginPoint);
    point("Circledata.EndOriginPoint", EndOriginPoint);
    point("Circledata.CentrePoint", CentrePoint);
    point("Circledata.StartPoint", StartPoint);
    point("Circledata.EndPoint", EndPoint);

    scalar("ScanCentreRange.<xmlattr>.data", ScanCentreData, false);
    scalar("ScanCentreRange.<xmlattr>.numX", numX, kReadNum);
    scalar("ScanCentreRange.<xmlattr>.numY", numY, kReadNum);
    scalar("ScanCentreRange.<xmlattr>.radiusStep", RadiusStep, kReadStep);
    point("ScanCentreRange.LBOriginPoint", LBOriginPoint);
    point("ScanCentreRange.RTOriginPoint", RTOriginPoint);
    point("ScanCentreRange.LBPoint", LBPoint);
    point("ScanCentreRange.RTPoint", RTPoint);

    scalar("CircleOut.<xmlattr>.radiusStep", CircleOutRadiusStep, kReadStep);
    scalar("CircleOut.CircleOutRight.<xmlattr>.nCircleOutRight", nCircleOutRight, 0);
    scalar("CircleOut.CircleOutRight.<xmlattr>.rightStep", CircleOutRightStep, kReadStep);
    point("CircleOut.CircleOutRight.OriginPoint1", RightOriginPoint1);
    point("CircleOut.CircleOutRight.OriginPoint2", RightOriginPoint2);
    point("CircleOut.CircleOutRight.Point1", RightPoint1);
    point("CircleOut.CircleOutRight.Point2", RightPoint2);
    // Emptied before reading, so these lists end up holding only what is read from the file.
    if (bLoad) {
        RightSet.clear();
        RightDivisionSet.clear();
    }
    points("CircleOut.CircleOutRight.RightSet", RightSet);
    points("CircleOut.CircleOutRight.RightDivisionSet", RightDivisionSet);

    scalar("CircleOut.CircleOutLeft.<xmlattr>.nCircleOutLeft", nCircleOutLeft, 0);
    scalar("CircleOut.CircleOutLeft.<xmlattr>.LeftStep", CircleOutLeftStep, kReadStep);
    point("CircleOut.CircleOutLeft.OriginPoint1", LeftOriginPoint1);
    point("CircleOut.CircleOutLeft.OriginPoint2", LeftOriginPoint2);
    point("CircleOut.CircleOutLeft.Point1", LeftPoint1);
    point("CircleOut.CircleOutLeft.Point2", LeftPoint2);
    if (bLoad) {
        LeftSet.clear();
        LeftDivisionSet.clear();
    }
    points("CircleOut.CircleOutLeft.LeftSet", LeftSet);
    points("CircleOut.CircleOutLeft.LeftDivisionSet", LeftDivisionSet);

    scalar("AutoCircle.<xmlattr>.circleStep", AutoCircleStep, kReadStep);
    scalar("AutoCircle.<xmlattr>.radiusStep", AutoCircleRadiusStep, kReadStep);
    points("AutoCircle.DivisionSet", AutoDivisionSet);

    // Each vertex record is one "Point" entry: the id, c, fi and bCustom, then the entered and the
    // relative point as separate id, x and y attributes. On load, missing ids read as 1 and
    // missing numbers as 0.0.
    const std::string infoPath = kRoot + "PlineSurface.SurfaceInfo";
    if (!bLoad) {
        ptree& list = XmlPutList(tree, infoPath, SurfaceInfo.size());
        for (const CPlineSurfInfo& r : SurfaceInfo) {
            ptree& e = XmlAppendEntry(list, "Point");
            XmlPutInt(e, "<xmlattr>.id", r.id);
            XmlPutDouble(e, "<xmlattr>.c", r.c);
            XmlPutDouble(e, "<xmlattr>.fi", r.fi);
            XmlPutBool(e, "<xmlattr>.bCustom", r.bCustom);
            XmlPutInt(e, "<xmlattr>.iOrigin", r.OriginPoint.id);
            XmlPutDouble(e, "<xmlattr>.xOrigin", r.OriginPoint.x);
            XmlPutDouble(e, "<xmlattr>.yOrigin", r.OriginPoint.y);
            XmlPutInt(e, "<xmlattr>.i", r.Point.id);
            XmlPutDouble(e, "<xmlattr>.x", r.Point.x);
            XmlPutDouble(e, "<xmlattr>.y", r.Point.y);
        }
    } else {
        // Both lists start empty on load. SurfacePoint is read after the records, at the end, in
        // both directions.
        SurfaceInfo.clear();
        SurfacePoint.clear();
        XmlForEachEntry(tree, infoPath, "Point", [&](const ptree& e) {
            CPlineSurfInfo r;
            r.id = XmlGetInt(e, "<xmlattr>.id", kReadEntryId);
            r.c = XmlGetDouble(e, "<xmlattr>.c", 0.0);
            r.fi = XmlGetDouble(e, "<xmlattr>.fi", 0.0);
            r.bCustom = XmlGetBool(e, "<xmlattr>.bCustom", false);
            r.OriginPoint = Point(XmlGetInt(e, "<xmlattr>.iOrigin", kReadEntryId),
                                  XmlGetDouble(e, "<xmlattr>.xOrigin", 0.0),
                                  XmlGetDouble(e, "<xmlattr>.yOrigin", 0.0));
            r.Point = Point(XmlGetInt(e, "<xmlattr>.i", kReadEntryId), XmlGetDouble(e, "<xmlattr>.x", 0.0),
                            XmlGetDouble(e, "<xmlattr>.y", 0.0));
            SurfaceInfo.push_back(r);
        });
    }
    points("PlineSurface.SurfacePoint", SurfacePoint);
}

// ---- undo record ----------------------------------------------------------------------------

void CSurfaceData::StoreSnapshot(CArchiveFile& file, uint64_t position) const {
    // The write order is the record format. LoadSnapshot reads the fields in exactly this
    // sequence, so any field added or moved must be changed in both places.
    StoreSnapshotRecord(file, position, [&](CArchive& ar) {
        // The enum and int fields are written as int32_t so their width in the record is fixed.
        ar << int32_t(CircleData);
        StorePoint(ar, CentreOriginPoint);
        StorePoint(ar, CentrePoint);
        ar << Radius << bCalArc;
        // The order is the start's entered point, the start's relative point, the end's entered
        // point, then the end's relative point.
        for (const CPntStr* p : {&StartOriginPoint, &StartPoint, &EndOriginPoint, &EndPoint}) StorePoint(ar, *p);
        ar << ScanCentreData << int32_t(numX) << int32_t(numY) << RadiusStep;
        for (const CPntStr* p : {&LBOriginPoint, &RTOriginPoint, &LBPoint, &RTPoint}) StorePoint(ar, *p);
        ar << int32_t(nCircleOutRight) << CircleOutRightStep << int32_t(nCircleOutLeft) << CircleOutLeftStep
           << CircleOutRadiusStep;
        for (const CPntStr* p : {&RightOriginPoint1, &RightOriginPoint2, &RightPoint1, &RightPoint2,
                                 &LeftOriginPoint1, &LeftOriginPoint2, &LeftPoint1, &LeftPoint2})
            StorePoint(ar, *p);
        for (const auto* l : {&RightSet, &RightDivisionSet, &LeftSet, &LeftDivisionSet}) StorePoints(ar, *l);
        ar << AutoCircleStep << AutoCircleRadiusStep;
        StorePoints(ar, AutoDivisionSet);
        StoreVector(ar, SurfaceInfo, StoreRecord);
        StorePoints(ar, SurfacePoint);
    });
}

// All or nothing: the record is read into a copy, which replaces the members only once the whole
// record has been read.
void CSurfaceData::LoadSnapshot(CArchiveFile& file, uint64_t position) {
    // Reads into a copy, so a record that fails partway leaves this object untouched. Only the
    // move after the read replaces the members.
    CSurfaceData s(*this);
    LoadSnapshotRecord(file, position, [&](CArchive& ar) {
        s.CircleData = static_cast<GivenCircleState>(ar.ReadInt32());
        LoadPoint(ar, s.CentreOriginPoint);
        LoadPoint(ar, s.CentrePoint);
        ar >> s.Radius >> s.bCalArc;
        for (CPntStr* p : {&s.StartOriginPoint, &s.StartPoint, &s.EndOriginPoint, &s.EndPoint}) LoadPoint(ar, *p);
        s.ScanCentreData = ar.ReadBool();
        s.numX = ar.ReadInt32();
        s.numY = ar.ReadInt32();
        ar >> s.RadiusStep;
        for (CPntStr* p : {&s.LBOriginPoint, &s.RTOriginPoint, &s.LBPoint, &s.RTPoint}) LoadPoint(ar, *p);
        s.nCircleOutRight = ar.ReadInt32();
        ar >> s.CircleOutRightStep;
        s.nCircleOutLeft = ar.ReadInt32();
        ar >> s.CircleOutLeftStep >> s.CircleOutRadiusStep;
        for (CPntStr* p : {&s.RightOriginPoint1, &s.RightOriginPoint2, &s.RightPoint1, &s.RightPoint2,
                           &s.LeftOriginPoint1, &s.LeftOriginPoint2, &s.LeftPoint1, &s.LeftPoint2})
            LoadPoint(ar, *p);
        for (auto* l : {&s.RightSet, &s.RightDivisionSet, &s.LeftSet, &s.LeftDivisionSet}) LoadPoints(ar, *l);
        ar >> s.AutoCircleStep >> s.AutoCircleRadiusStep;
        LoadPoints(ar, s.AutoDivisionSet);
        LoadVector(ar, s.SurfaceInfo, LoadRecord);
        LoadPoints(ar, s.SurfacePoint);
    });
    *this = std::move(s);
}

// ---- imports --------------------------------------------------------------------------------

bool CSurfaceData::ImportArchive(CArchive& ar, MessageList& msgs) {
    // A storing archive imports nothing and reports false.
    if (!ar.IsLoading()) return false;
    // All five parts are read before anything changes: a stream cut inside the section, or a
    // coordinate that is not valid in any part, leaves the slip-surface input as it was. No
    // reserve by the stream's count: a corrupt count must end at the stream's end, not in one
    // huge allocation.
    std::vector<CPntStr> pline;  // polyline slip surface; a count below 2 carries no points
    // The count 0 or 1 reads no points, so the next int32 in the stream is taken as the circle
    // kind.
    const int32_t n = ar.ReadInt32();
    if (n >= 2)
        for (int32_t k = 0; k < n; ++k) pline.push_back(ReadPoint(ar, k));

    struct Circle {
        int32_t kind = 0;
        CPntStr centre, start, end;
        double r = 0.0;
    } circle;
    circle.kind = ar.ReadInt32();
    // The kind says how much follows: past an unknown one the rest of the stream cannot be read.
    if (!IsGivenCircleState(circle.kind)) throw CArchiveException("archive: unknown given-circle kind");
    // A given circle brings the centre, radius, start and end, in that order. The three points
    // carry ids 0, 1 and 2.
    if (circle.kind != CIRCLE_NONE) {
        circle.centre = ReadPoint(ar, 0);
        circle.r = ar.ReadDouble();
        circle.start = ReadPoint(ar, 1);
        circle.end = ReadPoint(ar, 2);
    }

    // The grid and the two ranges: a flag and, when it is not 0, two corners or ends.
    struct TwoPoints {
        int32_t flag = 0;
        CPntStr a, b;
    };
    // Reads one flag. Only a non-zero flag is followed by two points, which get ids 0 and 1.
    auto twoPoints = [&ar] {
        TwoPoints t;
        t.flag = ar.ReadInt32();
        if (t.flag != 0) {
            t.a = ReadPoint(ar, 0);
            t.b = ReadPoint(ar, 1);
        }
        return t;
    };
    // The stream holds the centre grid first, then the left range, then the right range.
    const TwoPoints grid = twoPoints();
    const TwoPoints left = twoPoints();
    const TwoPoints right = twoPoints();

    // Gathers every point read (the polyline, the circle's three, each present range's two) for a
    // single coordinate check. The radius is checked separately as a size.
    std::vector<CPntStr> points = pline;
    std::vector<double> sizes;
    if (circle.kind != CIRCLE_NONE) {
        points.insert(points.end(), {circle.centre, circle.start, circle.end});
        sizes.push_back(circle.r);
    }
    for (const TwoPoints* t : {&grid, &left, &right})
        if (t->flag != 0) points.insert(points.end(), {t->a, t->b});
    // Any check that fails returns false before a member is assigned, so the whole slip-surface
    // input stays as it was.
    if (!CheckImportCoordinates(points, msgs) || !CheckImportCoordinates(sizes, msgs) ||
        !CheckImportLinePoints(pline.size(), L"指定的滑面线段", msgs))
        return false;

    // Each part present is applied on its own. The result is true when at least one part was
    // taken.
    bool imported = false;
    if (!pline.empty()) {
        SurfaceInfo = ImportedVertices(std::move(pline), [](int k) { return k; }, msgs);
        // The relative list is emptied; it is rebuilt from the new records by ToRelative.
        SurfacePoint.clear();
        imported = true;
    }
    if (circle.kind != CIRCLE_NONE) {
        CircleData = static_cast<GivenCircleState>(circle.kind);
        CentreOriginPoint = circle.centre;
        Radius = circle.r;
        StartOriginPoint = circle.start;
        EndOriginPoint = circle.end;
        bCalArc = false;
        msgs.push_back(L">>导入指定圆弧");
        // The radius is clamped after it is taken, with its own message if the limit applies.
        ClampAtLimit(Radius, SectionLimits::kGivenRadius, L"导入的圆弧半径", msgs);
        imported = true;
    }
    if (grid.flag != 0) {
        ScanCentreData = true;
        LBOriginPoint = grid.a;
        RTOriginPoint = grid.b;
        msgs.push_back(L">>导入圆心搜索范围");
        imported = true;
    }
    // The range's flag is copied exactly as read, not set to 1 as the paste import does.
    auto range = [&](const TwoPoints& t, int& flag, CPntStr& p1, CPntStr& p2, const wchar_t* line) {
        if (t.flag == 0) return;
        flag = t.flag;
        p1 = t.a;
        p2 = t.b;
        msgs.push_back(line);
        imported = true;
    };
    range(left, nCircleOutLeft, LeftOriginPoint1, LeftOriginPoint2, L">>导入圆弧左侧出入口");
    range(right, nCircleOutRight, RightOriginPoint1, RightOriginPoint2, L">>导入圆弧右侧出入口");
    return imported;
}

// Returns false for any other paste type and for too few points, leaving the members untouched.
// Only the entry-exit paste reads a second polyline: the first polyline gives the left range, the
// last the right.
bool CSurfaceData::ImportPolyline(int type, const std::vector<std::vector<CPntStr>>& polylines, MessageList& msgs) {
    if (type != CAD_PASTE_PLINE && type != CAD_PASTE_CENTRE && type != CAD_PASTE_CIRCLEOUT && type != CAD_PASTE_ARC)
        return false;
    // The paste delivers at least two points per polyline; anything less describes nothing.
    const size_t needed = type == CAD_PASTE_CIRCLEOUT ? 2 : 1;
    if (polylines.size() < needed || polylines.front().size() < 2) return false;
    if (type == CAD_PASTE_CIRCLEOUT && polylines.back().size() < 2) return false;
    const std::vector<CPntStr>& first = polylines.front();

    switch (type) {
    case CAD_PASTE_PLINE:
        // Every record gets id 0 here, unlike the archive import, which numbers them by position.
        SurfaceInfo = ImportedVertices(first, [](int) { return 0; }, msgs);
        SurfacePoint.clear();
        break;
    case CAD_PASTE_CENTRE:
        ScanCentreData = true;
        LBOriginPoint = first.front();
        // The corners are the polyline's first and last points, taken in that order without
        // sorting.
        RTOriginPoint = first.back();
        msgs.push_back(L">>导入圆心搜索范围");
        break;
    case CAD_PASTE_CIRCLEOUT:
        nCircleOutLeft = 1;
        LeftOriginPoint1 = first.front();
        LeftOriginPoint2 = first.back();
        nCircleOutRight = 1;
        RightOriginPoint1 = polylines.back().front();
        RightOriginPoint2 = polylines.back().back();
        msgs.push_back(L">>导入圆弧剪出入口");
        break;
    // The centre is the first point and the radius is the x of the last point. The state becomes a
    // full circle, never an arc.
    default:  // CAD_PASTE_ARC
        CircleData = CIRCLE_FULL;
        CentreOriginPoint = first.front();
        Radius = first.back().x;
        bCalArc = false;
        msgs.push_back(L">>导入指定圆弧");
        ClampAtLimit(Radius, SectionLimits::kGivenRadius, L"导入的圆弧半径", msgs);
        break;
    }
    return true;
}

// ---- relative coordinates -------------------------------------------------------------------

void CSurfaceData::SetPolyline(const std::vector<CPntStr>& points, const CPntStr& origin) {
    // The points given are relative; each entered point is the relative point plus the origin,
    // with the index as id. For example, (2, 3) with origin (100, 50) is entered as (102, 53).
    SurfacePoint.clear();
    SurfaceInfo.clear();
    for (size_t j = 0; j < points.size(); ++j) {
        const int id = static_cast<int>(j);
        CPntStr point(points[j].x, points[j].y);
        point.id = id;
        SurfacePoint.push_back(point);
        CPlineSurfInfo vertex;
        vertex.id = id;
        vertex.OriginPoint = CPntStr(point.x + origin.x, point.y + origin.y);
        vertex.OriginPoint.id = id;
        vertex.Point = point;
        vertex.bCustom = false;
        vertex.c = kNewVertexCohesion;
        vertex.fi = kNewVertexFriction;
        SurfaceInfo.push_back(vertex);
    }
}

// For a non-circular surface, every record's relative point is recomputed from its entered point,
// and SurfacePoint is rebuilt in the same order. For a circular surface, only the points of the
// chosen search method are converted; the others keep their previous relative values.
void CSurfaceData::ToRelative(int surfaceType, int getSurface, double ox, double oy) {
    const CPntStr origin(ox, oy);
    auto rel = [&](CPntStr& out, const CPntStr& entered) { out = RelativePoint(entered, origin); };

    if (surfaceType != SURFACE_CIRCULAR) {
        SurfacePoint.clear();
        for (CPlineSurfInfo& r : SurfaceInfo) {
            rel(r.Point, r.OriginPoint);
            SurfacePoint.push_back(r.Point);
        }
        return;
    }
    switch (getSurface) {
    case SEARCH_GIVEN_CIRCLE:
        // An arc converts its centre, start and end; a full circle only its centre. With no given
        // circle nothing changes.
        if (CircleData == CIRCLE_ARC) {
            rel(CentrePoint, CentreOriginPoint);
            rel(StartPoint, StartOriginPoint);
            rel(EndPoint, EndOriginPoint);
        } else if (CircleData == CIRCLE_FULL) {
            rel(CentrePoint, CentreOriginPoint);
        }
        break;
    case SEARCH_CENTRE_GRID:
        if (ScanCentreData) {
            rel(LBPoint, LBOriginPoint);
            rel(RTPoint, RTOriginPoint);
        }
        break;
    case SEARCH_ENTRY_EXIT:
        // Each side is converted only when its flag is non-zero, so a side that is not set keeps
        // its earlier relative points.
        if (nCircleOutRight != 0) {
            rel(RightPoint1, RightOriginPoint1);
            rel(RightPoint2, RightOriginPoint2);
        }
        if (nCircleOutLeft != 0) {
            rel(LeftPoint1, LeftOriginPoint1);
            rel(LeftPoint2, LeftOriginPoint2);
        }
        break;
    default:
        break;
    }
}
