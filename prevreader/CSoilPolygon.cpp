/*
 * Reads the old region point table and the regions, then turns each region's point keys into
 * copied points, and writes both out as XML lists. Keys are turned into points only after every
 * region has been read, so a region may name any key in the table. WriteXml writes the keys and
 * ids, not the copied points.
 */
#include "prevreader/CSoilPolygon.h"

#include <algorithm>
#include <string>

#include "prevreader/XmlOut.h"

namespace pxfio {

namespace {

// Ids written to one "PointId" or "InnerPolygonId" element, as the program writes them.
constexpr size_t kIdsPerXmlElement = 30;

// Appends to `ids` rather than replacing its contents. The loop stops at the first id that fails
// to read and keeps the ids read before it.
void ReadIds(PrevText& in, std::vector<int>& ids) {
    const uint32_t n = in.Count();
    for (uint32_t k = 0; k < n && in.Good(); ++k) {
        int id = 0;
        in.Read(id);
        if (in.Good()) ids.push_back(id);
    }
}

// The ids as elements named `name` under `parent`, kIdsPerXmlElement to an element, separated by
// single spaces.
void PutIdGroups(ptree& parent, const char* name, const std::vector<int>& ids) {
    // Example: 65 ids give three elements, holding ids 0–29, 30–59 and 60–64. An empty list writes
    // no element.
    for (size_t first = 0; first < ids.size(); first += kIdsPerXmlElement) {
        std::string text;
        const size_t last = std::min(ids.size(), first + kIdsPerXmlElement);
        for (size_t i = first; i < last; ++i) {
            if (i > first) text += ' ';
            text += std::to_string(ids[i]);
        }
        XmlAppendEntry(parent, name).data() = text;
    }
}

}  // namespace

bool CSoilPolygon::ReadPrevText(PrevText& in) {
    if (!in.Header("SoilPolygonPnt:")) return false;
    const uint32_t points = in.Count();
    for (uint32_t k = 0; k < points && in.Good(); ++k) {
        int key = 0;
        CWorkPntStr wp;
        in.Read(key);
        in.Read(wp.id);
        in.Read(wp.point);
        // A point is stored only when its key, id and point all read, so a point cut off at the
        // end of the text is dropped rather than stored half-filled.
        if (in.Good()) m_points.insert_or_assign(key, wp);
    }

    if (!in.Header("SoilPolygon:")) return false;
    const uint32_t regions = in.Count();
    for (uint32_t k = 0; k < regions && in.Good(); ++k) {
        CPolygonInfo r;
        in.Read(r.id);
        in.Read(r.idSoil);
        ReadIds(in, r.PointId);
        ReadIds(in, r.InnerPolygonId);
        if (in.Good()) m_polygons.push_back(std::move(r));
    }

    // This runs after the region loop, whether or not that loop stopped on a failed read. Each
    // region's `points` is appended to, in PointId order.
    for (CPolygonInfo& r : m_polygons) {
        for (int key : r.PointId) {
            const auto it = m_points.find(key);
            // One missing key fails the whole read. Regions resolved before it keep the points
            // they were given.
            if (it == m_points.end()) return false;
            r.points.push_back(it->second.point);
        }
    }
    return true;
}

void CSoilPolygon::WriteXml(ptree& tree) const {
    ptree& pointList = XmlPutList(tree, "Korvane.SoilPolygonPnt", m_points.size());
    for (const auto& [key, wp] : m_points) {
        ptree& e = XmlAppendEntry(pointList, "Point");
        XmlPutInt(e, "<xmlattr>.key", key);
        XmlPutInt(e, "<xmlattr>.id", wp.id);
        XmlPutInt(e, "<xmlattr>.i", wp.point.id);
        XmlPutDouble(e, "<xmlattr>.x", wp.point.x);
        XmlPutDouble(e, "<xmlattr>.y", wp.point.y);
    }
    ptree& regionList = XmlPutList(tree, "Korvane.SoilPolygons", m_polygons.size());
    for (const CPolygonInfo& r : m_polygons) {
        ptree& e = XmlAppendEntry(regionList, "SoilPolygon");
        XmlPutInt(e, "<xmlattr>.id", r.id);
        XmlPutInt(e, "<xmlattr>.idSoil", r.idSoil);
        // num and numInner are the sizes of the two id lists, which follow as grouped elements.
        XmlPutInt(e, "<xmlattr>.num", static_cast<int>(r.PointId.size()));
        XmlPutInt(e, "<xmlattr>.numInner", static_cast<int>(r.InnerPolygonId.size()));
        PutIdGroups(e, "PointId", r.PointId);
        PutIdGroups(e, "InnerPolygonId", r.InnerPolygonId);
    }
}

}  // namespace pxfio
