// The ranking of the trials after a successful circular run: every trial gets its place in
// `order`, 0 for the critical one (lowest factor of safety, or largest residual thrust), failed
// trials last.
#pragma once

#include <vector>

#include "model/CScanArcInfo.h"

// One trial as the ranking sorts it; records compare by value only.
class CSortOrderInfo {
public:
    CSortOrderInfo() = default;
    CSortOrderInfo(int index_, double value_) : index(index_), value(value_) {}
    CSortOrderInfo(const CSortOrderInfo&) = default;
    CSortOrderInfo& operator=(const CSortOrderInfo&) = default;
    virtual ~CSortOrderInfo() = default;

    bool operator<(const CSortOrderInfo& other) const { return value < other.value; }

    int index = 0;       // position in the trial list
    double value = 0.0;  // what the trial is ranked by
};

// Sets `order` of every trial. Purpose 0 (factor of safety) ranks by Fs ascending, a trial
// without a factor (Fs below 0, or not a number) counting as 1000; purpose 1 (residual thrust)
// by force descending, a trial without a positive thrust counting as -1. Trials of equal value
// keep their list order between them for purpose 0 and the reverse order for purpose 1. Any other
// purpose changes nothing.
void RankTrials(std::vector<CScanArcInfo>& trials, int purpose);
