#include "platform/Text.h"

#include <iconv.h>
#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <type_traits>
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

// ---- a minus sign on a zero --------------------------------------------------------------
// A value that rounds to zero in its conversion (-0.0004 in "%.3f", -0.0 itself) keeps its sign
// in printf: "-0.000". The texts of Format and FormatA are read by people, who take that for a
// negative number, so they print such a conversion as +0 prints it. The walk below formats the
// text again one conversion at a time; it runs only for a text where a minus sign is followed by zeros.

// True for the text of a floating conversion that shows a minus sign and nothing but zeros:
// "-0.000", "-0", "-0.000000e+00", "-0x0p+0". Not for "-0.001", "-1e-20", "-nan" or "-inf".
template <class CharT>
bool IsSignedZero(std::basic_string_view<CharT> t) {
    bool minus = false, zero = false;
    for (const CharT c : t) {
        if (c == CharT('-')) minus = true;
        else if (c == CharT('0')) zero = true;
        else if ((c >= CharT('1') && c <= CharT('9')) || c == CharT('n') || c == CharT('N') || c == CharT('i') ||
                 c == CharT('I'))
            return false;
    }
    return minus && zero;
}

// A quick look at a whole text for a minus sign followed by zeros (and points) only, before
// any other digit: the texts of most negative numbers ("-0.25", "-12.5") are passed over
// without the walk.
template <class CharT>
bool MayHoldSignedZero(std::basic_string_view<CharT> t) {
    for (size_t at = t.find(CharT('-')); at != t.npos; at = t.find(CharT('-'), at + 1)) {
        size_t k = at + 1;
        if (k >= t.size() || t[k] != CharT('0')) continue;
        while (k < t.size() && (t[k] == CharT('0') || t[k] == CharT('.'))) ++k;
        if (k == t.size() || t[k] < CharT('1') || t[k] > CharT('9')) return true;
    }
    return false;
}

template <class CharT>
bool IsOneOf(CharT c, const char* set) {
    for (; *set; ++set)
        if (c == CharT(*set)) return true;
    return false;
}

template <class CharT>
void AppendWhole(std::basic_string<CharT>& out, int v) {
    for (const char c : std::to_string(v)) out.push_back(CharT(c));
}

// printf of one conversion into `out`, through a buffer grown as needed (glibc's swprintf gives
// -1 both for a buffer too small and for a conversion it cannot encode). False for the latter.
template <class... A>
bool PrintPiece(std::string& out, const std::string& spec, A... a) {
    const int n = std::snprintf(nullptr, 0, spec.c_str(), a...);
    if (n < 0) return false;
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::snprintf(buf.data(), buf.size(), spec.c_str(), a...);
    out.append(buf.data(), static_cast<size_t>(n));
    return true;
}
template <class... A>
bool PrintPiece(std::wstring& out, const std::wstring& spec, A... a) {
    for (size_t size = 64; size <= (1u << 24); size *= 2) {
        std::vector<wchar_t> buf(size);
        const int n = std::swprintf(buf.data(), buf.size(), spec.c_str(), a...);
        if (n >= 0) {
            out.append(buf.data(), static_cast<size_t>(n));
            return true;
        }
    }
    return false;
}

// A floating conversion: printed as +0 prints it when its own text is a signed zero.
template <class CharT, class Real>
bool PrintReal(std::basic_string<CharT>& out, const std::basic_string<CharT>& spec, Real v) {
    std::basic_string<CharT> piece;
    if (!PrintPiece(piece, spec, v)) return false;
    if (IsSignedZero(std::basic_string_view<CharT>(piece))) {
        piece.clear();
        if (!PrintPiece(piece, spec, Real(0))) return false;
    }
    out += piece;
    return true;
}

