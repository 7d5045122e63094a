// Text formatting and code-page conversions, independent of the process locale.
// Texts of the model are std::wstring (UTF-32 on Linux); the UI converts to QString at its edge.
#pragma once

#include <cstdarg>
#include <string>

// printf-style formatting with the format strings of the program as they stand: "%s" takes a
// wide string (const wchar_t*), "%f" always writes a decimal point whatever the locale.
std::wstring Format(const wchar_t* fmt, ...);
std::wstring FormatV(const wchar_t* fmt, va_list args);
// The same for narrow output (XML text): "%s" takes a const char*.
std::string FormatA(const char* fmt, ...);

// Conversions. Invalid input is replaced, never thrown on.
std::string Utf8FromWide(const std::wstring& s);
std::wstring WideFromUtf8(const std::string& s);
std::u16string Utf16FromWide(const std::wstring& s);
std::wstring WideFromUtf16(const std::u16string& s);
std::string GbkFromWide(const std::wstring& s);   // the Chinese ANSI code page (936)
std::wstring WideFromGbk(const std::string& s);
