// A paste from a CAD program with whatever another program put on the clipboard: the first byte
// chooses the form (even: 8-bit text, meant as an entities text; odd: DXF bytes), the second the
// paste type, the rest is the copy. Each spline record is also sampled through the spline
// library's own code, linked in (the paste itself finds no library here and shows its box).
//
// What a paste promises: a true result with at least one polyline of 2 points or more, the
// shapes its type asks for (two-point lines, one box, one circle record), ids −1, and report
// lines that begin with ">>". Records read from either form, written as an entities text and read
// back, come back as records of the same kinds and point counts (for copies of a few thousand
// records: see kMostRoundTripRecords).
#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "exchange/CCadData.h"
#include "exchange/CadEntities.h"
#include "exchange/DxfReader.h"
#include "fuzz/FuzzSupport.h"
#include "model/KorvaneCodes.h"
#include "platform/Clipboard.h"
#include "platform/ClipboardFormats.h"
#include "spline/CBezalline.h"

namespace {

constexpr int kTypes[] = {CAD_PASTE_GROUND,    CAD_PASTE_SOIL,   CAD_PASTE_WATER, CAD_PASTE_PNTLOAD,
                          CAD_PASTE_DISTLOAD,  CAD_PASTE_ANCHOR, CAD_PASTE_ARC,   CAD_PASTE_CENTRE,
                          CAD_PASTE_CIRCLEOUT, CAD_PASTE_PLINE,  0};

// The round trip through an entities text is checked on copies of up to this many records. A
// record's trip does not depend on how many others there are, and under the sanitizers a block
// copied to tens of thousands of records takes the trip's tree some tens of seconds, past the
// target's timeout for one input, though the paste itself is quick.
constexpr std::size_t kMostRoundTripRecords = 5000;

std::unique_ptr<IBezal> FromFit(const std::vector<SplinePoint>& p) { return CBezalline::FromFitPoints(p); }
std::unique_ptr<IBezal> FromCtrl(const std::vector<SplinePoint>& p, const std::vector<double>& k) {
    return CBezalline::FromControlPoints(p, k);
}

// Kind and size of each record: what survives the text's six decimals.
std::vector<std::string> Shapes(const CadEntities& entities) {
    std::vector<std::string> out;
    for (const CadEntity& e : entities) {
        if (const auto* p = std::get_if<CadPolyline>(&e))
            out.push_back((p->line ? "line " : "polyline ") + std::to_string(p->points.size()));
        else if (const auto* s = std::get_if<CadSpline>(&e))
            out.push_back("spline " + std::to_string(s->fitPoints.size()) + " " + std::to_string(s->ctrlPoints.size()) +
                          " " + std::to_string(s->knots.size()) + " " + std::to_string(bool(s->startTangent)) +
                          std::to_string(bool(s->endTangent)));
        else if (const auto* a = std::get_if<CadArc>(&e))
            out.push_back(a->circle ? "circle" : "arc");
        else
            out.push_back("text");
    }
    return out;
}

void CheckPaste(int type, bool ok, const std::vector<CPolyline>& polylines, const MessageList& msgs) {
    for (const std::wstring& line : msgs)
        if (line.rfind(L">>", 0) != 0) Finding("a report line without \">>\"");
    if (ok != !polylines.empty()) Finding("the result does not match the polylines returned");
    for (const CPolyline& p : polylines) {
        if (p.size() < 2) Finding("a polyline of fewer than two points");
        for (const CPntStr& q : p)
            if (q.id != -1) Finding("a point with an id");
        const bool twoPoints = type == CAD_PASTE_PNTLOAD || type == CAD_PASTE_ANCHOR ||
                               type == CAD_PASTE_CIRCLEOUT || type == CAD_PASTE_ARC || type == CAD_PASTE_CENTRE;
        if (twoPoints && p.size() != 2) Finding("a paste type of two-point lines gave another");
    }
    if ((type == CAD_PASTE_ARC || type == CAD_PASTE_CENTRE || type == CAD_PASTE_GROUND || type == CAD_PASTE_WATER ||
         type == CAD_PASTE_PLINE) &&
        polylines.size() > 1)
        Finding("a paste type of one polyline gave more");
    if (type == CAD_PASTE_CIRCLEOUT && ok && polylines.size() < 2) Finding("entry and exit without two segments");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const bool dxf = data[0] & 1;
    const int type = kTypes[data[1] % std::size(kTypes)];
    const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);

    MemoryClipboard clipboard;
    if (dxf)
        clipboard.SetData(kDxfMime, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    else
        clipboard.SetText8(bytes);
    CCadData reader([](const std::wstring&) {}, "/nonexistent-korvane-fuzz/libBezal32.so");
    std::vector<CPolyline> polylines;
    MessageList msgs;
    const bool ok = reader.ReadCadClipboard(clipboard, type, polylines, msgs);
    CheckPaste(type, ok, polylines, msgs);

    CadEntities records;
    const bool read = dxf ? ReadDxf(bytes, records) == DxfStatus::Ok
                          : ReadEntitiesText(bytes, records) == EntitiesTextStatus::Ok;
    if (!read) return 0;
    const SplineFactories library{&FromFit, &FromCtrl};
    for (const CadEntity& e : records)
        if (const auto* s = std::get_if<CadSpline>(&e)) (void)SampleSpline(*s, library);

    if (records.size() > kMostRoundTripRecords) return 0;
    CadEntities again;
    if (ReadEntitiesText(WriteEntitiesText(records), again) != EntitiesTextStatus::Ok)
        Finding("an entities text written from records is refused");
    if (Shapes(again) != Shapes(records)) Finding("records written as an entities text come back otherwise");
    return 0;
}