// `fmt` with `args` into `out`, conversion by conversion, every floating one as PrintReal prints
// it. `fmt` is a format as printf takes it (a wide one already widened). False, `out` partly
// written, for a conversion the walk does not take ("%n", an unknown letter) or cannot print.
template <class CharT>
bool FormatWithoutSignedZeros(const CharT* fmt, va_list args, std::basic_string<CharT>& out) {
    using String = std::basic_string<CharT>;
    out.clear();
    for (const CharT* p = fmt; *p;) {
        if (*p != CharT('%')) {
            out.push_back(*p++);
            continue;
        }
        if (p[1] == CharT('%')) {
            out.push_back(CharT('%'));
            p += 2;
            continue;
        }
        // The conversion's own format, with a width or precision of '*' written out.
        String spec(1, CharT('%'));
        ++p;
        while (*p && IsOneOf(*p, "-+ #0'")) spec.push_back(*p++);
        if (*p == CharT('*')) {
            int width = va_arg(args, int);
            if (width < 0) {  // a negative width is the '-' flag
                spec.push_back(CharT('-'));
                width = -width;
            }
            AppendWhole(spec, width);
            ++p;
        }
        while (*p >= CharT('0') && *p <= CharT('9')) spec.push_back(*p++);
        if (*p == CharT('.')) {
            ++p;
            if (*p == CharT('*')) {
                const int precision = va_arg(args, int);
                ++p;
                if (precision >= 0) {  // a negative precision is none
                    spec.push_back(CharT('.'));
                    AppendWhole(spec, precision);
                }
            } else {
                spec.push_back(CharT('.'));
                while (*p >= CharT('0') && *p <= CharT('9')) spec.push_back(*p++);
            }
        }
        std::string length;
        while (*p && IsOneOf(*p, "hlLqjzt")) {
            length.push_back(static_cast<char>(*p));
            spec.push_back(*p++);
        }
        if (!*p) return false;
        const CharT conversion = *p++;
        spec.push_back(conversion);
        bool ok = true;
        if (IsOneOf(conversion, "di")) {
            if (length == "l") ok = PrintPiece(out, spec, va_arg(args, long));
            else if (length == "ll" || length == "q") ok = PrintPiece(out, spec, va_arg(args, long long));
            else if (length == "j") ok = PrintPiece(out, spec, va_arg(args, std::intmax_t));
            else if (length == "z") ok = PrintPiece(out, spec, va_arg(args, std::make_signed_t<std::size_t>));
            else if (length == "t") ok = PrintPiece(out, spec, va_arg(args, std::ptrdiff_t));
            else ok = PrintPiece(out, spec, va_arg(args, int));  // none, "h", "hh": promoted to int
        } else if (IsOneOf(conversion, "uoxX")) {
            if (length == "l") ok = PrintPiece(out, spec, va_arg(args, unsigned long));
            else if (length == "ll" || length == "q") ok = PrintPiece(out, spec, va_arg(args, unsigned long long));
            else if (length == "j") ok = PrintPiece(out, spec, va_arg(args, std::uintmax_t));
            else if (length == "z") ok = PrintPiece(out, spec, va_arg(args, std::size_t));
            else if (length == "t") ok = PrintPiece(out, spec, va_arg(args, std::make_unsigned_t<std::ptrdiff_t>));
            else ok = PrintPiece(out, spec, va_arg(args, unsigned));
        } else if (IsOneOf(conversion, "fFeEgGaA")) {
            if (length == "L") ok = PrintReal(out, spec, va_arg(args, long double));
            else ok = PrintReal(out, spec, va_arg(args, double));
        } else if (conversion == CharT('c')) {
            if (length == "l") ok = PrintPiece(out, spec, va_arg(args, std::wint_t));
            else ok = PrintPiece(out, spec, va_arg(args, int));
        } else if (conversion == CharT('s')) {
            if (length == "l") ok = PrintPiece(out, spec, va_arg(args, const wchar_t*));
            else ok = PrintPiece(out, spec, va_arg(args, const char*));
        } else if (conversion == CharT('p')) {
            ok = PrintPiece(out, spec, va_arg(args, void*));
        } else {
            return false;
        }
        if (!ok) return false;
    }
    return true;
}

// printf with the "C" locale, as it stands: the data file's number forms, which keep every sign.
std::string RawFormatA(const char* fmt, va_list args) {
    ScopedCLocale c;
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string s;
    if (n > 0) {
        s.resize(static_cast<size_t>(n) + 1);
        va_copy(copy, args);
        std::vsnprintf(s.data(), s.size(), fmt, copy);
        va_end(copy);
        s.resize(static_cast<size_t>(n));
    }
    return s;
}

std::string RawFormatA(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string s = RawFormatA(fmt, args);
    va_end(args);
    return s;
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
    if (MayHoldSignedZero(std::wstring_view(text))) {
        std::wstring walked;
        va_list copy;
        va_copy(copy, args);
        if (FormatWithoutSignedZeros(f.c_str(), copy, walked)) text.swap(walked);
        va_end(copy);
    }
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
    va_list args;
    va_start(args, fmt);
    std::string s = RawFormatA(fmt, args);
    if (MayHoldSignedZero(std::string_view(s))) {
        ScopedCLocale c;
        std::string walked;
        va_list copy;
        va_copy(copy, args);
        if (FormatWithoutSignedZeros(fmt, copy, walked)) s.swap(walked);
        va_end(copy);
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

std::string FormatFixed(double v) { return RawFormatA("%f", v); }

std::string FormatFixedCut(double v, int keep) {
    std::string s = RawFormatA("%f", v);
    const size_t point = s.find('.');
    if (point != std::string::npos && keep >= 0 && point + 1 + static_cast<size_t>(keep) < s.size())
        s.resize(point + 1 + static_cast<size_t>(keep));
    return s;
}

std::string FormatFull17(double v) { return RawFormatA("%.17g", v); }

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

bool ParseDouble(std::string_view text, double& out) { return ParseDoubleChecked(text, out) == DoubleParse::Ok; }

DoubleParse ParseDoubleChecked(std::string_view text, double& out) {
    const std::string_view t = WithoutPlus(Trimmed(text));
    double v = 0.0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // from_chars reads the whole number before it finds that no double holds it, so `end` says
    // whether the text was a number at all.
    if (t.empty() || end != t.data() + t.size()) return DoubleParse::NotANumber;
    if (ec == std::errc::result_out_of_range) return DoubleParse::OutOfRange;
    if (ec != std::errc() || !std::isfinite(v)) return DoubleParse::NotANumber;
    out = v;
    return DoubleParse::Ok;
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
