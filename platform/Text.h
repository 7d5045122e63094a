// Text formatting and code-page conversions, independent of the process locale.
// Texts of the model are std::wstring (UTF-32 on Linux); the UI converts to QString at its edge.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

// printf-style formatting with the format strings of the program as they stand: "%s" takes a
// wide string (const wchar_t*), "%f" always writes a decimal point whatever the locale. These
// are the texts people read (tables, output lines, the report, labels, the runner's lines): a
// floating conversion whose digits are all zeros prints no minus sign, so -0.0004 in "%.3f" is
// "0.000", never "-0.000" (a minus written in the format itself stays).
std::wstring Format(const wchar_t* fmt, ...);
std::wstring FormatV(const wchar_t* fmt, va_list args);
// The same for narrow output: "%s" takes a const char*.
std::string FormatA(const char* fmt, ...);

// Number texts of the data file, always with a decimal point and printf's own sign (a -0.0 read
// back stays -0.0):
// FormatFixed     "%f", six decimals: 2.6 -> "2.600000", 0.0000004 -> "0.000000".
// FormatFixedCut  "%f", then the text cut `keep` characters after the point; "%f" has already
//                 rounded to six: 18.12345 -> "18.123", 0.99999 -> "0.999", 0.9999999 -> "1.000".
// FormatFull17    the property tree's own double form, 17 significant digits ("%.17g"), which
//                 reads back to the same double: 2.6 -> "2.6000000000000001", 1e-7 -> "9.9999999999999995e-08".
std::string FormatFixed(double v);
std::string FormatFixedCut(double v, int keep = 3);
std::string FormatFull17(double v);

// Whole-text parsing, independent of the locale. Surrounding spaces are allowed, anything else
// that is not part of the number makes the parse fail (false, `out` unchanged): "2.5x", "",
// an int out of range, "inf" and "nan". A bool is exactly "1", "0", "true" or "false".
bool ParseInt(std::string_view text, int& out);
bool ParseInt(std::string_view text, std::int64_t& out);
bool ParseDouble(std::string_view text, double& out);
bool ParseBool(std::string_view text, bool& out);

// ParseDouble with the reason of a failure: OutOfRange for a number written correctly whose value
// no double holds, too large ("1e999") or too small to be told from zero ("1e-400", and a
// "0.000…01" of 400 places); NotANumber for everything else ParseDouble refuses ("2.5x", "inf").
enum class DoubleParse { Ok, NotANumber, OutOfRange };
DoubleParse ParseDoubleChecked(std::string_view text, double& out);

// Conversions. Invalid input is replaced, never thrown on.
std::string Utf8FromWide(const std::wstring& s);
std::wstring WideFromUtf8(const std::string& s);
std::u16string Utf16FromWide(const std::wstring& s);
std::wstring WideFromUtf16(const std::u16string& s);
std::string GbkFromWide(const std::wstring& s);   // the Chinese ANSI code page (936)
std::wstring WideFromGbk(const std::string& s);
// Strict GBK: false, with `out` unchanged, when `s` holds a byte sequence that is not GBK or one
// cut short at its end; nothing is replaced. For texts where a '?' in place of a character would
// be a silent change of data (names read from old documents).
bool WideFromGbkStrict(std::string_view s, std::wstring& out);
