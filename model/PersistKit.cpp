/*
 * Reads and writes section data in a property tree and in a binary CArchive, and checks data taken
 * from outside. The scalar getters return their default when the path is missing and otherwise
 * parse the text. A text that does not parse, or a number outside its range, is thrown as an
 * XmlValueError holding an XmlRefusedValue: the fault, the field's names, a slash-separated place,
 * the text and the allowed values. XmlRefusedValueReason and XmlRefusedValueText build the English
 * and the Chinese message from it. The XmlScalar, XmlPoint and XmlPoints overloads take one flag
 * to either load a member through the matching getter or save it through the matching putter, and
 * the ranged overloads check the range on load only. The rest writes lists as a node with a num
 * attribute followed by entries of one name, checks imported coordinates and point counts,
 * straightens backward x steps and adds report lines to a MessageList.
 */
#include "model/PersistKit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

#include "platform/Text.h"

namespace {

// The text at `path`, or null when the path is missing. A step given twice throws
// XmlRepeatedError.
const std::string* TextAt(const ptree& tree, const std::string& path) {
    const ptree* node = XmlOnlyChild(tree, path);
    return node ? &node->data() : nullptr;
}

[[noreturn]] void RefuseText(XmlValueFault fault, const std::string& path, const std::string& text,
                             const XmlFieldName* named) {
    // Every fault passed here (not a whole number, not a bool, not a number, beyond a double)
    // needs no allowed text, so allowed stays empty.
    XmlRefusedValue v;
    v.fault = fault;
    // Without a name, field and name stay empty, and both messages then name the value by its
    // place instead.
    if (named) {
        v.field = named->field;
        v.name = named->name;
    }
    v.place = XmlPlace(path);
    v.text = text;
    throw XmlValueError(std::move(v));
}

// The value read by `parse` from the text at `path`: `def` when the path is missing.
template <class T, class Parse>
T ReadValue(const ptree& tree, const std::string& path, T def, XmlValueFault fault, const XmlFieldName* named,
            Parse parse) {
    const std::string* text = TextAt(tree, path);
    if (!text) return def;
    // v starts at def, but a parse failure never returns it because RefuseText throws, so the
    // caller gets either the parsed value or the default of a missing path.
    T v = def;
    if (!parse(*text, v)) RefuseText(fault, path, *text, named);
    return v;
}

// A number beyond `range`, as its refusal names the range: both ends, or the least value alone
// when there is no upper end.
template <class T>
[[noreturn]] void RefuseOutOfRange(const ptree& tree, const std::string& path, T v, const ValueRange<T>& range,
                                   const XmlFieldName& named) {
    const std::string* text = TextAt(tree, path);
    // Only a double range can have an infinite top, so an int range always reports both ends.
    // Example: a range from 0 to infinity gives BelowMinimum with allowed "0", and a range from 1
    // to 10 gives OutOfRange with "1-10", each end as LimitNumber writes it.
    const bool atLeast = std::numeric_limits<T>::has_infinity && range.max == std::numeric_limits<T>::infinity();
    const std::wstring allowed =
        atLeast ? LimitNumber(range.min) : LimitNumber(range.min) + L"-" + LimitNumber(range.max);
    // When the path is missing, the value checked is the default, so the refusal quotes that
    // number in place of a document text.
    throw XmlValueError({atLeast ? XmlValueFault::BelowMinimum : XmlValueFault::OutOfRange, named.field,
                         named.name, XmlPlace(path), text ? *text : Utf8FromWide(LimitNumber(v)),
                         Utf8FromWide(allowed)});
}

template <class T>
T ReadInRange(const ptree& tree, const std::string& path, T def, const ValueRange<T>& range) {
    const XmlFieldName named{range.field, range.name};
    // if constexpr picks the reader at compile time, so only int and double ranges compile, and a
    // parse failure is tagged with the range's field and name too.
    const T v = [&] {
        if constexpr (std::is_same_v<T, int>)
            return XmlGetInt(tree, path, def, named);
        else
            return XmlGetDouble(tree, path, def, named);
    }();
    // A missing path is checked as well: a default outside the range is refused like a document
    // value.
    if (!range.Has(v)) RefuseOutOfRange(tree, path, v, range, named);
    return v;
}

// A double as XmlGetDouble reads it: `def` when the path is missing; a text that is no number, or
// one no double holds, refused for what it is.
double ReadDouble(const ptree& tree, const std::string& path, double def, const XmlFieldName* named) {
    const std::string* text = TextAt(tree, path);
    if (!text) return def;
    double v = def;
    // RefuseText never returns, so the OutOfRange case does not fall through, and only NotANumber
    // reaches the refusal after the switch.
    switch (ParseDoubleChecked(*text, v)) {
    case DoubleParse::Ok: return v;
    case DoubleParse::OutOfRange: RefuseText(XmlValueFault::BeyondDouble, path, *text, named);
    case DoubleParse::NotANumber: break;
    }
    RefuseText(XmlValueFault::NotANumber, path, *text, named);
}

}  // namespace

