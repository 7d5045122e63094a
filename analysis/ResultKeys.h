// The results of a calculated section read back together with its model, when the model's read
// renumbered a keyed list (model/PersistKit.h, kMaxKeptKey): the results that name entries of that
// list must name them by their new keys. Of the results only the anchor results of the critical
// surface name entries (anchors, by the derived anchors' keys); slices, trials and slice lines
// name none.
#pragma once

#include <string>

#include "analysis/CResultData.h"
#include "model/PersistKit.h"

// Gives every anchor result of `result` its anchor's new key under `anchors` (the model read's
// CAnchorData::renumbered; empty when it kept the keys, and then nothing changes). False, with
// `result` unchanged and `why` saying which result could not follow (in Chinese, for the line
// after kResultsRefusedLine), when a result names a key the renumbering does not hold: that
// anchor is not in the document, and the result cannot be given to any other. The caller then
// opens the section uncalculated.
bool RenumberResultKeys(CResultData& result, const KeyRenumbering& anchors, std::wstring& why);
