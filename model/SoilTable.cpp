#include "model/SoilTable.h"

#include <algorithm>

#include "model/CMySlide.h"
#include "platform/Text.h"

namespace SoilTable {

int FreeSoilId(const std::vector<CSoilInfo>& soils) {
    std::vector<bool> used(kSoilIds, false);
    for (const CSoilInfo& s : soils)
        if (s.id >= 0 && s.id < kSoilIds) used[static_cast<size_t>(s.id)] = true;
    const auto free = std::find(used.begin(), used.end(), false);
    return free == used.end() ? -1 : static_cast<int>(free - used.begin());
}

bool AppendNewSoil(std::vector<CSoilInfo>& soils) {
    const int id = FreeSoilId(soils);
    if (id < 0) return false;
    CSoilInfo s;
    s.id = id;
    // An emptied table starts again at order 0 and the first colour.
    s.order = soils.empty() ? 0 : soils.back().order + 1;
    s.color = kNewSoilColors[static_cast<size_t>(s.order) % kNewSoilColors.size()];
    s.name = Format(kNewSoilName, id + 1);
    soils.push_back(s);
    return true;
}

int MergeSoils(std::vector<CSoilInfo>& soils, const std::vector<CSoilInfo>& imported) {
    int left = 0;
    for (const CSoilInfo& in : imported) {
        const auto same =
            std::find_if(soils.begin(), soils.end(), [&in](const CSoilInfo& s) { return s.name == in.name; });
        if (same != soils.end()) {
            same->r = in.r;
            same->c = in.c;
            same->fi = in.fi;
            same->rsat = in.rsat;
            same->csat = in.csat;
            same->fisat = in.fisat;
            same->frbk = in.frbk;
            same->color = in.color;
            continue;
        }
        const int id = FreeSoilId(soils);
        // A table beyond kMaxSoils is one that neither the dialog's count nor its OK would accept.
        if (static_cast<int>(soils.size()) >= kMaxSoils || id < 0) {
            ++left;
            continue;
        }
        CSoilInfo s = in;
        s.id = id;
        soils.push_back(s);
    }
    return left;
}

void SubstituteDeletedSoils(CMySlide& s, MessageList& lines) {
    if (s.m_ground.Points.empty() || s.m_soil.SoilList.empty()) return;
    // Regions refer to the table's key; the dialog's table keys each soil by its id.
    const auto& [key, first] = *s.m_soil.SoilList.begin();
    for (CPolygonInfo& region : s.m_soilPolygon.m_polygons) {
        if (s.m_soil.SoilList.count(region.idSoil)) continue;
        region.idSoil = key;
        lines.push_back(Format(kSoilReplacedLine, first.name.c_str()));
    }
}

}  // namespace SoilTable
