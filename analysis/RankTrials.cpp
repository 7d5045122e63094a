#include <algorithm>

#include "analysis/CSortOrderInfo.h"
#include "model/KorvaneCodes.h"

namespace {

constexpr double kFailedThrust = -1.0;   // place of a trial without a positive thrust

}  // namespace

void RankTrials(std::vector<CScanArcInfo>& trials, int purpose) {
    if (purpose != PURPOSE_FS && purpose != PURPOSE_THRUST) return;
    std::vector<CSortOrderInfo> records;
    records.reserve(trials.size());
    for (int j = 0; j < static_cast<int>(trials.size()); ++j) {
        const CScanArcInfo& a = trials[j];
        // Written so that a value that is not a number lands with the failed trials: the sort
        // needs a strict weak order.
        const double value = purpose == PURPOSE_FS ? (a.Fs >= 0.0 ? a.Fs : kNoFactor)
                                          : (a.force > 0.0 ? a.force : kFailedThrust);
        records.emplace_back(j, value);
    }
    // Stable, so that the same trials give the same ranking whatever the threads did.
    std::stable_sort(records.begin(), records.end());
    if (purpose == PURPOSE_THRUST) std::reverse(records.begin(), records.end());
    for (int p = 0; p < static_cast<int>(records.size()); ++p) trials[records[p].index].order = p;
}
