#include "platform/Text.h"

#include <iconv.h>
#include <locale.h>

#include <cerrno>
#include <cstdio>
#include <cwchar>
#include <vector>

namespace {

// The "C" locale, installed for the calling thread only while a number is formatted, so that
// neither Qt's start-up nor a user's comma-decimal locale changes what is written.
locale_t CLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

class ScopedCLocale {
public:
    ScopedCLocale() : old_(uselocale(CLocale())) {}
    ~ScopedCLocale() { uselocale(old_); }
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
    locale_t old_;
};

// glibc's wide printf reads "%s" as a narrow string; the program's formats mean a wide one.
// Rewrites each plain "%s" (and "%c") conversion to its "l" form; everything else stays.
std::wstring WidenConversions(const wchar_t* fmt) {
    std::wstring out;
    for (const wchar_t* p = fmt; *p; ++p) {
        out.push_back(*p);
        if (*p != L'%') continue;
        if (p[1] == L'%') {
            out.push_back(*++p);
            continue;
        }
        // flags, width, precision
        ++p;
        while (*p && std::wcschr(L"-+ #0123456789.*", *p)) out.push_back(*p++);
        bool hasLength = false;
        while (*p && std::wcschr(L"hlLqjzt", *p)) {
            out.push_back(*p++);
            hasLength = true;
        }
        if (!*p) break;
        if (!hasLength && (*p == L's' || *p == L'c')) out.push_back(L'l');
        if (*p == L'S') {
            out.push_back(L'l');
            out.push_back(L's');
        } else if (*p == L'C') {
            out.push_back(L'l');
            out.push_back(L'c');
        } else {
            out.push_back(*p);
        }
    }
    return out;
}

std::string Iconv(const char* to, const char* from, const char* data, size_t bytes) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string out;
    std::vector<char> buf(4 * bytes + 16);
    char* in = const_cast<char*>(data);
    size_t inLeft = bytes;
    while (inLeft > 0) {
        char* o = buf.data();
        size_t oLeft = buf.size();
        size_t rc = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buf.data(), buf.size() - oLeft);
        if (rc == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            // An invalid or unconvertible sequence: write '?' and skip one input unit.
            out.push_back('?');
            const size_t unit = std::string(from).rfind("UTF-32", 0) == 0 || std::string(from) == "WCHAR_T"
                                    ? sizeof(wchar_t)
                                    : (std::string(from).rfind("UTF-16", 0) == 0 ? 2 : 1);
            const size_t skip = unit < inLeft ? unit : inLeft;
            in += skip;
            inLeft -= skip;
            // a '?' in the target encoding for wide targets
            if (std::string(to).rfind("UTF-32", 0) == 0 || std::string(to) == "WCHAR_T") {
                out.pop_back();
                const wchar_t q = L'?';
                out.append(reinterpret_cast<const char*>(&q), sizeof q);
            } else if (std::string(to).rfind("UTF-16", 0) == 0) {
                out.pop_back();
                out.append("?\0", 2);
            }
        }
    }
    iconv_close(cd);
    return out;
}

std::wstring WideFromBytes(const std::string& bytes) {
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
}

constexpr const char* kWide = "UTF-32LE";  // wchar_t on x86-64 Linux

}  // namespace

std::wstring FormatV(const wchar_t* fmt, va_list args) {
    const std::wstring f = WidenConversions(fmt);
    ScopedCLocale c;
    std::vector<wchar_t> buf(256);
    for (;;) {
        va_list copy;
        va_copy(copy, args);
        const int n = std::vswprintf(buf.data(), buf.size(), f.c_str(), copy);
        va_end(copy);
        if (n >= 0 && static_cast<size_t>(n) < buf.size()) return std::wstring(buf.data(), n);
        if (buf.size() > (1u << 24)) return {};  // a conversion glibc cannot encode
        buf.resize(buf.size() * 2);
    }
}

std::wstring Format(const wchar_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::wstring s = FormatV(fmt, args);
    va_end(args);
    return s;
}

std::string FormatA(const char* fmt, ...) {
    ScopedCLocale c;
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string s;
    if (n > 0) {
        s.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(s.data(), s.size(), fmt, args);
        s.resize(static_cast<size_t>(n));
    }
    va_end(args);
    return s;
}

std::string Utf8FromWide(const std::wstring& s) {
    return Iconv("UTF-8", kWide, reinterpret_cast<const char*>(s.data()), s.size() * sizeof(wchar_t));
}

std::wstring WideFromUtf8(const std::string& s) { return WideFromBytes(Iconv(kWide, "UTF-8", s.data(), s.size())); }

std::u16string Utf16FromWide(const std::wstring& s) {
    const std::string b =
        Iconv("UTF-16LE", kWide, reinterpret_cast<const char*>(s.data()), s.size() * sizeof(wchar_t));
    return std::u16string(reinterpret_cast<const char16_t*>(b.data()), b.size() / 2);
}

std::wstring WideFromUtf16(const std::u16string& s) {
    return WideFromBytes(Iconv(kWide, "UTF-16LE", reinterpret_cast<const char*>(s.data()), s.size() * 2));
}

std::string GbkFromWide(const std::wstring& s) {
    return Iconv("GBK", kWide, reinterpret_cast<const char*>(s.data()), s.size() * sizeof(wchar_t));
}

std::wstring WideFromGbk(const std::string& s) { return WideFromBytes(Iconv(kWide, "GBK", s.data(), s.size())); }
