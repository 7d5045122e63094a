// The in-memory host's drawing as a DXF file, so that a person or another CAD program can look at
// what the plug-in drew.
#include <cmath>
#include <variant>

#include "cadplugin/CMemoryHost.h"
#include "exchange/DxfWriter.h"

namespace harvil {

namespace {

// Drops z: the DXF records are built from plan positions only.
CadPoint At(const HostPoint& p) { return {p.x, p.y}; }

// The point at `angle` radians anticlockwise from the +x axis; centre (1, 0), radius 2, angle π/2
// gives (1, 2).
CadPoint OnCircle(const HostPoint& centre, double radius, double angle) {
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

}  // namespace

std::string CMemoryHost::ModelSpaceDxf(DocumentId doc) const {
    const Document* d = FindOrCurrent(doc);
    // With no such drawing and none current, an empty DXF is written, not a failure.
    if (!d) return WriteDxf({});
    std::vector<DxfLayer> layers;
    // The sign of the colour index is dropped, so only its absolute value is written.
    for (const HostLayer& l : d->layers) layers.push_back({l.name, std::abs(l.colorIndex)});
    DxfEntities out;
    for (const auto& [id, e] : d->entities) {
        CadEntity record;
        switch (e.cls) {
        case EntityClass::LwPolyline:
        case EntityClass::Polyline2d:
        case EntityClass::Polyline3d:
        case EntityClass::Line: {
            CadPolyline p;
            for (const HostPoint& v : e.points) p.points.push_back(At(v));
            // A closed path repeats its first point, so a closed square of 4 vertices is written
            // as 5 points ending where it began.
            if (e.closed && !e.points.empty()) p.points.push_back(At(e.points.front()));
            p.line = e.cls == EntityClass::Line;
            record = p;
            break;
        }
        case EntityClass::Spline: {
            CadSpline s;
            // The dense curve points are passed on as the spline's fit points.
            for (const HostPoint& v : e.points) s.fitPoints.push_back(At(v));
            record = s;
            break;
        }
        case EntityClass::Circle:
        case EntityClass::Arc: {
            CadArc a;
            a.centre = At(e.centre);
            a.radius = e.radius;
            a.circle = e.cls == EntityClass::Circle;
            a.startAngle = e.startAngle;
            a.endAngle = e.endAngle;
            // The end points are derived from the angles; for a circle they are written but carry
            // no ends.
            a.start = OnCircle(e.centre, e.radius, e.startAngle);
            a.end = OnCircle(e.centre, e.radius, e.endAngle);
            record = a;
            break;
        }
        // A text with no position is placed at the origin.
        case EntityClass::Text: record = CadText{At(e.points.empty() ? HostPoint{} : e.points.front()), e.text}; break;
        // Unread entities are skipped, not written.
        case EntityClass::Other: continue;
        }
        out.push_back({e.layer, std::move(record)});
    }
    return WriteDxf(out, layers);
}

}  // namespace harvil
