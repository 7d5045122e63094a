/*
 * Reads the "PntLoad:" section and writes it under "Korvane.PntLoad": an entered and a relative
 * key-ordered load table, then one arrow list.
 */
#include "prevreader/CPntLoadData.h"

#include <string>

#include "prevreader/XmlOut.h"

namespace pxfio {

namespace {

// Reads a count of records and stops once the stream fails. A record is stored only when all of it
// read, and a repeated key replaces the earlier entry.
void ReadLoads(PrevText& in, std::map<int, CPntLoadInfo>& loads) {
    const uint32_t n = in.Count();
    for (uint32_t k = 0; k < n && in.Good(); ++k) {
        int key = 0;
        CPntLoadInfo p;
        in.Read(key);
        in.Read(p.i);
        in.Read(p.data);
        in.Read(p.x);
        in.Read(p.y);
        in.Read(p.load1);
        in.Read(p.angle);
        in.Read(p.color);
        if (in.Good()) loads.insert_or_assign(key, p);
    }
}

void PutLoads(ptree& tree, const std::string& path, const std::map<int, CPntLoadInfo>& loads) {
    ptree& list = XmlPutList(tree, path, loads.size());
    for (const auto& [key, p] : loads) {
        ptree& e = XmlAppendEntry(list, "Info");
        XmlPutInt(e, "<xmlattr>.key", key);
        // "i" is written as key - 1 (key 5 becomes 4); the p.i read from the text is not written.
        XmlPutInt(e, "<xmlattr>.i", key - 1);
        PutCode(e, "<xmlattr>.data", p.data);
        XmlPutDouble(e, "<xmlattr>.x", p.x);
        XmlPutDouble(e, "<xmlattr>.y", p.y);
        XmlPutDouble(e, "<xmlattr>.load1", p.load1);
        XmlPutDouble(e, "<xmlattr>.angle", p.angle);
        PutCode(e, "<xmlattr>.color", p.color);
    }
}

}  // namespace

bool CPntLoadData::ReadPrevText(PrevText& in) {
    if (!in.Header("PntLoad:")) return false;
    in.Label();
    in.Read(drawInfo);
    ReadLoads(in, PntLoadListOrigin);
    ReadLoads(in, PntLoadList);
    // Each arrow carries a single load, load1, and a record that does not read completely is not
    // added.
    const uint32_t n = in.Count();
    for (uint32_t k = 0; k < n && in.Good(); ++k) {
        CLoadArrow a;
        in.Read(a.from.x);
        in.Read(a.from.y);
        in.Read(a.to.x);
        in.Read(a.to.y);
        in.Read(a.load1);
        in.Read(a.color);
        if (in.Good()) DrawArrow.push_back(a);
    }
    return true;
}

void CPntLoadData::WriteXml(ptree& tree) const {
    XmlPutBool(tree, "Korvane.PntLoad.drawInfo", drawInfo);
    PutLoads(tree, "Korvane.PntLoad.PntLoadListOrigin", PntLoadListOrigin);
    PutLoads(tree, "Korvane.PntLoad.PntLoadList", PntLoadList);
    // The attributes written here match the fields read above, except that nothing is written for
    // load2.
    ptree& arrows = XmlPutList(tree, "Korvane.PntLoad.DrawArrow", DrawArrow.size());
    for (const CLoadArrow& a : DrawArrow) {
        ptree& e = XmlAppendEntry(arrows, "Info");
        XmlPutDouble(e, "<xmlattr>.fromX", a.from.x);
        XmlPutDouble(e, "<xmlattr>.fromY", a.from.y);
        XmlPutDouble(e, "<xmlattr>.toX", a.to.x);
        XmlPutDouble(e, "<xmlattr>.toY", a.to.y);
        XmlPutDouble(e, "<xmlattr>.load1", a.load1);
        PutCode(e, "<xmlattr>.color", a.color);
    }
}

}  // namespace pxfio
