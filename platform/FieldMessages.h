// The standard messages of a field exchange, and the reading of a whole-number field against its
// limits: one wording for the program's data dialogs and the CAD plug-in's settings page. The
// texts carry the limits as "%1" and "%2", to be filled in that order (QString::arg).
#pragma once

#include <string_view>

inline constexpr const char16_t* kNotANumberText = u"请输入一个数。";
inline constexpr const char16_t* kNumberRangeText = u"请输入介于%1和%2之间的数。";
inline constexpr const char16_t* kIntegerRangeText = u"请输入介于%1和%2之间的整数。";

enum class IntField {
    Ok,          // a whole number within the limits: stored in `value`
    NotANumber,  // no number at all: kNotANumberText
    OutOfRange,  // a number outside the limits, or not whole (or beyond an int): kIntegerRangeText
};

// Reads a field's text as an int within [minVal, maxVal]; `value` changes only on Ok. Numbers
// are read without the process locale.
IntField ReadIntField(std::string_view text, int minVal, int maxVal, int& value);
