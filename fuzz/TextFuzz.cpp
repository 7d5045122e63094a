// The text conversions of platform/Text.h and the archive's strings, on any bytes: the first byte
// chooses the conversion, the rest is its input.
//
// Conversions never throw; what they produce is valid text of its encoding, and converting that
// once more changes nothing. Parsed numbers are finite and read back from their written form.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstring>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/Archive.h"
#include "platform/Text.h"

namespace {

void CheckScalarValues(const std::wstring& w, const char* what) {
    for (wchar_t c : w)
        if (c < 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            Finding(std::string(what) + " gave a character that is not a Unicode scalar value");
}

void Utf8(const std::string& bytes) {
    const std::wstring w = WideFromUtf8(bytes);
    CheckScalarValues(w, "WideFromUtf8");
    if (WideFromUtf8(Utf8FromWide(w)) != w) Finding("UTF-8 text does not convert back to itself");
}

void Utf16(const std::string& bytes) {
    const std::u16string units(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
    const std::wstring w = WideFromUtf16(units);
    CheckScalarValues(w, "WideFromUtf16");
    if (WideFromUtf16(Utf16FromWide(w)) != w) Finding("UTF-16 text does not convert back to itself");
}

void Gbk(const std::string& bytes) {
    const std::wstring w = WideFromGbk(bytes);
    CheckScalarValues(w, "WideFromGbk");
    if (WideFromGbk(GbkFromWide(w)) != w) Finding("GBK text does not convert back to itself");
    std::wstring strict;
    if (WideFromGbkStrict(bytes, strict) && strict != w) Finding("strict GBK disagrees with the lenient conversion");
}

// Wide text of any code units, as a broken string could hand it over.
void AnyWide(const std::string& bytes) {
    std::wstring w(bytes.size() / sizeof(wchar_t), L'\0');
    std::memcpy(w.data(), bytes.data(), w.size() * sizeof(wchar_t));
    CheckScalarValues(WideFromUtf8(Utf8FromWide(w)), "Utf8FromWide");
    CheckScalarValues(WideFromUtf16(Utf16FromWide(w)), "Utf16FromWide");
    CheckScalarValues(WideFromGbk(GbkFromWide(w)), "GbkFromWide");
}

void Numbers(const std::string& text) {
    double d = 0.0;
    if (ParseDouble(text, d)) {
        if (!std::isfinite(d)) Finding("ParseDouble accepted a number that is not finite");
        double back = 0.0;
        if (!ParseDouble(FormatFull17(d), back) || back != d) Finding("FormatFull17 does not read back exactly");
        if (!ParseDouble(FormatFixed(d), back) || !ParseDouble(FormatFixedCut(d), back))
            Finding("a fixed-point form does not read back");
    }
    int i = 0;
    if (ParseInt(text, i)) {
        int back = 0;
        if (!ParseInt(FormatA("%d", i), back) || back != i) Finding("an int does not read back");
    }
    bool b = false;
    ParseBool(text, b);
}

// The archive's strings (wide with their mark, or 8-bit GBK), read one after the other.
void ArchiveStrings(const std::string& bytes) {
    CArchive ar(bytes.data(), bytes.size());
    try {
        for (;;) CheckScalarValues(ar.ReadString(), "an archive string");
    } catch (const CArchiveException&) {
    }
}

// The program's formats with a text of any characters.
void Formats(const std::string& bytes) {
    const std::wstring w = WideFromUtf8(bytes);
    if (w.find(L'\0') != std::wstring::npos) return;
    const std::wstring line = Format(L">>%s：%d，%.3f", w.c_str(), int(bytes.size()), double(bytes.size()) / 7.0);
    if (line.compare(0, 2 + w.size(), L">>" + w) != 0) Finding("Format lost or changed a %s text");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 7) {
    case 0: Utf8(bytes); break;
    case 1: Utf16(bytes); break;
    case 2: Gbk(bytes); break;
    case 3: AnyWide(bytes); break;
    case 4: Numbers(bytes); break;
    case 5: ArchiveStrings(bytes); break;
    case 6: Formats(bytes); break;
    }
    return 0;
}
