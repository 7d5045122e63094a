// One point load as picked: the point it acts at. The program takes size and direction from its
// own defaults.
#pragma once

namespace harvil {

class CPntLoadInfo {
public:
    CPntLoadInfo() = default;
    CPntLoadInfo(const CPntLoadInfo&) = default;
    CPntLoadInfo& operator=(const CPntLoadInfo&) = default;
    virtual ~CPntLoadInfo() = default;

    int valid = 0;  // 1 when the entry holds a picked point, 0 when empty (never picked or deleted)
    double x = 0.0;
    double y = 0.0;
};

}  // namespace harvil
