// The plug-in's clipboard stream as the container imports it (CMySlide::ImportArchive): the
// stream's version, then the fuzzer's bytes as the seven sections. What the first import leaves
// of the bytes is imported once more into the same section, as a second paste over a section that
// already holds data; a paint follows each import.
//
// Expected refusals: the archive's exceptions (a stream that ends inside a section); they, and a
// stream refused (its coordinates, a polyline of too many points, a section too large for a
// document), must change nothing. After an accepted stream the section
// keeps what the imports promise (CheckImportedSection).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "model/CMySlide.h"
#include "platform/Archive.h"

namespace {

// Imports `bytes` behind the current version into `s`; returns how many bytes the import read.
size_t Import(CMySlide& s, const uint8_t* data, size_t size) {
    CArchive out;
    out << int32_t(CLIP_DATA_VERSION);
    std::vector<uint8_t> bytes = out.Bytes();
    bytes.insert(bytes.end(), data, data + size);
    CArchive ar(std::move(bytes));

    const std::vector<uint8_t> before = SectionRecords(s);
    const size_t lines = s.m_messages.Size();
    try {
        s.ImportArchive(ar);
    } catch (const CArchiveException&) {  // the end-of-file exception is one of them
        if (SectionRecords(s) != before) Finding("a stream cut short changed the section");
        if (s.m_messages.Size() != lines) Finding("a stream cut short added output lines");
        return size;
    }
    const MessageList added = s.m_messages.Since(lines);
    const bool refused = std::any_of(added.begin(), added.end(), IsRefusalLine);
    if (refused && SectionRecords(s) != before) Finding("a refused stream changed the section");
    CheckImportedSection(s);
    DrawSection(s);
    // The bytes the import left: the archive tells no position, so they are counted off one by one.
    size_t left = 0;
    try {
        for (uint8_t b = 0;; ++left) ar.Read(&b, 1);
    } catch (const CArchiveEofException&) {
    }
    return size - std::min(size, left);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMySlide s;
    const size_t used = Import(s, data, size);
    if (used < size) Import(s, data + used, size - used);
    return 0;
}
