// Anchors and cables of an old document.
//
// Text: "Anchor:", a label and drawInfo, a label and UnliftFactor, a label and DifferenCode; then
// the anchors as entered and relative to the data origin, each a count and records of 20 values:
// key, id, data, x, y, planeSpace, length, angle, tensileCapacity, bondLength, diameter, tag, kn,
// color, and the x and y of start, mid and end. An anchor whose key is already in its table
// replaces it. The reader never derives one table from the other.
#pragma once

#include <map>

#include "model/PersistKit.h"
#include "prevreader/PrevText.h"
#include "prevreader/Records.h"

namespace pxfio {

class CAnchorData {
public:
    virtual ~CAnchorData() = default;

    bool ReadPrevText(PrevText& in);  // false when the header does not match
    // "Korvane.Anchor" as the program writes it: both tables as "Point" lists, each point's "id"
    // the key - 1 as the program numbers them; the parameters ("AnchorList") from the entered
    // table, the program's source of truth for them. The old record's id and tag, and the
    // parameters of the relative table, have no key in the document.
    void WriteXml(ptree& tree) const;

    std::map<int, CAnchorInfo> AnchorPointOrigin;
    std::map<int, CAnchorInfo> AnchorPoint;
    bool drawInfo = true;
    double UnliftFactor = 2.6;  // pull-out safety factor of the bond
    int DifferenCode = 1;       // how the normal component of an anchor force counts
};

}  // namespace pxfio
