// The document's "data.xml" entry as the desktop program's open and the command-line runner
// read it: the section reader (the header's rules, then the whole tree read through the
// container), then the first paint.
//
// The reader refuses with a line and never throws. An accepted document must keep the
// container's promises (CheckSection) and reach a fixed point: written out and read back, it
// writes the same text again.
#include <sstream>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "model/CMySlide.h"
#include "model/SectionReader.h"

namespace {

// Reads `text` into `s`; false when the reader refuses it.
bool ReadDocument(const std::string& text, CMySlide& s) {
    std::istringstream in(text);
    const SectionReadResult r = ReadSectionXml(in, s);
    if (!r.Ok() && (r.reason.empty() || r.reason.find('\n') != std::string::npos))
        Finding("a refusal without its one line");
    return r.Ok();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMySlide s;
    if (!ReadDocument(std::string(reinterpret_cast<const char*>(data), size), s)) return 0;
    CheckSection(s);
    DrawSection(s);

    const std::string once = SectionXml(s);
    CMySlide again;
    if (!ReadDocument(once, again)) Finding("a document written by the container is refused on reading");
    CheckSection(again);
    if (SectionXml(again) != once) Finding("a document read back writes other text");
    return 0;
}
