#include "platform/Text.h"

#include <iconv.h>
#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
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
void WidenConversions(const wchar_t* fmt, std::wstring& out) {
    out.clear();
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
}

// The encodings the conversions use, with their code-unit size and the replacement character
// written in place of input that cannot be converted.
struct Encoding {
    const char* name;
    size_t unit;              // bytes of one input unit skipped after an invalid sequence
    std::string_view question;  // '?' in this encoding
};
constexpr Encoding kWide{"UTF-32LE", 4, std::string_view("?\0\0\0", 4)};  // wchar_t on Linux
constexpr Encoding kUtf8{"UTF-8", 1, "?"};
constexpr Encoding kUtf16{"UTF-16LE", 2, std::string_view("?\0", 2)};
constexpr Encoding kGbk{"GBK", 1, "?"};
static_assert(sizeof(wchar_t) == 4, "wide strings are UTF-32");

// Converts with iconv; every invalid or unconvertible input unit becomes one '?' in the
// output, and an incomplete sequence at the end becomes one '?' as well.
std::string Iconv(const Encoding& to, const Encoding& from, const char* data, size_t bytes) {
    iconv_t cd = iconv_open(to.name, from.name);
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string out;
    std::vector<char> buf(4 * bytes + 16);
    char* in = const_cast<char*>(data);
    size_t inLeft = bytes;
    while (inLeft > 0) {
        char* o = buf.data();
        size_t oLeft = buf.size();
        const size_t rc = iconv(cd, &in, &inLeft, &o, &oLeft);
        const int err = errno;
        out.append(buf.data(), buf.size() - oLeft);
        if (rc != static_cast<size_t>(-1) || err == E2BIG) continue;
        // EILSEQ: an invalid or unrepresentable unit; EINVAL: a sequence cut short at the end.
        out.append(to.question);
        const size_t skip = err == EINVAL ? inLeft : std::min(from.unit, inLeft);
        in += skip;
        inLeft -= skip;
    }
    iconv_close(cd);
    return out;
}

std::wstring WideFromBytes(const std::string& bytes) {
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
}

std::string_view Trimmed(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t' || t.front() == '\n' || t.front() == '\r'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\n' || t.back() == '\r'))
        t.remove_suffix(1);
    return t;
}

// A leading '+' is accepted as the tree's stream reader does; from_chars does not take it.
std::string_view WithoutPlus(std::string_view t) {
    if (t.size() > 1 && t.front() == '+' && t[1] != '-' && t[1] != '+') t.remove_prefix(1);
    return t;
}

}  // namespace

std::wstring FormatV(const wchar_t* fmt, va_list args) {
    // Per thread and kept: the solvers format a trace line for every iteration of every trial
    // on every pool thread, and only the returned text need be allocated.
    thread_local std::wstring f;
    thread_local std::vector<wchar_t> buf(256);
    WidenConversions(fmt, f);
    ScopedCLocale c;
    std::wstring text;
    for (;;) {
        va_list copy;
        va_copy(copy, args);
        const int n = std::vswprintf(buf.data(), buf.size(), f.c_str(), copy);
        va_end(copy);
        if (n >= 0 && static_cast<size_t>(n) < buf.size()) {
            text.assign(buf.data(), n);
            break;
        }
        if (buf.size() > (1u << 24)) break;  // a conversion glibc cannot encode: no text
        buf.resize(buf.size() * 2);
    }
    if (buf.size() > 4096) std::vector<wchar_t>(256).swap(buf);  // keep no rare long text's room
    return text;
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
    return Iconv(kUtf8, kWide, reinterpret_cast<const char*>(s.data()), s.size() * sizeof(wchar_t));
}

std::wstring WideFromUtf8(const std::string& s) { return WideFromBytes(Iconv(kWide, kUtf8, s.data(), s.size())); }

std::u16string Utf16FromWide(const std::wstring& s) {
    const std::string b =
        Iconv(kUtf16, kWide, reinterpret_cast<const char*>(s.data()), s.size() * sizeof(wchar_t));
    return std::u16string(reinterpret_cast<const char16_t*>(b.data()), b.size() / 2);
}

std::wstring WideFromUtf16(const std::u16string& s) {
    return WideFromBytes(Iconv(kWide, kUtf16, reinterpret_cast<const char*>(s.data()), s.size() * 2));
}

std::string GbkFromWide(const std::wstring& s) {
    return Iconv(kGbk, kWide, reinterpret_cast<const char*>(s.data()), s.size() * sizeof(wchar_t));
}

std::wstring WideFromGbk(const std::string& s) { return WideFromBytes(Iconv(kWide, kGbk, s.data(), s.size())); }

bool WideFromGbkStrict(std::string_view s, std::wstring& out) {
    iconv_t cd = iconv_open(kWide.name, kGbk.name);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string bytes;
    std::vector<char> buf(4 * s.size() + 16);  // a GBK byte never gives more than one character
    char* in = const_cast<char*>(s.data());
    size_t inLeft = s.size();
    bool ok = true;
    while (ok && inLeft > 0) {
        char* o = buf.data();
        size_t oLeft = buf.size();
        const size_t rc = iconv(cd, &in, &inLeft, &o, &oLeft);
        const int err = errno;
        bytes.append(buf.data(), buf.size() - oLeft);
        ok = rc != static_cast<size_t>(-1) || err == E2BIG;
    }
    iconv_close(cd);
    if (ok) out = WideFromBytes(bytes);
    return ok;
}

std::string FormatFixed(double v) { return FormatA("%f", v); }

std::string FormatFixedCut(double v, int keep) {
    std::string s = FormatA("%f", v);
    const size_t point = s.find('.');
    if (point != std::string::npos && keep >= 0 && point + 1 + static_cast<size_t>(keep) < s.size())
        s.resize(point + 1 + static_cast<size_t>(keep));
    return s;
}

std::string FormatFull17(double v) { return FormatA("%.17g", v); }

namespace {

template <class Int>
bool ParseWholeInt(std::string_view text, Int& out) {
    const std::string_view t = WithoutPlus(Trimmed(text));
    Int v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return false;
    out = v;
    return true;
}

}  // namespace

bool ParseInt(std::string_view text, int& out) { return ParseWholeInt(text, out); }

bool ParseInt(std::string_view text, std::int64_t& out) { return ParseWholeInt(text, out); }

bool ParseDouble(std::string_view text, double& out) {
    const std::string_view t = WithoutPlus(Trimmed(text));
    double v = 0.0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool ParseBool(std::string_view text, bool& out) {
    const std::string_view t = Trimmed(text);
    if (t == "1" || t == "true") {
        out = true;
    } else if (t == "0" || t == "false") {
        out = false;
    } else {
        return false;
    }
    return true;
}
