// The rules of a section's soil table as the soil dialog edits it: the soils as a list in display
// order, each soil's `order` its position once the caller renumbers. Ids are the soils' keys, the
// ones soil regions refer to: an edit never changes the id of a soil that stays.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/CSoilInfo.h"
#include "model/PersistKit.h"

class CMySlide;

namespace SoilTable {

inline constexpr int kMinSoils = 1;
inline constexpr int kMaxSoils = 100;
inline constexpr int kSoilIds = 200;  // a new soil takes the smallest free id below this
// Colours of new soils: the soil of order k takes entry k % 10. COLORREF values.
inline constexpr std::array<int, 10> kNewSoilColors = {0x80FFFF, 0x80FFBF, 0x80FF80, 0xBFFF80, 0xFFFF80,
                                                       0xFFBF80, 0xFF80BF, 0xBF80FF, 0x8080FF, 0x80BFFF};
// The name of a new soil, with its id + 1.
inline constexpr const wchar_t* kNewSoilName = L"岩土层%d";
// The line of a soil region whose soil was deleted, with the name of the soil it now has.
inline constexpr const wchar_t* kSoilReplacedLine = L">>注意：部分地层由于被删除，以\"%s\"替代";

// The smallest id 0..kSoilIds-1 that no soil of `soils` uses; -1 when none is free.
int FreeSoilId(const std::vector<CSoilInfo>& soils);

// Appends a new soil: the smallest free id, the order after the last soil's (0 in an empty list),
// that order's colour, kNewSoilName with id + 1, CSoilInfo's values otherwise. False, nothing
// appended, when every id is used.
bool AppendNewSoil(std::vector<CSoilInfo>& soils);

// The soils of another section merged by name: a soil of the same name takes the imported values
// and colour but keeps its id, name and place (regions refer to it); any other is appended with
// the smallest free id (the file's ids belong to the file's section). Returns how many were not
// appended because the list holds kMaxSoils or no id is free.
int MergeSoils(std::vector<CSoilInfo>& soils, const std::vector<CSoilInfo>& imported);

// After an edit of the soil table: every soil region whose soil the table no longer holds takes
// the soil of the smallest id, with kSoilReplacedLine naming it, one line per region. Nothing
// without a slope surface or without soils.
void SubstituteDeletedSoils(CMySlide& s, MessageList& lines);

}  // namespace SoilTable
