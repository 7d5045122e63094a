/*
 * Reads the twelve view-transform values that follow the "Convert:" header, which the container
 * consumes first, and writes them as attributes of six elements under "Korvane.Convert".
 */
#include "prevreader/CConvert.h"

namespace pxfio {

// The reads follow the text's order, with no check between them. Both Start and DataOrigin are
// pairs of doubles, so a mix-up between them would not be caught by the reads.
void CConvert::ReadPrevValues(PrevText& in) {
    in.Read(blc);
    in.Read(blcFull);
    in.Read(Start.x);
    in.Read(Start.y);
    in.Read(Screen.w);
    in.Read(Screen.h);
    in.Read(DataOrigin.x);
    in.Read(DataOrigin.y);
    in.Read(LBDraw.x);
    in.Read(LBDraw.y);
    in.Read(RTDraw.x);
    in.Read(RTDraw.y);
}

void CConvert::WriteXml(ptree& tree) const {
    XmlPutDouble(tree, "Korvane.Convert.Blc.<xmlattr>.blc", blc);
    XmlPutDouble(tree, "Korvane.Convert.Blc.<xmlattr>.blcFull", blcFull);
    XmlPutDouble(tree, "Korvane.Convert.Start.<xmlattr>.x", Start.x);
    XmlPutDouble(tree, "Korvane.Convert.Start.<xmlattr>.y", Start.y);
    // The screen size is the only pair written as integers; the other values here are doubles.
    XmlPutInt(tree, "Korvane.Convert.Screen.<xmlattr>.w", Screen.w);
    XmlPutInt(tree, "Korvane.Convert.Screen.<xmlattr>.h", Screen.h);
    XmlPutDouble(tree, "Korvane.Convert.DataOrigin.<xmlattr>.x", DataOrigin.x);
    XmlPutDouble(tree, "Korvane.Convert.DataOrigin.<xmlattr>.y", DataOrigin.y);
    XmlPutDouble(tree, "Korvane.Convert.LBDraw.<xmlattr>.x", LBDraw.x);
    XmlPutDouble(tree, "Korvane.Convert.LBDraw.<xmlattr>.y", LBDraw.y);
    XmlPutDouble(tree, "Korvane.Convert.RTDraw.<xmlattr>.x", RTDraw.x);
    XmlPutDouble(tree, "Korvane.Convert.RTDraw.<xmlattr>.y", RTDraw.y);
}

}  // namespace pxfio
