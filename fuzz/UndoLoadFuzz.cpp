// The undo file as the document's undo and redo read it: a mask (the first four bytes) and the
// snapshots of the data sets it names, loaded through the container, then the first paint.
//
// Expected refusals: the archive's exceptions (a short record) and std::out_of_range (soil regions
// naming unknown points); a refused load changes nothing. An accepted load gives back exactly
// what it read: stored again and loaded into another new section, it stores the same bytes.
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "model/CMySlide.h"
#include "platform/Archive.h"

namespace {

// Opens the work file holding exactly `bytes`, from position 0.
void Fill(CArchiveFile& file, const std::vector<uint8_t>& bytes) {
    file.Close();
    if (!file.Open(FuzzFolder() + "/undo.tmp", CArchiveFile::createReadWrite)) Finding("cannot open the undo work file");
    if (!bytes.empty()) file.Write(bytes.data(), bytes.size());
    file.Seek(0);
}

// The bytes of the work file.
std::vector<uint8_t> Contents(CArchiveFile& file) {
    std::vector<uint8_t> bytes(file.GetLength());
    file.Seek(0);
    if (!bytes.empty() && file.Read(bytes.data(), bytes.size()) != bytes.size()) Finding("short read of the undo work file");
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < sizeof(int32_t)) return 0;
    int32_t mask = 0;
    std::memcpy(&mask, data, sizeof mask);
    CArchiveFile file;
    Fill(file, std::vector<uint8_t>(data + sizeof mask, data + size));

    CMySlide s;
    const std::vector<uint8_t> before = SectionRecords(s);
    try {
        s.ReadWriteUndo(file, mask, 0, true);
    } catch (const CArchiveException&) {
        if (SectionRecords(s) != before) Finding("a refused undo load changed the section");
        return 0;
    } catch (const std::out_of_range&) {
        if (SectionRecords(s) != before) Finding("a refused undo load changed the section");
        return 0;
    }
    DrawSection(s);

    Fill(file, {});
    s.ReadWriteUndo(file, mask, 0, false);
    const std::vector<uint8_t> stored = Contents(file);
    Fill(file, stored);
    CMySlide again;
    again.ReadWriteUndo(file, mask, 0, true);
    if (SectionRecords(again) != SectionRecords(s)) Finding("an undo record stored again loads as another section");
    return 0;
}
