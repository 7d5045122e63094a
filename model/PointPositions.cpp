/*
 * Maps each work point id to its position in the map's ascending order, through a table indexed by
 * id minus the first id where ids are nearly dense, else by binary search of the sorted ids.
 */
#include "model/PointPositions.h"

#include <algorithm>

PointPositions::PointPositions(const std::map<int, CWorkPntStr>& points) {
    m_ids.reserve(points.size());
    for (const auto& [id, wp] : points) m_ids.push_back(id);
    if (m_ids.empty()) return;
    // A table of a few entries a point at most, and a little more.
    const int64_t span = int64_t(m_ids.back()) - int64_t(m_ids.front()) + 1;
    // Ids 0 and 10000 span 10001 slots, more than 4*2+1024, so no table is built and Find
    // searches.
    if (span > 4 * int64_t(m_ids.size()) + 1024) return;
    m_first = m_ids.front();
    m_table.assign(size_t(span), -1);
    for (size_t i = 0; i < m_ids.size(); ++i) m_table[size_t(int64_t(m_ids[i]) - m_first)] = int32_t(i);
}

int32_t PointPositions::Find(int id) const {
    if (!m_table.empty()) {
        const int64_t at = int64_t(id) - m_first;
        return at >= 0 && at < int64_t(m_table.size()) ? m_table[size_t(at)] : -1;
    }
    const auto at = std::lower_bound(m_ids.begin(), m_ids.end(), id);
    return at != m_ids.end() && *at == id ? int32_t(at - m_ids.begin()) : -1;
}