// ---- refused values ---------------------------------------------------------------------------

std::string XmlQuoted(const std::string& text) {
    // Quotes at most 40 bytes. When the cut lands inside a UTF-8 character, the end backs off over
    // its continuation bytes and drops the whole character: 39 ASCII bytes followed by a
    // three-byte character end at byte 39.
    constexpr size_t kQuotedBytes = 40;
    size_t end = text.size();
    if (end > kQuotedBytes) {
        end = kQuotedBytes;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;  // UTF-8 continuation
    }
    std::string out = "\"";
    // Bytes below 0x20, such as newlines and tabs, become '?', so the quote stays on one message
    // line.
    for (size_t i = 0; i < end; ++i) out += static_cast<unsigned char>(text[i]) < 0x20 ? '?' : text[i];
    // The ellipsis marks a cut only, so a text of exactly 40 bytes is quoted whole without it.
    out += end < text.size() ? "...\"" : "\"";
    return out;
}

// Turns a property-tree path into the slash form a message shows, with an attribute marked by @:
// "points.point.<xmlattr>.x" becomes "points/point/@x".
std::string XmlPlace(const std::string& path) {
    std::string out;
    bool attribute = false;
    size_t from = 0;
    // The loop runs until from passes size(), so the step after the last dot is taken too; find
    // returns npos there, and min turns that into size().
    while (from <= path.size()) {
        const size_t dot = std::min(path.find('.', from), path.size());
        const std::string step = path.substr(from, dot - from);
        from = dot + 1;
        if (step == "<xmlattr>") {
            attribute = true;
            continue;
        }
        // Empty steps from doubled, leading or trailing dots add nothing, and an empty path gives
        // an empty place.
        if (step.empty()) continue;
        if (!out.empty()) out += '/';
        out += (attribute ? "@" : "") + step;
        attribute = false;
    }
    return out;
}

// Builds the English text of a refusal, used as the exception's what(): the subject, the quoted
// text and the reason. Example: field "sliding direction", text "5" and NotInSet with allowed "0,
// 1" give: the sliding direction "5" is not one of 0, 1.
std::string XmlRefusedValueReason(const XmlRefusedValue& v) {
    std::string why;
    switch (v.fault) {
    case XmlValueFault::NotAWholeNumber: why = "is not a whole number"; break;
    case XmlValueFault::NotANumber: why = "is not a finite number"; break;
    case XmlValueFault::BeyondDouble: why = "is out of the range of a number"; break;
    case XmlValueFault::NotABool: why = "is not 1, 0, true or false"; break;
    case XmlValueFault::NotInSet: why = "is not one of " + v.allowed; break;
    case XmlValueFault::OutOfRange: why = "is outside " + v.allowed; break;
    case XmlValueFault::BelowMinimum: why = "is below " + v.allowed; break;
    case XmlValueFault::TooLong: why = "is longer than " + v.allowed + " characters"; break;
    }
    const std::string subject = v.field.empty() ? "value at " + v.place : v.field;
    return "the " + subject + " " + XmlQuoted(v.text) + " " + why;
}

