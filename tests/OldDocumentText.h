// Texts of documents of the earlier version ("data.in" of an old document), built for tests.
//
// OldDocumentText holds the text section by section, each part as the bytes that follow its
// header, so that a test changes exactly the part it means and leaves the rest intact.
// SampleOldText() is a complete section with every data set filled: two soils (one with a
// Chinese name), a soil line, two regions, a slope surface with its outline, a water table, the
// slip-surface input of every search, loads, arrows, two anchors, seismic data and a view. Its
// values are consistent, as the old program wrote them: keys from 1, an outline of the surface's
// points + 3, regions naming points of the table. EmptyOldText() has every count 0.
//
// Names are GBK bytes, written out here as iconv(1) gives them: "某工程 A 剖面" and "粉质黏土".
#pragma once

#include <string>

inline constexpr const char* kOldProjectNameGbk = "\xC4\xB3\xB9\xA4\xB3\xCC A \xC6\xCA\xC3\xE6";  // 某工程 A 剖面
inline constexpr const char* kOldSoilNameGbk = "\xB7\xDB\xD6\xCA\xF0\xA4\xCD\xC1";                // 粉质黏土

struct OldDocumentText {
    std::string header;           // labels and values of fileVer, displayStatus, calculateStatus; the save-time token
    std::string settingLine;      // the rest of the "Setting:" line, up to its line feed
    std::string nameLine;         // the whole name line, prefix included, without its line feed
    std::string setting;          // the thirteen label and value pairs
    std::string soilList, soilPntList, polygonPnt, polygon, ground, water, surface, pntLoad, distLoad,
        anchor, seismic, convert;
    std::string lineEnd = "\n";   // "\r\n" for a text written with CR LF line ends

    // The whole text, headers in their order.
    std::string Text() const {
        const std::string n = lineEnd;
        return header + n + "Setting:" + settingLine + n + nameLine + n + setting + n + "SoilList:" + n + soilList + n +
               "SoilPntList:" + n + soilPntList + n + "SoilPolygonPnt:" + n + polygonPnt + n + "SoilPolygon:" + n +
               polygon + n + "Ground:" + n + ground + n + "Water:" + n + water + n + "Surface:" + n + surface + n +
               "PntLoad:" + n + pntLoad + n + "DistLoad:" + n + distLoad + n + "Anchor:" + n + anchor + n +
               "Seismic:" + n + seismic + n + "Convert:" + n + convert + n;
    }
};

