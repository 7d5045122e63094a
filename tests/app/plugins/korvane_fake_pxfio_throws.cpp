// A stand-in for the previous-version reader that breaks its promise and lets an exception out.
#include <sstream>
#include <stdexcept>

extern "C" __attribute__((visibility("default"))) bool OpenPrevFile(const char*, const char*, std::stringstream*) {
    throw std::runtime_error("fake reader fault");
}