// Builds the same refusal for the window in Chinese. It uses the name where the English uses the
// field, and falls back to the place when the name is empty.
std::wstring XmlRefusedValueText(const XmlRefusedValue& v) {
    std::wstring why;
    switch (v.fault) {
    case XmlValueFault::NotAWholeNumber: why = L"不是整数"; break;
    case XmlValueFault::NotANumber: why = L"不是有效的数字"; break;
    case XmlValueFault::BeyondDouble: why = L"超出数值范围"; break;
    case XmlValueFault::NotABool: why = L"不是1、0、true或false"; break;
    case XmlValueFault::NotInSet: why = L"应为" + WideFromUtf8(v.allowed) + L"之一"; break;
    case XmlValueFault::OutOfRange: why = L"超出允许范围" + WideFromUtf8(v.allowed); break;
    case XmlValueFault::BelowMinimum: why = L"小于" + WideFromUtf8(v.allowed); break;
    case XmlValueFault::TooLong: why = L"超过" + WideFromUtf8(v.allowed) + L"个字符"; break;
    }
    const std::wstring subject = v.name.empty() ? WideFromUtf8(v.place) : v.name;
    return L"文档中的" + subject + L"为" + WideFromUtf8(XmlQuoted(v.text)) + L"，" + why;
}

// m_what is built from the member m_value, not from the moved-from parameter, so m_value must be
// initialised before m_what.
XmlValueError::XmlValueError(XmlRefusedValue value)
    : m_value(std::move(value)), m_what(XmlRefusedValueReason(m_value)) {}

// Puts the place inside an entry, outermost first: the place "point/@x" within "ground" becomes
// "ground/point/@x", and an empty place becomes the entry alone. m_what is rebuilt so that what()
// shows the longer place.
void XmlValueError::Within(const std::string& entry) {
    m_value.place = m_value.place.empty() ? entry : entry + "/" + m_value.place;
    m_what = XmlRefusedValueReason(m_value);
}

// ---- scalars ----------------------------------------------------------------------------------

void XmlPutInt(ptree& tree, const std::string& path, int value) {
    // The path is split at dots, so a "<xmlattr>" step writes an attribute; put replaces a value
    // already at the path instead of adding a second node.
    tree.put(ptree::path_type(path, '.'), FormatA("%d", value));
}

void XmlPutInt64(ptree& tree, const std::string& path, std::int64_t value) {
    tree.put(ptree::path_type(path, '.'), FormatA("%lld", static_cast<long long>(value)));
}

void XmlPutBool(ptree& tree, const std::string& path, bool value) {
    tree.put(ptree::path_type(path, '.'), std::string(value ? "true" : "false"));
}

void XmlPutDouble(ptree& tree, const std::string& path, double value, XmlDoubleForm form) {
    std::string text;
    switch (form) {
    case XmlDoubleForm::Fixed6: text = FormatFixed(value); break;
    case XmlDoubleForm::Cut3: text = FormatFixedCut(value, 3); break;
    case XmlDoubleForm::Full17: text = FormatFull17(value); break;
    }
    tree.put(ptree::path_type(path, '.'), text);
}

void XmlPutString(ptree& tree, const std::string& path, const std::wstring& value) {
    tree.put(ptree::path_type(path, '.'), Utf8FromWide(value));
}

int XmlGetInt(const ptree& tree, const std::string& path, int def) {
    return ReadValue(tree, path, def, XmlValueFault::NotAWholeNumber, nullptr,
                     [](const std::string& t, int& v) { return ParseInt(t, v); });
}

int XmlGetInt(const ptree& tree, const std::string& path, int def, const XmlFieldName& named) {
    return ReadValue(tree, path, def, XmlValueFault::NotAWholeNumber, &named,
                     [](const std::string& t, int& v) { return ParseInt(t, v); });
}

std::int64_t XmlGetInt64(const ptree& tree, const std::string& path, std::int64_t def) {
    return ReadValue(tree, path, def, XmlValueFault::NotAWholeNumber, nullptr,
                     [](const std::string& t, std::int64_t& v) { return ParseInt(t, v); });
}

bool XmlGetBool(const ptree& tree, const std::string& path, bool def) {
    return ReadValue(tree, path, def, XmlValueFault::NotABool, nullptr,
                     [](const std::string& t, bool& v) { return ParseBool(t, v); });
}

double XmlGetDouble(const ptree& tree, const std::string& path, double def) {
    return ReadDouble(tree, path, def, nullptr);
}

double XmlGetDouble(const ptree& tree, const std::string& path, double def, const XmlFieldName& named) {
    return ReadDouble(tree, path, def, &named);
}