inline OldDocumentText SampleOldText() {
    OldDocumentText t;
    t.header = "FileVer: 31 DisplayStatus: 2002 CalculateStatus: 1013 SaveTime:2009-06-30/14:05:09";
    t.nameLine = std::string("Name:") + kOldProjectNameGbk;
    t.setting =
        "Purpose: 0 SurfaceType: 0 GetSurface: 1 AnalysisMethod: 1 Direction: 1 Fst: 1.25 SliceNum: 25 "
        "CMethod: 2 CMethodCheck: 106 NMethod: 8 NMethodCheck: 104 Method: 2 MethodCheck: 106";
    // key name id order r c fi rsat csat fisat frbk color
    t.soilList = std::string("2\n1 ") + kOldSoilNameGbk +
                 " 0 1 19.5 22 18 20.5 20 16 60 8454143\n"
                 "2 Clay 1 2 18.25 15 12.5 19 12 10.125 45 255";
    // label showSoilLine label drawSoilLegend; count; key id, points as entered, relative points
    t.soilPntList = "ShowSoilLine: 1 DrawSoilLegend: 0\n1\n1 1 2 0 100 108 1 170 112 2 0 0 8 1 70 12";
    // key id (i x y); keys 7 … 35 lie on the first region's lower edge, x 2, 4, … 58; keys 5 and 6
    // are the corners of the second region below it
    t.polygonPnt = "35\n1 0 0 0 -10\n2 1 1 70 -10\n3 2 -1 70 12\n4 3 -1 0 8\n5 4 2 70 -20\n6 5 3 0 -20";
    std::string lowerEdge;
    for (int key = 7; key <= 35; ++key) {
        t.polygonPnt += "\n" + std::to_string(key) + " " + std::to_string(key - 1) + " -1 " + std::to_string(2 * (key - 6)) +
                        " -10";
        lowerEdge += std::to_string(key) + " ";
    }
    // id idSoil, point keys, inner region ids; the first region lists more keys than one XML
    // element takes (30), closed at its first point as the program closes every outline; the
    // second runs round it, from its upper edge down to y -20, and names it as its inner region
    t.polygon = "2\n0 2 34 1 " + lowerEdge + "2 3 4 1 0\n"
                "1 1 5 4 3 5 6 4 1 0";
    // as entered, relative to the data origin (100, 100), the outline (surface + 3 points)
    t.ground = "4 0 100 100 1 120 100 2 140 115 3 170 120\n"
               "4 0 0 0 1 20 0 2 40 15 3 70 20\n"
               "7 0 0 0 1 20 0 2 40 15 3 70 20 -1 70 -10 -1 0 -10 -1 0 0";
    t.water = "OutWater: 1 OutWH: 95.5 -4.5\n2 0 100 95 1 170 110\n2 0 0 -5 1 70 10";
    t.surface =
        // given circle: data radius bCalArc, six points
        "1 35.5 1 -1 130 150 -1 105 100 -1 165 119 -1 30 50 -1 5 0 -1 65 19\n"
        // centre grid: data numX numY radiusStep, four points
        "1 12 8 0.5 -1 120 140 -1 150 170 -1 20 40 -1 50 70\n"
        // entry and exit ranges: nRight rightStep nLeft LeftStep radiusStep, eight points
        "5 2 4 1.5 0.75 -1 150 117 -1 165 119 -1 100 100 -1 115 100 -1 50 17 -1 65 19 -1 0 0 -1 15 0\n"
        // RightSet, RightDivisionSet, LeftSet, LeftDivisionSet
        "2 0 50 17 1 65 19\n1 0 57.5 18\n2 0 0 0 1 15 0\n0\n"
        // automatic search: circleStep radiusStep DivisionSet
        "2.5 1.25 2 0 10 0 1 60 18\n"
        // polyline vertices: id c fi bCustom (iOrigin xOrigin yOrigin) (i x y); SurfacePoint
        "2 1 12 18 1 -1 105 100 0 5 0 2 10 15 0 -1 165 119 1 65 19\n2 0 5 0 1 65 19";
    // label drawInfo; as entered, relative: key i data x y load1 angle color; arrows
    t.pntLoad = "DrawInfo: 1\n1 1 0 1 130 107.5 60 270 255\n1 1 0 1 30 7.5 60 270 255\n1 30 8.84 30 7.5 60 255";
    // label drawInfo; key i data x1 y1 x2 y2 load1 load2 angle color; mid and side arrows
    t.distLoad =
        "DrawInfo: 0\n1 1 0 1 145 116 160 118 20 30 270 16711680\n1 1 0 1 45 16 60 18 20 30 270 16711680\n"
        "2 45 17 45 16 255 60 19 60 18 255\n1 45 17.3 60 19.4 20 30 255";
    // labels and drawInfo UnliftFactor DifferenCode; as entered, relative: key id data x y
    // planeSpace length angle tensileCapacity bondLength diameter tag kn color, start mid end
    t.anchor =
        "DrawInfo: 1 UnliftFactor: 2.2 DifferenCode: 2\n"
        "2\n1 0 0 121 100.5 2.5 12 340 150 8 0.15 0 0.6 8796 0 0 0 0 0 0\n"
        "2 1 0 131 107 2.5 10 335 120 6 0.13 7 0.5 8796 0 0 0 0 0 0\n"
        "2\n1 0 1 21 0.5 2.5 12 340 150 8 0.15 0 0.6 8796 21 0.5 24.76 -0.87 32.28 -3.6\n"
        "2 1 1 31 7 2.5 10 335 120 6 0.13 7 0.5 8796 31 7 34.63 5.31 40.06 2.77";
    t.seismic = "10 0.1 0.05";  // 7度0.10g
    t.convert = "0.25 0.5 -10 -20 640 480 100 100 -5 -15 80 30";
    return t;
}

