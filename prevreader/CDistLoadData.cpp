/*
 * Reads the "DistLoad:" section and writes it under "Korvane.DistLoad". It handles two key-ordered
 * load tables (entered and relative) and two arrow lists. Mid arrows have no load values; side
 * arrows carry load1 and load2. The same withLoads flag has to be passed to ReadArrows and
 * PutArrows for each list.
 */
#include "prevreader/CDistLoadData.h"

#include <string>

#include "prevreader/XmlOut.h"

namespace pxfio {

namespace {

// Reads a count and then that many records, ending at the first failure. A record is kept only if
// it read completely, and a repeated key replaces the earlier load.
void ReadLoads(PrevText& in, std::map<int, CDistLoadInfo>& loads) {
    const uint32_t n = in.Count();
    for (uint32_t k = 0; k < n && in.Good(); ++k) {
        int key = 0;
        CDistLoadInfo d;
        in.Read(key);
        in.Read(d.i);
        in.Read(d.data);
        // In the text both points come before the two loads, while the XML writes each point next
        // to its load.
        for (double* v : {&d.x1, &d.y1, &d.x2, &d.y2, &d.load1, &d.load2, &d.angle}) in.Read(*v);
        in.Read(d.color);
        if (in.Good()) loads.insert_or_assign(key, d);
    }
}

// withLoads decides whether each record holds load1 and load2. With false, those fields keep the
// values a fresh CLoadArrow gives them.
void ReadArrows(PrevText& in, bool withLoads, std::vector<CLoadArrow>& arrows) {
    const uint32_t n = in.Count();
    for (uint32_t k = 0; k < n && in.Good(); ++k) {
        CLoadArrow a;
        in.Read(a.from.x);
        in.Read(a.from.y);
        in.Read(a.to.x);
        in.Read(a.to.y);
        if (withLoads) {
            in.Read(a.load1);
            in.Read(a.load2);
        }
        in.Read(a.color);
        if (in.Good()) arrows.push_back(a);
    }
}

void PutLoads(ptree& tree, const std::string& path, const std::map<int, CDistLoadInfo>& loads) {
    ptree& list = XmlPutList(tree, path, loads.size());
    for (const auto& [key, d] : loads) {
        ptree& e = XmlAppendEntry(list, "Info");
        XmlPutInt(e, "<xmlattr>.key", key);
        // As with anchors, "i" is derived as key - 1; key 1 gives i 0. The d.i read from the text
        // is not used.
        XmlPutInt(e, "<xmlattr>.i", key - 1);
        PutCode(e, "<xmlattr>.data", d.data);
        XmlPutDouble(e, "<xmlattr>.x1", d.x1);
        XmlPutDouble(e, "<xmlattr>.y1", d.y1);
        XmlPutDouble(e, "<xmlattr>.load1", d.load1);
        XmlPutDouble(e, "<xmlattr>.x2", d.x2);
        XmlPutDouble(e, "<xmlattr>.y2", d.y2);
        XmlPutDouble(e, "<xmlattr>.load2", d.load2);
        XmlPutDouble(e, "<xmlattr>.angle", d.angle);
        PutCode(e, "<xmlattr>.color", d.color);
    }
}

// Writes load1 and load2 only when withLoads is set, mirroring ReadArrows, so mid-arrow entries
// have no load attributes.
void PutArrows(ptree& tree, const std::string& path, bool withLoads, const std::vector<CLoadArrow>& arrows) {
    ptree& list = XmlPutList(tree, path, arrows.size());
    for (const CLoadArrow& a : arrows) {
        ptree& e = XmlAppendEntry(list, "Info");
        XmlPutDouble(e, "<xmlattr>.fromX", a.from.x);
        XmlPutDouble(e, "<xmlattr>.fromY", a.from.y);
        XmlPutDouble(e, "<xmlattr>.toX", a.to.x);
        XmlPutDouble(e, "<xmlattr>.toY", a.to.y);
        if (withLoads) {
            XmlPutDouble(e, "<xmlattr>.load1", a.load1);
            XmlPutDouble(e, "<xmlattr>.load2", a.load2);
        }
        PutCode(e, "<xmlattr>.color", a.color);
    }
}

}  // namespace

bool CDistLoadData::ReadPrevText(PrevText& in) {
    if (!in.Header("DistLoad:")) return false;
    in.Label();
    in.Read(drawInfo);
    ReadLoads(in, DistLoadListOrigin);
    ReadLoads(in, DistLoadList);
    // The two arrow lists follow the two load tables in the text, and mid arrows come before side
    // arrows.
    ReadArrows(in, false, DrawMidArrow);
    ReadArrows(in, true, DrawSideArrow);
    return true;
}

void CDistLoadData::WriteXml(ptree& tree) const {
    XmlPutBool(tree, "Korvane.DistLoad.drawInfo", drawInfo);
    PutLoads(tree, "Korvane.DistLoad.DistLoadListOrigin", DistLoadListOrigin);
    PutLoads(tree, "Korvane.DistLoad.DistLoadList", DistLoadList);
    PutArrows(tree, "Korvane.DistLoad.DrawMidArrow", false, DrawMidArrow);
    PutArrows(tree, "Korvane.DistLoad.DrawSideArrow", true, DrawSideArrow);
}

}  // namespace pxfio
