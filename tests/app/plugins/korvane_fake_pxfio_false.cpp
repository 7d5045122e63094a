// A stand-in for the previous-version reader that cannot translate anything. It writes into the
// stream before refusing, so a caller that used the stream after a refusal would show it.
#include <sstream>

extern "C" __attribute__((visibility("default"))) bool OpenPrevFile(const char*, const char*, std::stringstream* out) {
    if (out) *out << "<Korvane fileVer=\"33\"/>";
    return false;
}
