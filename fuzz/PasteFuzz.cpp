// Pastes from the CAD host's clipboard: up to four pastes of any paste type, each of the
// polylines the fuzzer chose as the clipboard's reader would deliver them, into one section, with
// a paint after each.
//
// A refused paste (its coordinates, a line of too many points, a section too large for a
// document) must change nothing; after every paste the section keeps
// what the imports promise (CheckImportedSection).
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSupport.h"
#include "model/CMySlide.h"

namespace {

constexpr int kTypes[] = {CAD_PASTE_GROUND, CAD_PASTE_SOIL,   CAD_PASTE_WATER,      CAD_PASTE_PNTLOAD,
                          CAD_PASTE_DISTLOAD, CAD_PASTE_ANCHOR, CAD_PASTE_ARC,       CAD_PASTE_CENTRE,
                          CAD_PASTE_CIRCLEOUT, CAD_PASTE_PLINE};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    CMySlide s;
    // The first paste is a slope surface more often than not, so that the chains have work.
    bool first = true;
    for (int paste = 0; paste < 4 && in.remaining_bytes() > 0; ++paste) {
        const int type = first && in.ConsumeBool() ? CAD_PASTE_GROUND : in.PickValueInArray(kTypes);
        first = false;
        std::vector<std::vector<CPntStr>> clipboard(in.ConsumeIntegralInRange<size_t>(0, 6));
        for (auto& line : clipboard) line = ConsumePolyline(in, 48);

        const std::vector<uint8_t> before = SectionRecords(s);
        const size_t lines = s.m_messages.Size();
        MessageList msgs;
        s.ImportPolyline(type, std::move(clipboard), msgs);
        s.m_messages.Append(msgs);
        const MessageList added = s.m_messages.Since(lines);
        const bool refused = std::any_of(added.begin(), added.end(), IsRefusalLine);
        if (refused && SectionRecords(s) != before) Finding("a refused paste changed the section");
        CheckImportedSection(s);
        DrawSection(s);
    }
    return 0;
}
