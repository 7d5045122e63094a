/*
 * Reads the "SoilList:" and "SoilPntList:" sections in that order and writes them under
 * "Korvane.SoilList" and "Korvane.SoilPntLists". Soils are kept by key, with a later duplicate
 * replacing the earlier one. Soil lines are merged by key.
 */
#include "prevreader/CSoilData.h"

#include "platform/Text.h"
#include "prevreader/XmlOut.h"

namespace pxfio {

bool CSoilData::ReadPrevText(PrevText& in) {
    if (!in.Header("SoilList:")) return false;
    const uint32_t soils = in.Count();
    // The loop ends at the first failure. The second header is still looked for afterwards, and
    // its check decides the result.
    for (uint32_t k = 0; k < soils && in.Good(); ++k) {
        int key = 0;
        std::string name;
        CSoilInfo s;
        in.Read(key);
        in.Read(name);
        in.Read(s.id);
        in.Read(s.order);
        for (double* v : {&s.r, &s.c, &s.fi, &s.rsat, &s.csat, &s.fisat, &s.frbk}) in.Read(*v);
        in.Read(s.color);
        // A record that did not read completely ends the loop before its name is converted. A name
        // that is not GBK marks the stream failed, so the record is dropped and later reads fail
        // too.
        if (!in.Good()) break;
        if (!WideFromGbkStrict(name, s.name)) {
            in.Fail();
            break;
        }
        SoilList.insert_or_assign(key, s);
    }

    if (!in.Header("SoilPntList:")) return false;
    in.Label();
    in.Read(showSoilLine);
    in.Label();
    in.Read(drawSoilLegend);
    const uint32_t lines = in.Count();
    for (uint32_t k = 0; k < lines && in.Good(); ++k) {
        int key = 0;
        CSoilPntInfo read;
        in.Read(key);
        in.Read(read.id);
        in.AppendPoints(read.OriginPoints);
        in.AppendPoints(read.Points);
        if (!in.Good()) break;
        // A repeated key adds to its line instead of replacing it. For example, key 2 read twice,
        // with 3 and then 4 entered points, ends with 7 points and the second record's id.
        CSoilPntInfo& line = SoilPntLists[key];
        line.id = read.id;
        line.OriginPoints.insert(line.OriginPoints.end(), read.OriginPoints.begin(), read.OriginPoints.end());
        line.Points.insert(line.Points.end(), read.Points.begin(), read.Points.end());
    }
    return true;
}

void CSoilData::WriteXml(ptree& tree) const {
    ptree& soils = XmlPutList(tree, "Korvane.SoilList", SoilList.size());
    for (const auto& [key, s] : SoilList) {
        ptree& e = XmlAppendEntry(soils, "Soil");
        XmlPutInt(e, "<xmlattr>.key", key);
        XmlPutInt(e, "<xmlattr>.id", s.id);
        XmlPutInt(e, "<xmlattr>.order", s.order);
        XmlPutString(e, "<xmlattr>.name", s.name);
        // Soil properties use the Cut3 double form; the other doubles in these files use the
        // default form.
        XmlPutDouble(e, "<xmlattr>.r", s.r, XmlDoubleForm::Cut3);
        XmlPutDouble(e, "<xmlattr>.c", s.c, XmlDoubleForm::Cut3);
        XmlPutDouble(e, "<xmlattr>.fi", s.fi, XmlDoubleForm::Cut3);
        XmlPutDouble(e, "<xmlattr>.rsat", s.rsat, XmlDoubleForm::Cut3);
        XmlPutDouble(e, "<xmlattr>.csat", s.csat, XmlDoubleForm::Cut3);
        XmlPutDouble(e, "<xmlattr>.fisat", s.fisat, XmlDoubleForm::Cut3);
        XmlPutDouble(e, "<xmlattr>.frbk", s.frbk, XmlDoubleForm::Cut3);
        PutCode(e, "<xmlattr>.color", s.color);
    }

    XmlPutBool(tree, "Korvane.SoilPntLists.<xmlattr>.showSoilLine", showSoilLine);
    XmlPutBool(tree, "Korvane.SoilPntLists.<xmlattr>.drawSoilLegend", drawSoilLegend);
    ptree& lines = XmlPutList(tree, "Korvane.SoilPntLists", SoilPntLists.size());
    for (const auto& [key, line] : SoilPntLists) {
        ptree& e = XmlAppendEntry(lines, "SoilPntList");
        XmlPutInt(e, "<xmlattr>.key", key);
        XmlPutInt(e, "<xmlattr>.id", line.id);
        PutPoints(e, "OriginPoints", line.OriginPoints);
        PutPoints(e, "Points", line.Points);
    }
}

}  // namespace pxfio
