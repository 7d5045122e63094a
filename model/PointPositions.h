// The positions of the soil regions' work points, by id, for outlines of millions of ids.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "model/CSoilPolygon.h"

// The position of each work point's id in the map's order: a table by id where the ids are nearly
// dense (as a build numbers them), else a search of the sorted ids. Holds no reference to the map.
class PointPositions {
public:
    explicit PointPositions(const std::map<int, CWorkPntStr>& points);
    // The position of `id` among the points, from 0; -1 when no point has it.
    int32_t Find(int id) const;

private:
    std::vector<int> m_ids;        // the ids, ascending
    std::vector<int32_t> m_table;  // position by id - m_first; empty: search m_ids
    int64_t m_first = 0;
};
