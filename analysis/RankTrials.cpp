#include <algorithm>

#include "analysis/CSortOrderInfo.h"

namespace {

constexpr double kFailedFs = 1000.0;     // place of a trial without a factor of safety
constexpr double kFailedThrust = -1.0;   // place of a trial without a positive thrust

}  // namespace

void RankTrials(std::vector<CScanArcInfo>& trials, int purpose) {
    if (purpose != 0 && purpose != 1) return;
    std::vector<CSortOrderInfo> records;
    records.reserve(trials.size());
    for (int j = 0; j < static_cast<int>(trials.size()); ++j) {
        const CScanArcInfo& a = trials[j];
        // Written so that a value that is not a number lands with the failed trials: the sort
        // needs a strict weak order.
        const double value = purpose == 0 ? (a.Fs >= 0.0 ? a.Fs : kFailedFs)
                                          : (a.force > 0.0 ? a.force : kFailedThrust);
        records.emplace_back(j, value);
    }
    // Stable, so that the same trials give the same ranking whatever the threads did.
    std::stable_sort(records.begin(), records.end());
    if (purpose == 1) std::reverse(records.begin(), records.end());
    for (int p = 0; p < static_cast<int>(records.size()); ++p) trials[records[p].index].order = p;
}
