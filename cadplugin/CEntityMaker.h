// Draws the program's result drawing into the CAD host's current drawing: the slip line of the
// critical surface as a polyline, the inner slice lines as lines, the slice numbers as texts and
// each circle picked in the program's query mode as an arc with its two radii and its value.
// Everything goes into model space on the layer "Korvane" (made usable again at each entity:
// thawed, on, unlocked; a new one is red), in the layer's colour; texts use the style "KorvaneHZ"
// (a new one: font "SIMFANG.TTF", width factor 0.8), height 0.5.
//
// The stream (written by the program's drawing export): int version; int n and n points (x, y)
// of the slip line; int n and n inner slice lines (ground x, y, slip x, y); int n and n base
// middles of slices 1 … n (x, y); int n and n circles (centre, start, end as x, y, then the
// value as a wide string). All little-endian, doubles IEEE. A count that is not positive holds no
// records.
#pragma once

#include <string>
#include <vector>

#include "cadplugin/CPntStr.h"
#include "cadplugin/IHost.h"

class CArchive;

namespace harvil {

class CDocDataManager;

inline constexpr const wchar_t* kResultLayer = L"Korvane";
inline constexpr int kResultLayerColor = 1;  // red
inline constexpr const wchar_t* kResultTextStyle = L"KorvaneHZ";
inline constexpr const wchar_t* kResultTextFont = L"SIMFANG.TTF";
inline constexpr double kResultTextWidthFactor = 0.8;
inline constexpr double kResultTextHeight = 0.5;

// The result drawing as read from its stream, before anything is drawn.
struct ResultDrawing {
    struct Segment {
        CPntStr ground, slip;
    };
    struct Circle {
        CPntStr centre, start, end;
        std::wstring label;
    };
    std::vector<CPntStr> slipLine;
    std::vector<Segment> verticals;
    std::vector<CPntStr> numbers;  // numbered 1, 2, 3 … in order
    std::vector<Circle> circles;
};

class CEntityMaker {
public:
    enum class Result {
        Drawn,         // the entities are in the drawing
        NoDrawing,     // no drawing open, or its write lock refused: nothing read
        WrongVersion,  // the stream is of another version: nothing drawn ("错误！请核对数据版本")
        Incomplete,    // the stream ends early or is damaged: nothing drawn ("错误！图形数据不完整")
    };

    // `host` and `records` must outlive the maker.
    CEntityMaker(IHost& host, CDocDataManager& records) : host_(host), records_(records) {}

    // Reads one stream whole and, when it is complete and of the current drawing's data version,
    // draws it. Holds the drawing's write lock from the first byte read to the end, released on
    // every way out; shows the error box of a refused version or stream. Throws only
    // std::bad_alloc.
    Result ReadDrawing(CArchive& ar);

    // The stream after its version. Throws CArchiveException when it ends early or is damaged.
    static ResultDrawing ReadStream(CArchive& ar);
    // Draws a read stream; the flush and the display update follow.
    void MakeDrawing(const ResultDrawing& drawing);

    // One entity each, on `layer` in the layer's colour; its id, or kNoEntity when the host
    // refused it (AddPolyline: also for count ≤ 0 or fewer points than `count`).
    EntityId AddPolyline(int count, std::vector<CPntStr> points, double width, const wchar_t* layer);
    EntityId AddLine(CPntStr from, CPntStr to, const wchar_t* layer);
    // An arc about `centre` through `start`, anticlockwise to the direction of `end`.
    EntityId AddArc(CPntStr centre, CPntStr start, CPntStr end, const wchar_t* layer);
    // A text in the style "KorvaneHZ", its bottom at `position`, aligned there by
    // `horizontalMode` (kTextLeft or kTextCenter).
    EntityId AddText(CPntStr position, const wchar_t* text, double height, int horizontalMode, const wchar_t* layer);

    // The layer, made usable (thawed, on, not frozen in new viewports, unlocked; its colour
    // kept), or created so with colour 1. False when the layer table refuses.
    bool EnsureLayer(const wchar_t* name);
    // The text style of that name, created with "SIMFANG.TTF" and width factor 0.8 when missing.
    TextStyleId GetTextStyle(const wchar_t* name);

private:
    EntityId Add(const NewEntity& entity, const wchar_t* layer);

    IHost& host_;
    CDocDataManager& records_;
};

}  // namespace harvil
