// One line load as picked: its two end points.
#pragma once

namespace harvil {

class CDistLoadInfo {
public:
    CDistLoadInfo() = default;
    CDistLoadInfo(const CDistLoadInfo&) = default;
    CDistLoadInfo& operator=(const CDistLoadInfo&) = default;
    virtual ~CDistLoadInfo() = default;

    int valid = 0;  // 1 when the entry holds picked points, 0 when empty
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
};

}  // namespace harvil