std::wstring XmlGetString(const ptree& tree, const std::string& path, const std::wstring& def) {
    const std::string* text = TextAt(tree, path);
    if (!text) return def;
    // No character takes more than four bytes: a longer text is refused unconverted.
    std::wstring value;
    if (text->size() <= 4 * kMaxXmlNameLength) value = WideFromUtf8(*text);
    // The first test catches the unconverted long text, whose value stays empty; the second
    // catches a converted text with too many wide characters. The refusal carries no field, so
    // both messages name it by its place.
    if (text->size() > 4 * kMaxXmlNameLength || value.size() > kMaxXmlNameLength)
        throw XmlValueError({XmlValueFault::TooLong, {}, {}, XmlPlace(path), text->substr(0, 64),
                             std::to_string(kMaxXmlNameLength)});  // enough for the quote, which is cut
    return value;
}

// Loads or saves one member through the same path. On load a missing path gives def; on save the
// member is written whatever its value.
void XmlScalar(ptree& tree, bool bLoad, const std::string& path, int& member, int def) {
    if (bLoad)
        member = XmlGetInt(tree, path, def);
    else
        XmlPutInt(tree, path, member);
}

void XmlScalar(ptree& tree, bool bLoad, const std::string& path, std::int64_t& member, std::int64_t def) {
    if (bLoad)
        member = XmlGetInt64(tree, path, def);
    else
        XmlPutInt64(tree, path, member);
}

void XmlScalar(ptree& tree, bool bLoad, const std::string& path, bool& member, bool def) {
    if (bLoad)
        member = XmlGetBool(tree, path, def);
    else
        XmlPutBool(tree, path, member);
}

void XmlScalar(ptree& tree, bool bLoad, const std::string& path, double& member, double def,
               XmlDoubleForm form) {
    if (bLoad)
        member = XmlGetDouble(tree, path, def);
    else
        XmlPutDouble(tree, path, member, form);
}

void XmlScalar(ptree& tree, bool bLoad, const std::string& path, std::wstring& member,
               const std::wstring& def) {
    if (bLoad)
        member = XmlGetString(tree, path, def);
    else
        XmlPutString(tree, path, member);
}

// Only loading checks the range; a member outside it is saved as it is.
void XmlScalar(ptree& tree, bool bLoad, const std::string& path, int& member, int def,
               const ValueRange<int>& range) {
    if (bLoad)
        member = ReadInRange(tree, path, def, range);
    else
        XmlPutInt(tree, path, member);
}

void XmlScalar(ptree& tree, bool bLoad, const std::string& path, double& member, double def,
               const ValueRange<double>& range) {
    // Saved with XmlPutDouble's default form, not a chosen one.
    if (bLoad)
        member = ReadInRange(tree, path, def, range);
    else
        XmlPutDouble(tree, path, member);
}

// For a value already read or derived: the refusal quotes the document text at path when there is
// one, and otherwise v itself.
void XmlCheckRange(const ptree& tree, const std::string& path, double v, const ValueRange<double>& range,
                   const XmlFieldName& named) {
    if (!range.Has(v)) RefuseOutOfRange(tree, path, v, range, named);
}

void XmlCheckRanges(const ptree& entry, std::span<const XmlRangedValue> values, const std::string& fieldOfEntry,
                    const std::wstring& nameOfEntry) {
    for (const XmlRangedValue& value : values) {
        // Values are checked in order, and the first one outside its range throws, so at most one
        // is reported.
        if (value.range.Has(value.v)) continue;
        // The entry's field is appended to the English field and the entry's name is put before
        // the Chinese name. The c_str pointers live until RefuseOutOfRange has copied them into
        // the thrown value.
        const std::string field = value.range.field + fieldOfEntry;
        const std::wstring name = nameOfEntry + value.range.name;
        RefuseOutOfRange(entry, value.path, value.v, value.range, {field.c_str(), name.c_str()});
    }
}

void XmlPutPoint(ptree& tree, const std::string& path, const CPntStr& p) {
    // An empty path writes id, x and y as attributes of tree itself, which is how XmlPutPoints
    // fills each entry.
    const std::string base = path.empty() ? std::string() : path + ".";
    XmlPutInt(tree, base + "<xmlattr>.id", p.id);
    XmlPutDouble(tree, base + "<xmlattr>.x", p.x);
    XmlPutDouble(tree, base + "<xmlattr>.y", p.y);
}

