#include "analysis/ResultKeys.h"

#include <vector>

#include "platform/Text.h"

bool RenumberResultKeys(CResultData& result, const KeyRenumbering& anchors, std::wstring& why) {
    if (anchors.empty()) return true;
    // All keys are looked up before any changes, so a result that cannot follow leaves the list
    // as it was read.
    std::vector<int> keys;
    keys.reserve(result.anchorResults.size());
    for (const CAnchorResultInfo& a : result.anchorResults) {
        const auto to = anchors.find(a.id);
        if (to == anchors.end()) {
            why = Format(L"锚杆已重新编号，但计算结果中的锚杆%d不在文档中", a.id);
            return false;
        }
        keys.push_back(to->second);
    }
    for (size_t i = 0; i < keys.size(); ++i) result.anchorResults[i].id = keys[i];
    return true;
}
