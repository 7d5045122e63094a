// A point picked in the CAD drawing: drawing units, y upwards, the z coordinate dropped. The
// plug-in's own point record, smaller than the program's: it carries no id.
#pragma once

namespace harvil {

class CPntStr {
public:
    CPntStr() = default;
    CPntStr(double px, double py) : x(px), y(py) {}
    CPntStr(const CPntStr&) = default;
    CPntStr& operator=(const CPntStr&) = default;
    virtual ~CPntStr() = default;

    double x = 0.0;
    double y = 0.0;
};

}  // namespace harvil
