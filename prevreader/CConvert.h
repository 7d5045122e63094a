// View transform of an old document: scales, the shown window and the data origin. The container
// reads the header "Convert:"; then twelve values follow, the last of the text. A text that ends
// among them, or has a value that does not read, still reads: the values from there on keep the
// start values below (a value that does not read is what the standard extraction leaves in it).
#pragma once

#include "model/PersistKit.h"
#include "prevreader/PrevText.h"
#include "prevreader/Records.h"

namespace pxfio {

class CConvert {
public:
    virtual ~CConvert() = default;

    // blc, blcFull, Start x and y, Screen width and height, DataOrigin, LBDraw and RTDraw x and y.
    void ReadPrevValues(PrevText& in);
    void WriteXml(ptree& tree) const;  // "Korvane.Convert" as the program writes it

    struct ScreenSize {
        int w = 300;
        int h = 500;
    };

    double blc = 1.0;      // model metres per view pixel
    double blcFull = 1.0;  // the same for the whole-section view
    CPntStr Start;         // model point at the view's lower-left corner
    ScreenSize Screen;     // view pixels
    CPntStr DataOrigin;    // entered point that relative coordinates are measured from
    CPntStr LBDraw;        // drawing extents
    CPntStr RTDraw;
};

}  // namespace pxfio
