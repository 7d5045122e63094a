/*
 * Reads the "Anchor:" section into two key-ordered tables of anchors and writes them back under
 * "Korvane.Anchor". ReadPrevText checks the header, reads three label and value pairs, and then
 * fills the entered table and the relative table in that order through ReadAnchors. WriteXml
 * writes the three values, then both tables as "Point" lists, then an "AnchorList" that carries
 * the parameters of the entered table only.
 */
#include "prevreader/CAnchorData.h"

#include <string>

#include "prevreader/XmlOut.h"

namespace pxfio {

namespace {

// Reads a count and then that many records, stopping early once the stream fails. A record is
// stored only when all 20 of its values read, so a record cut off by the end of the text is
// dropped and the table keeps the records read before it.
void ReadAnchors(PrevText& in, std::map<int, CAnchorInfo>& anchors) {
    const uint32_t n = in.Count();
    for (uint32_t k = 0; k < n && in.Good(); ++k) {
        int key = 0;
        CAnchorInfo a;
        in.Read(key);
        in.Read(a.id);
        in.Read(a.data);
        // The order of this list is the field order in the text; swapping two entries would
        // silently swap their values.
        for (double* v : {&a.x, &a.y, &a.planeSpace, &a.length, &a.angle, &a.tensileCapacity, &a.bondLength,
                          &a.diameter})
            in.Read(*v);
        in.Read(a.tag);
        in.Read(a.kn);
        in.Read(a.color);
        for (double* v : {&a.start.x, &a.start.y, &a.mid.x, &a.mid.y, &a.end.x, &a.end.y}) in.Read(*v);
        if (in.Good()) anchors.insert_or_assign(key, a);
    }
}

void PutPointList(ptree& tree, const std::string& path, const std::map<int, CAnchorInfo>& anchors) {
    ptree& list = XmlPutList(tree, path, anchors.size());
    for (const auto& [key, a] : anchors) {
        ptree& e = XmlAppendEntry(list, "Point");
        XmlPutInt(e, "<xmlattr>.key", key);
        // The id is derived from the key, not read from the record: key 3 is written as id 2, and
        // a.id is not written anywhere.
        XmlPutInt(e, "<xmlattr>.id", key - 1);
        PutCode(e, "<xmlattr>.data", a.data);
        XmlPutDouble(e, "<xmlattr>.x", a.x);
        XmlPutDouble(e, "<xmlattr>.y", a.y);
        XmlPutDouble(e, "<xmlattr>.startX", a.start.x);
        XmlPutDouble(e, "<xmlattr>.startY", a.start.y);
        XmlPutDouble(e, "<xmlattr>.midX", a.mid.x);
        XmlPutDouble(e, "<xmlattr>.midY", a.mid.y);
        XmlPutDouble(e, "<xmlattr>.endX", a.end.x);
        XmlPutDouble(e, "<xmlattr>.endY", a.end.y);
    }
}

}  // namespace

bool CAnchorData::ReadPrevText(PrevText& in) {
    if (!in.Header("Anchor:")) return false;
    in.Label();
    in.Read(drawInfo);
    in.Label();
    in.Read(UnliftFactor);
    in.Label();
    in.Read(DifferenCode);
    ReadAnchors(in, AnchorPointOrigin);
    ReadAnchors(in, AnchorPoint);
    return true;
}

void CAnchorData::WriteXml(ptree& tree) const {
    XmlPutDouble(tree, "Korvane.Anchor.UnliftFactor", UnliftFactor);
    XmlPutInt(tree, "Korvane.Anchor.DifferenCode", DifferenCode);
    XmlPutBool(tree, "Korvane.Anchor.drawInfo", drawInfo);
    PutPointList(tree, "Korvane.Anchor.AnchorPointOrigin", AnchorPointOrigin);
    PutPointList(tree, "Korvane.Anchor.AnchorPoint", AnchorPoint);
    // Sized and filled from AnchorPointOrigin alone, so a key that exists only in AnchorPoint gets
    // no "Info" entry.
    ptree& list = XmlPutList(tree, "Korvane.Anchor.AnchorList", AnchorPointOrigin.size());
    for (const auto& [key, a] : AnchorPointOrigin) {
        ptree& e = XmlAppendEntry(list, "Info");
        XmlPutInt(e, "<xmlattr>.key", key);
        XmlPutDouble(e, "<xmlattr>.length", a.length);
        XmlPutDouble(e, "<xmlattr>.angle", a.angle);
        XmlPutDouble(e, "<xmlattr>.planeSpace", a.planeSpace);
        XmlPutDouble(e, "<xmlattr>.tensileCapacity", a.tensileCapacity);
        XmlPutDouble(e, "<xmlattr>.bondLength", a.bondLength);
        XmlPutDouble(e, "<xmlattr>.diameter", a.diameter);
        XmlPutDouble(e, "<xmlattr>.kn", a.kn);
        PutCode(e, "<xmlattr>.color", a.color);
    }
}

}  // namespace pxfio