CPntStr XmlGetPoint(const ptree& tree, const std::string& path, const CPntStr& def) {
    const std::string base = path.empty() ? std::string() : path + ".";
    // The coordinates and the id each take their default separately, so a point missing one
    // attribute keeps def's value for that attribute alone.
    CPntStr p(XmlGetDouble(tree, base + "<xmlattr>.x", def.x), XmlGetDouble(tree, base + "<xmlattr>.y", def.y));
    p.id = XmlGetInt(tree, base + "<xmlattr>.id", def.id);
    return p;
}

void XmlPoint(ptree& tree, bool bLoad, const std::string& path, CPntStr& member, const CPntStr& def) {
    if (bLoad)
        member = XmlGetPoint(tree, path, def);
    else
        XmlPutPoint(tree, path, member);
}

// ---- lists ------------------------------------------------------------------------------------

ptree& XmlPutList(ptree& tree, const std::string& path, size_t count) {
    const ptree::path_type at(path, '.');
    ptree* list = nullptr;
    // An existing node at path is reused and only its num attribute replaced, so new entries go
    // after any it already holds.
    if (auto existing = tree.get_child_optional(at))
        list = &*existing;
    else
        list = &tree.put_child(at, ptree());
    list->put("<xmlattr>.num", FormatA("%zu", count));
    return *list;
}

ptree& XmlAppendEntry(ptree& list, const std::string& entryName) {
    // push_back adds a node even when one of the same name exists, where put would overwrite the
    // first; the new entry is returned empty for the caller to fill.
    return list.push_back(ptree::value_type(entryName, ptree()))->second;
}

void XmlPutPoints(ptree& tree, const std::string& path, const std::vector<CPntStr>& points,
                  const std::string& entryName) {
    ptree& list = XmlPutList(tree, path, points.size());
    for (const CPntStr& p : points) XmlPutPoint(XmlAppendEntry(list, entryName), "", p);
}

void XmlGetPoints(const ptree& tree, const std::string& path, std::vector<CPntStr>& points,
                  const std::string& entryName) {
    // Cleared first, so the result holds only the entries read here.
    points.clear();
    CPntStr def;
    def.id = 1;  // the read default of a point id; a new point's own id is -1
    XmlForEachEntry(tree, path, entryName, [&](const ptree& e) { points.push_back(XmlGetPoint(e, "", def)); });
}

void XmlPoints(ptree& tree, bool bLoad, const std::string& path, std::vector<CPntStr>& points,
               const std::string& entryName) {
    if (bLoad)
        XmlGetPoints(tree, path, points, entryName);
    else
        XmlPutPoints(tree, path, points, entryName);
}

// ---- key repair -----------------------------------------------------------------------------

bool ChangesAKey(const KeyRenumbering& renumbering) {
    // True when some pair maps a key to a different one; an empty renumbering, or one that maps
    // every key to itself, changes nothing.
    return std::any_of(renumbering.begin(), renumbering.end(), [](const auto& e) { return e.first != e.second; });
}

void ReportRenumbering(const KeyRenumbering& renumbering, const wchar_t* what, MessageList* msgs) {
    // msgs may be null. The count in the line is the size of the whole renumbering, unchanged
    // pairs included.
    if (msgs && ChangesAKey(renumbering))
        msgs->push_back(Format(kRenumberedKeysLine, what, static_cast<int>(renumbering.size())));
}

// ---- archives -----------------------------------------------------------------------------

int32_t ArchiveCount(size_t size) {
    // Counts are stored as int32_t; a larger size throws instead of wrapping to a negative count.
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw CArchiveException("archive: too many entries for a record");
    return static_cast<int32_t>(size);
}

// Writes id, x and y in this order, with id narrowed to int32_t; LoadPoint reads them in the same
// order.
void StorePoint(CArchive& ar, const CPntStr& p) { ar << int32_t(p.id) << p.x << p.y; }

void LoadPoint(CArchive& ar, CPntStr& p) {
    // Read through an int32_t, so the id takes 32 bits in the archive whatever the type of p.id.
    int32_t id = 0;
    ar >> id >> p.x >> p.y;
    p.id = id;
}

void StorePoints(CArchive& ar, const std::vector<CPntStr>& points) { StoreVector(ar, points, StorePoint); }

void LoadPoints(CArchive& ar, std::vector<CPntStr>& points) { LoadVector(ar, points, LoadPoint); }

