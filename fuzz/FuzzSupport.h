// What the fuzz targets share: a private settings folder, the data.xml text and the picture of a
// section, and the checks that turn a model breaking its own promises into a finding.
//
// A finding ends the run with abort(): libFuzzer keeps the input that got there, and scripts/fuzz
// counts it like a crash or a sanitizer report. Expected refusals (the tree's errors, an archive
// exception, std::out_of_range of a region naming an unknown point) are not findings; each target
// catches exactly those and nothing else, so any other exception escapes and ends the run too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CMySlide;

// Makes a private folder for the run, removed again at exit, and points the settings store at it
// (the constructors read and create stored defaults). Call from LLVMFuzzerInitialize.
void FuzzInit();
// The private folder, for work files of a target.
const std::string& FuzzFolder();

// Prints `what` and aborts.
[[noreturn]] void Finding(const std::string& what);

// The section's data.xml text as the document writes it (the model's part).
std::string SectionXml(CMySlide& s);

// The undo records of every data set, as the bytes of the undo file: a cheaper comparison than
// SectionXml, and exact (every double bit for bit).
std::vector<uint8_t> SectionRecords(CMySlide& s);

// Draws the section into a recording back end, as the view's next paint does, and returns the
// number of drawing calls.
size_t DrawSection(CMySlide& s);

// Promises that hold for every section the engine accepted, whatever it came from:
// - every output line begins with ">>";
// - the outline is empty, or holds n + 3 points for n >= 1 relative surface points;
// - region i has id i, each of its point ids names a work point and `points` copies them, and
//   each hole names another region.
void CheckSection(const CMySlide& s);

// What an import or a paste promises on top, once the re-basing has run: every coordinate of the
// section is a valid one (model/PersistKit.h), the entered slope surface never runs backwards in
// x, every soil region runs counter-clockwise and encloses an area, and the section is one a
// document can hold (SectionXmlNodes within kMaxSectionXmlNodes).
void CheckImportedSection(const CMySlide& s);

// True for a line by which an import or a paste refused everything it brought: a coordinate that
// is not valid, a polyline of too many points, a section too large for a document. Such an
// import must change nothing.
bool IsRefusalLine(const std::wstring& line);
