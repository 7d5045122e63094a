#include "platform/FieldMessages.h"

#include "platform/Text.h"

IntField ReadIntField(std::string_view text, int minVal, int maxVal, int& value) {
    int v = 0;
    if (ParseInt(text, v)) {
        if (v < minVal || v > maxVal) return IntField::OutOfRange;
        value = v;
        return IntField::Ok;
    }
    // A number that is not whole (or too large for an int) is told the whole-number range.
    double d = 0.0;
    return ParseDouble(text, d) ? IntField::OutOfRange : IntField::NotANumber;
}
