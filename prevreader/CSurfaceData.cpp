/*
 * Reads the old slip-surface block as one fixed run of unlabelled values followed by counted
 * lists, and writes the same fields grouped by search method. The text has no labels to find a
 * place by, so the order of the Read calls below is the format: moving or dropping one call shifts
 * every later value into the wrong field. Only the header is checked. After a value fails to read,
 * that field and every later one keep what they held, and the method still returns true.
 */
#include "prevreader/CSurfaceData.h"

#include <string>

#include "prevreader/XmlOut.h"

namespace pxfio {

namespace {
// kRoot is a std::string ending in a dot, so `kRoot + path` in the lambdas builds a string and
// each path below joins it directly.
const std::string kRoot = "Korvane.Surface.";
}  // namespace

bool CSurfaceData::ReadPrevText(PrevText& in) {
    if (!in.Header("Surface:")) return false;
    in.Read(CircleData);
    in.Read(Radius);
    in.Read(bCalArc);
    // The braced list of pointers fixes the read order. Each point takes three tokens (id, x, y),
    // so these six points take 18 values.
    for (CPntStr* p : {&CentreOriginPoint, &StartOriginPoint, &EndOriginPoint, &CentrePoint, &StartPoint, &EndPoint})
        in.Read(*p);

    in.Read(ScanCentreData);
    in.Read(numX);
    in.Read(numY);
    in.Read(RadiusStep);
    for (CPntStr* p : {&LBOriginPoint, &RTOriginPoint, &LBPoint, &RTPoint}) in.Read(*p);

    in.Read(nCircleOutRight);
    in.Read(CircleOutRightStep);
    in.Read(nCircleOutLeft);
    in.Read(CircleOutLeftStep);
    in.Read(CircleOutRadiusStep);
    for (CPntStr* p : {&RightOriginPoint1, &RightOriginPoint2, &LeftOriginPoint1, &LeftOriginPoint2, &RightPoint1,
                       &RightPoint2, &LeftPoint1, &LeftPoint2})
        in.Read(*p);

    // These lists use unsigned counts, so a "-1" count reads as 4294967295. When the stream's
    // length is known, Bounded then rejects it and the text fails.
    for (std::vector<CPntStr>* set : {&RightSet, &RightDivisionSet, &LeftSet, &LeftDivisionSet})
        in.AppendPointsUnsigned(*set);
    in.Read(AutoCircleStep);
    in.Read(AutoCircleRadiusStep);
    in.AppendPointsUnsigned(AutoDivisionSet);

    // In the text a vertex is id, c, fi, bCustom and then its two points, which is not the order
    // of the members in CPlineSurfInfo.
    const uint32_t vertices = in.UnsignedCount();
    for (uint32_t k = 0; k < vertices && in.Good(); ++k) {
        CPlineSurfInfo v;
        in.Read(v.id);
        in.Read(v.c);
        in.Read(v.fi);
        in.Read(v.bCustom);
        in.Read(v.OriginPoint);
        in.Read(v.Point);
        if (in.Good()) SurfaceInfo.push_back(v);
    }
    // Read even after the vertex loop stopped on a failure. On a failed stream the count reads as
    // zero, so nothing is appended.
    in.AppendPointsUnsigned(SurfacePoint);
    return true;
}

void CSurfaceData::WriteXml(ptree& tree) const {
    // Each lambda only prefixes kRoot and forwards to one writer, so the paths below are relative
    // to the surface element.
    auto code = [&](const char* path, uint32_t v) { PutCode(tree, kRoot + path, v); };
    auto integer = [&](const char* path, int v) { XmlPutInt(tree, kRoot + path, v); };
    auto number = [&](const char* path, double v) { XmlPutDouble(tree, kRoot + path, v); };
    auto flag = [&](const char* path, bool v) { XmlPutBool(tree, kRoot + path, v); };
    auto point = [&](const char* path, const CPntStr& p) { PutPoint(tree, kRoot + path, p); };
    auto points = [&](const char* path, const std::vector<CPntStr>& v) { PutPoints(tree, kRoot + path, v); };

    code("Circledata.<xmlattr>.data", CircleData);
    number("Circledata.<xmlattr>.radius", Radius);
    flag("Circledata.<xmlattr>.bCalArc", bCalArc);
    point("Circledata.CentreOriginPoint", CentreOriginPoint);
    point("Circledata.StartOriginPoint", StartOriginPoint);
    point("Circledata.EndOriginPoint", EndOriginPoint);
    point("Circledata.CentrePoint", CentrePoint);
    point("Circledata.StartPoint", StartPoint);
    point("Circledata.EndPoint", EndPoint);

    // ScanCentreData is a bool and goes through the flag writer, while CircleData is an unsigned
    // code. The two "data" attributes therefore differ in kind.
    flag("ScanCentreRange.<xmlattr>.data", ScanCentreData);
    integer("ScanCentreRange.<xmlattr>.numX", numX);
    integer("ScanCentreRange.<xmlattr>.numY", numY);
    number("ScanCentreRange.<xmlattr>.radiusStep", RadiusStep);
    point("ScanCentreRange.LBOriginPoint", LBOriginPoint);
    point("ScanCentreRange.RTOriginPoint", RTOriginPoint);
    point("ScanCentreRange.LBPoint", LBPoint);
    point("ScanCentreRange.RTPoint", RTPoint);

    // The shared radiusStep is written on CircleOut itself, before the right and left children,
    // although the text holds it after both ranges' counts and steps.
    number("CircleOut.<xmlattr>.radiusStep", CircleOutRadiusStep);
    code("CircleOut.CircleOutRight.<xmlattr>.nCircleOutRight", nCircleOutRight);
    number("CircleOut.CircleOutRight.<xmlattr>.rightStep", CircleOutRightStep);
    point("CircleOut.CircleOutRight.OriginPoint1", RightOriginPoint1);
    point("CircleOut.CircleOutRight.OriginPoint2", RightOriginPoint2);
    point("CircleOut.CircleOutRight.Point1", RightPoint1);
    point("CircleOut.CircleOutRight.Point2", RightPoint2);
    points("CircleOut.CircleOutRight.RightSet", RightSet);
    points("CircleOut.CircleOutRight.RightDivisionSet", RightDivisionSet);

    code("CircleOut.CircleOutLeft.<xmlattr>.nCircleOutLeft", nCircleOutLeft);
    number("CircleOut.CircleOutLeft.<xmlattr>.LeftStep", CircleOutLeftStep);
    point("CircleOut.CircleOutLeft.OriginPoint1", LeftOriginPoint1);
    point("CircleOut.CircleOutLeft.OriginPoint2", LeftOriginPoint2);
    point("CircleOut.CircleOutLeft.Point1", LeftPoint1);
    point("CircleOut.CircleOutLeft.Point2", LeftPoint2);
    points("CircleOut.CircleOutLeft.LeftSet", LeftSet);
    points("CircleOut.CircleOutLeft.LeftDivisionSet", LeftDivisionSet);

    number("AutoCircle.<xmlattr>.circleStep", AutoCircleStep);
    number("AutoCircle.<xmlattr>.radiusStep", AutoCircleRadiusStep);
    points("AutoCircle.DivisionSet", AutoDivisionSet);

    // Each vertex becomes one Point element with both points flattened into attributes: the origin
    // point as iOrigin, xOrigin and yOrigin, the point as i, x and y.
    ptree& list = XmlPutList(tree, kRoot + "PlineSurface.SurfaceInfo", SurfaceInfo.size());
    for (const CPlineSurfInfo& v : SurfaceInfo) {
        ptree& e = XmlAppendEntry(list, "Point");
        XmlPutInt(e, "<xmlattr>.id", v.id);
        XmlPutDouble(e, "<xmlattr>.c", v.c);
        XmlPutDouble(e, "<xmlattr>.fi", v.fi);
        XmlPutBool(e, "<xmlattr>.bCustom", v.bCustom);
        XmlPutInt(e, "<xmlattr>.iOrigin", v.OriginPoint.id);
        XmlPutDouble(e, "<xmlattr>.xOrigin", v.OriginPoint.x);
        XmlPutDouble(e, "<xmlattr>.yOrigin", v.OriginPoint.y);
        XmlPutInt(e, "<xmlattr>.i", v.Point.id);
        XmlPutDouble(e, "<xmlattr>.x", v.Point.x);
        XmlPutDouble(e, "<xmlattr>.y", v.Point.y);
    }
    points("PlineSurface.SurfacePoint", SurfacePoint);
}

}  // namespace pxfio
