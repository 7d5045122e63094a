#include <locale.h>

#include <cwchar>

#include "model/CBaseFunc.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"

namespace {

// The stored texts were read into a buffer of 260 UTF-16 units, terminator included.
constexpr size_t kMaxValueUnits = 259;

// The standard wide-text-to-double conversion (leading blanks, sign, decimals, exponent, "inf",
// "nan", hex forms), always with a decimal point: Qt or the user may have set another C locale.
double WideToDouble(const std::wstring& s) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return wcstod_l(s.c_str(), nullptr, cLocale);
}

}  // namespace

void CBaseFunc::ReadRegDouble(const SettingsKey& key, const wchar_t* name, double* value) const {
    const SettingsValue v = key.Query(name);
    const bool usable = v.type == SettingsType::String && !v.text.empty() &&
                        Utf16FromWide(v.text).size() <= kMaxValueUnits;
    if (!usable) {
        WriteRegDouble(key, name, *value);
        return;
    }
    *value = WideToDouble(v.text);
}

void CBaseFunc::ReadRegDword(const SettingsKey& key, const wchar_t* name, std::uint32_t* value) const {
    const SettingsValue v = key.Query(name);
    if (v.type != SettingsType::Dword) {
        key.SetDword(name, *value);
        return;
    }
    *value = v.dword;
}

void CBaseFunc::ReadRegDword(const SettingsKey& key, const wchar_t* name, int* value) const {
    auto v = static_cast<std::uint32_t>(*value);
    ReadRegDword(key, name, &v);
    *value = static_cast<int>(v);
}

bool CBaseFunc::WriteRegDouble(const SettingsKey& key, const wchar_t* name, double value) const {
    return key.SetString(name, Format(L"%.3f", value));
}

std::string CBaseFunc::WideToUtf8(const std::wstring& s) const {
    return Utf8FromWide(std::wstring(s.c_str()));  // stops at an embedded zero, as the C form does
}
