// The slip-surface input as picked: a polyline slip surface, a given circle or arc, a centre
// search box, and the left and right entry and exit segments. Its section of the stream writes
// each part that is set ("指定滑面", "指定圆弧", "圆心搜索范围", "左侧出入口", "右侧出入口"); the
// preview draws them in red (the circle and the polyline dashed), the segments 4 pixels wide.
#pragma once

#include <vector>

#include "cadplugin/CDataSet.h"
#include "cadplugin/CPntStr.h"

namespace harvil {

class CSurfaceData : public CDataSet {
public:
    void Serialize(CArchive& ar, CDocData& doc) const override;
    void Draw(Graphics& g, const CDocData& doc) const override;

    std::vector<CPntStr> polyline;  // polyline slip surface
    int arcType = 0;                // 0 none, 1 whole circle, 2 arc
    CPntStr centre;                 // circle or arc
    double radius = 0.0;
    CPntStr arcStart;               // an arc's end points, anticlockwise from start to end;
    CPntStr arcEnd;                 // a circle leaves those of an earlier arc (or (0, 0))
    int boxSet = 0;                 // 1: `box` holds the centre search box
    CPntStr box[2];                 // least corner, greatest corner
    int leftSet = 0;                // 1: `left` holds the left segment
    int rightSet = 0;               // 1: `right` holds the right segment
    CPntStr left[2];
    CPntStr right[2];
};

}  // namespace harvil
