// The transform of the data page's preview: drawing units to whole pixels of a small picture,
// y downwards, with a margin of 10 pixels. The plug-in's own, not the program's view transform.
#pragma once

#include "cadplugin/CPntStr.h"

namespace harvil {

// A pixel of the preview: origin at its upper-left corner, y downwards.
struct PixelPoint {
    int x = 0;
    int y = 0;
    bool operator==(const PixelPoint&) const = default;
};

class CConvert {
public:
    CConvert() = default;
    CConvert(const CConvert&) = default;
    CConvert& operator=(const CConvert&) = default;
    virtual ~CConvert() = default;

    // The preview's size in pixels.
    void SetScreenSize(int w, int h);
    // The three steps of a fit: the extents to show, the scale, the start.
    void SetExtents(CPntStr min, CPntStr max);
    // s = 0 fits the extents into the preview inside its margins: the greater of the extents'
    // width over (width - 20) and their height over (height - 20). A preview without room
    // inside the margins fits nothing: scale 0. Any other s is taken as the scale.
    void SetScale(double s);
    // `start` = `extentMin` less 10 pixels' worth in both coordinates.
    void SetStartFromExtents();

    // Drawing point to pixel: px = trunc((x - start.x) / scale), py = height - trunc((y -
    // start.y) / scale), each quotient truncated toward zero. A quotient beyond the ints a
    // picture can use (a scale of 0, a point far outside the fitted extents) is held at
    // ±kPixelLimit, NaN at 0.
    void ToScreen(double x, double y, int& px, int& py) const;
    PixelPoint ToScreen(const CPntStr& p) const;

    // The preview has room inside its margins: more than 20 pixels each way.
    bool HasRoom() const;
    // Something can be drawn: room, and a positive, finite scale and start (a fit with data).
    bool CanDraw() const;

    static constexpr int kMargin = 10;            // pixels left free at each side by a fit
    static constexpr int kPixelLimit = 1 << 24;   // far beyond any picture, exact in a float

    double scale = 1.0;               // drawing units per pixel
    CPntStr start{0.0, 0.0};          // drawing point at the preview's lower-left corner
    CPntStr extentMin{0.0, 0.0};      // lower-left corner of the extents last fitted
    CPntStr extentMax{10.0, 10.0};    // upper-right corner of the extents last fitted
    int width = 80;                   // preview size, pixels
    int height = 64;
};

}  // namespace harvil