inline OldDocumentText EmptyOldText() {
    OldDocumentText t = SampleOldText();
    t.soilList = "0";
    t.soilPntList = "ShowSoilLine: 0 DrawSoilLegend: 1 0";
    t.polygonPnt = "0";
    t.polygon = "0";
    t.ground = "0 0 0";
    t.water = "OutWater: 0 OutWH: 0 0 0 0";
    t.surface =
        "0 10 0 -1 0 0 -1 0 0 -1 0 0 -1 0 0 -1 0 0 -1 0 0 0 10 10 1 -1 0 0 -1 0 0 -1 0 0 -1 0 0 "
        "0 1 0 1 1 -1 0 0 -1 0 0 -1 0 0 -1 0 0 -1 0 0 -1 0 0 -1 0 0 -1 0 0 0 0 0 0 1 1 0 0 0";
    t.pntLoad = "DrawInfo: 1 0 0 0";
    t.distLoad = "DrawInfo: 1 0 0 0 0";
    t.anchor = "DrawInfo: 1 UnliftFactor: 2.6 DifferenCode: 1 0 0";
    return t;
}

// The homogeneous sample section (examples/homogeneous_slope.xml) as the earlier version wrote
// it, a section that calculates: one soil (γ 19, c 12, φ 18) in a 10 m slope of 1:1.5 rising to
// the right, surface (0, 10), (25, 10), (40, 20), (65, 20) relative to the data origin
// (100, 100), the body down to y 0 (the sample's own soil line at y 2 lies below every critical
// circle), a 9 × 9 grid of centres from (24, 22) to (40, 38), simplified Bishop checked by
// Swedish, Corps of Engineers, Spencer and Morgenstern-Price; no water, loads or anchors.
inline OldDocumentText HomogeneousOldText() {
    OldDocumentText t = SampleOldText();
    t.setting =
        "Purpose: 0 SurfaceType: 0 GetSurface: 1 AnalysisMethod: 0 Direction: 0 Fst: 1.3 SliceNum: 30 "
        "CMethod: 2 CMethodCheck: 113 NMethod: 8 NMethodCheck: 116 Method: 2 MethodCheck: 113";
    t.soilList = "1\n1 Soil 0 1 19 12 18 19.5 12 18 50 8454143";
    t.soilPntList = "ShowSoilLine: 0 DrawSoilLegend: 1\n0";
    t.polygonPnt = "6\n1 0 -1 0 0\n2 1 -1 65 0\n3 2 -1 65 20\n4 3 -1 40 20\n5 4 -1 25 10\n6 5 -1 0 10";
    t.polygon = "1\n0 1 7 1 2 3 4 5 6 1 0";
    t.ground = "4 0 100 110 1 125 110 2 140 120 3 165 120\n4 0 0 10 1 25 10 2 40 20 3 65 20\n"
               "7 0 0 10 1 25 10 2 40 20 3 65 20 -1 65 0 -1 0 0 -1 0 10";
    t.water = "OutWater: 0 OutWH: 0 0\n0\n0";
    t.surface =
        "0 10 0 -1 0 0 -1 0 0 -1 0 0 -1 0 0 -1 0 0 -1 0 0\n"
        "1 8 8 1 -1 124 122 -1 140 138 -1 24 22 -1 40 38\n"
        "0 1 0 1 1 -1 0 0 -1 0 0 -1 0 0 -1 0 0 -1 0 0 -1 0 0 -1 0 0 -1 0 0\n0\n0\n0\n0\n1 1 0\n0\n0";
    t.pntLoad = "DrawInfo: 1\n0\n0\n0";
    t.distLoad = "DrawInfo: 1\n0\n0\n0\n0";
    t.anchor = "DrawInfo: 1 UnliftFactor: 2.6 DifferenCode: 1\n0\n0";
    t.seismic = "0 0 0";
    return t;
}