bool ReadImportCount(CArchive& ar, int32_t minimum, int32_t& count) {
    // Only a loading archive is read; a storing one gives false and leaves count untouched. On
    // load, count is set even when it is below minimum, and false tells the caller to refuse it.
    if (!ar.IsLoading()) return false;
    ar >> count;
    return count >= minimum;
}

void CorrectZShape(std::vector<CPntStr>& points, double step, const wchar_t* warning, MessageList& msgs) {
    // A next vertex less than this far right of the previous one counts as a step back.
    constexpr double kBackwardStepTolerance = 1e-5;
    // A step back longer than this is reported to the user; shorter ones are drawing noise.
    constexpr double kZShapeReportLength = 0.1;
    // Each vertex is compared with the previous one as already corrected, so a run of backward
    // vertices becomes a staircase one step apart. Example with step 0.01 and x values 0, 5, 3, 4:
    // 3 becomes 5.01 and 4 becomes 5.02, and both moves are reported because each is longer than
    // 0.1.
    for (size_t k = 1; k < points.size(); ++k) {
        const double prev = points[k - 1].x;
        double& x = points[k].x;
        if (x < prev + kBackwardStepTolerance) {
            // The warning is appended once for each reported vertex, so it can appear several
            // times.
            if (prev - x > kZShapeReportLength) msgs.push_back(warning);
            x = prev + step;
        }
    }
}

// ---- coordinates of outside data ----------------------------------------------------------

bool IsValidCoordinate(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate; }

bool IsValidCoordinate(const CPntStr& p) { return IsValidCoordinate(p.x) && IsValidCoordinate(p.y); }

namespace {

// Returns false, so a check can end in "|| Refuse(msgs)" and add its line only when it fails.
bool Refuse(MessageList& msgs) {
    msgs.push_back(kBadCoordinateLine);
    return false;
}

}  // namespace

bool CheckImportCoordinates(const std::vector<double>& values, MessageList& msgs) {
    // all_of stops at the first bad value, so at most one line is added; an empty list passes.
    return std::all_of(values.begin(), values.end(), [](double v) { return IsValidCoordinate(v); }) || Refuse(msgs);
}

bool CheckImportCoordinates(const std::vector<CPntStr>& points, MessageList& msgs) {
    return std::all_of(points.begin(), points.end(), [](const CPntStr& p) { return IsValidCoordinate(p); }) ||
           Refuse(msgs);
}

bool CheckImportCoordinates(const std::vector<std::vector<CPntStr>>& polylines, MessageList& msgs) {
    // One bad point in any line refuses the whole set with a single line.
    for (const std::vector<CPntStr>& line : polylines)
        for (const CPntStr& p : line)
            if (!IsValidCoordinate(p)) return Refuse(msgs);
    return true;
}

// ---- points of a line from outside --------------------------------------------------------

bool CheckImportLinePoints(std::size_t points, const std::wstring& name, MessageList& msgs) {
    if (points <= kMaxImportLinePoints) return true;
    // The count is clamped to INT32_MAX so that it fits the %d of the line, which also states the
    // limit.
    msgs.push_back(Format(kTooManyLinePointsLine, name.c_str(), int(std::min<std::size_t>(points, INT32_MAX)),
                          int(kMaxImportLinePoints)));
    return false;
}

// Tells whether a message line is one of the two import refusals: the bad-coordinate line exactly,
// or any line shaped like the too-many-points format. Head is the text before %s and tail the text
// after the last %d. The line must also be longer than both together, so the name and the figures
// take at least one character.
bool IsImportRefusal(const std::wstring& line) {
    if (line == kBadCoordinateLine) return true;
    // The too-many-points line: its text before the name and after the figures.
    const std::wstring format = kTooManyLinePointsLine;
    const std::wstring head = format.substr(0, format.find(L"%s"));
    const std::wstring tail = format.substr(format.rfind(L"%d") + 2);
    return line.size() > head.size() + tail.size() && line.starts_with(head) && line.ends_with(tail);
}

// ---- clipboard sections -------------------------------------------------------------------

void ReportLeftOut(int leftOut, const wchar_t* what, MessageList& msgs) {
    // Nothing is reported when no entry was left out.
    if (leftOut > 0) msgs.push_back(Format(kKeyLimitLeftOutLine, leftOut, what));
}
