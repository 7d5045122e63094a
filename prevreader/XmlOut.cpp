/*
 * Writes codes, points and point lists into a property tree through the program's XmlPut helpers;
 * PutPoints builds on PutPoint, which puts each point's attributes on one node.
 */
#include "prevreader/XmlOut.h"

namespace pxfio {

void PutCode(ptree& tree, const std::string& path, uint32_t value) {
    XmlPutInt(tree, path, static_cast<int>(value));
}

void PutPoint(ptree& tree, const std::string& path, const CPntStr& p) {
    // An empty path puts the attributes on the given node itself; otherwise a dot joins the path
    // to the attribute key.
    const std::string base = path.empty() ? std::string() : path + ".";
    XmlPutInt(tree, base + "<xmlattr>.id", p.id);
    XmlPutDouble(tree, base + "<xmlattr>.x", p.x);
    XmlPutDouble(tree, base + "<xmlattr>.y", p.y);
}

void PutPoints(ptree& tree, const std::string& path, const std::vector<CPntStr>& points,
               const std::string& entryName) {
    ptree& list = XmlPutList(tree, path, points.size());
    // Each point gets a fresh entry and an empty path, so its attributes land on that entry.
    for (const CPntStr& p : points) PutPoint(XmlAppendEntry(list, entryName), "", p);
}

}  // namespace pxfio
