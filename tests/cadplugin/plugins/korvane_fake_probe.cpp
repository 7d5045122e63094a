// A stand-in for the maker's probe library: each export leaves a text that shows what it was
// given, and one throws, as an outside library might.
#include <stdexcept>
#include <string>

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

PROBE_EXPORT void GetManual(std::wstring* text, int version) {
    *text = L"探针手册 " + std::to_wstring(version) + L" 字数 " + std::to_wstring(text->size());
}

PROBE_EXPORT void GetArxVer(std::wstring* text, int version) {
    *text = L"探针版本 " + std::to_wstring(version) + L" 原文 " + *text;
}

PROBE_EXPORT void KorvaneProbeThrows(std::wstring* text, int) {
    *text = L"half done";
    throw std::runtime_error("the probe failed");
}
