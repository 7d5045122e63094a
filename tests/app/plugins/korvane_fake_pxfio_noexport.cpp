// A stand-in for the previous-version reader that loads but lacks the export the program asks
// for (a near miss of its name is there instead).
#include <sstream>

extern "C" __attribute__((visibility("default"))) bool OpenPrevFileW(const char*, const char*, std::stringstream*) {
    return true;
}
