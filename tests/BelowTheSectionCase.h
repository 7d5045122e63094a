// The homogeneous sample section with its centre grid moved below the section: 101 × 101 centres
// from y -40 to -30 (entered), where no slip circle can reach the body (a slip circle's arc lies
// below its centre, and the ground lies nowhere below y 10). No trial gives a factor of safety. The
// window and the runner must end such a run with the same line, with these figures: 101 × 101
// trials and the 183,718 circles their radius scans evaluate (the count the runner printed for
// this section before the line was written).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace below_the_section {

// The changes of the sample's "data.xml" text, each made once: the grid's divisions and its
// corners, as entered and relative to the data origin (100, 100).
inline const std::vector<std::pair<std::string, std::string>>& Changes() {
    static const std::vector<std::pair<std::string, std::string>> changes = {
        {"numX=\"8\" numY=\"8\"", "numX=\"100\" numY=\"100\""},
        {"<LBOriginPoint id=\"-1\" x=\"24.000000\" y=\"22.000000\"/>",
         "<LBOriginPoint id=\"-1\" x=\"24.000000\" y=\"-40.000000\"/>"},
        {"<RTOriginPoint id=\"-1\" x=\"40.000000\" y=\"38.000000\"/>",
         "<RTOriginPoint id=\"-1\" x=\"40.000000\" y=\"-30.000000\"/>"},
        {"<LBPoint id=\"-1\" x=\"124.000000\" y=\"122.000000\"/>", "<LBPoint id=\"-1\" x=\"124.000000\" y=\"60.000000\"/>"},
        {"<RTPoint id=\"-1\" x=\"140.000000\" y=\"138.000000\"/>", "<RTPoint id=\"-1\" x=\"140.000000\" y=\"70.000000\"/>"},
    };
    return changes;
}

// The sample's text with the changes made; false when one of them is not in it.
inline bool Change(std::string& text) {
    for (const auto& [from, to] : Changes()) {
        const size_t at = text.find(from);
        if (at == std::string::npos) return false;
        text.replace(at, from.size(), to);
    }
    return true;
}

inline constexpr unsigned long long kTrials = 101ull * 101ull;
inline constexpr unsigned long long kCircles = 183718;

// The run's last lines before its separator, UTF-8.
inline constexpr const char* kFailedLine = ">>计算失败!";
inline constexpr const char* kReasonLine =
    ">>错误：10201个圆心的183718个圆均未得到安全系数，其中0个圆与坡体相交，圆心范围位于坡面线下方，请将圆心范围移至坡体上方";

}  // namespace below_the_section
