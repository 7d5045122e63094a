// Persistence kit shared by every data set of the section: its "data.xml" section
// (ReadWriteXml), its undo record (StoreSnapshot / LoadSnapshot), its section of the CAD
// plug-in's clipboard stream (ImportArchive), and the message list those operations report to.
//
// data.xml conventions
// - Paths are full paths from the root element, "." between elements:
//   "Korvane.Water.OutWater.<xmlattr>.outWater" is the attribute outWater of <OutWater>.
// - Writing a scalar puts its text at the path, creating elements, replacing an existing value.
//   Texts: int decimal; bool "true"/"false"; double "%f" (six decimals) unless the key names
//   another form (XmlDoubleForm); wide strings as UTF-8.
// - Reading a scalar: a missing path gives the key's read default (older documents rely on it);
//   a text that is present but is no number of the key's type throws XmlValueError, which names
//   the value and quotes the text, and the document is refused. Each step of the path must name
//   one element or attribute: one given twice throws XmlRepeatedError (platform/XmlText.h),
//   naming it, and the document is refused (the tree keeps both, and a reader would take one
//   without a word). A text, a name, is at most kMaxXmlNameLength characters. An int is a whole number within
//   int's range, a double a finite number ("1e3" too), a bool "1", "0", "true" or "false"; blanks
//   around the text and a leading "+" are allowed (platform/Text.h, ParseInt and the others).
//   What the program writes ("%d", "%f", "true"/"false") always reads back.
// - A list element carries "<xmlattr>.num" (written, never read) and one appended child per
//   entry, in container order (maps in ascending key order), each entry's values as attributes.
// - Reading a list: the caller empties its container first; then the list element is looked
//   up and, when it is missing, the tree's boost::property_tree::ptree_bad_path ("No such
//   node") propagates and the document's open fails; a list element given twice throws
//   XmlRepeatedError. Only children named exactly as the entry
//   are read, in document order; any other child (the "<xmlattr>" node, foreign elements) is
//   skipped. Missing entry attributes take their defaults; a value refused inside an entry is
//   named by the entry's place and its own: "Korvane/Ground/OriginPoints/Point[3]/@x".
//
// Undo records and clipboard sections
// - CArchive encodings (platform/Archive.h): int32 4 bytes, double 8, bool 1, little-endian.
//   A point is int id, double x, double y (20 bytes); a vector is an int32 count and its
//   entries; a map is an int32 count and, per entry in ascending key order, the int32 key and
//   the entry's fields.
// - Reading past the end throws CArchiveEofException (a CArchiveException); the document's undo
//   code and the import command catch it.
//
// Usage, a data set with a scalar, a point list and a map:
//
//     bool CWaterData::ReadWriteXml(ptree& tree, bool bLoad) {
//         XmlScalar(tree, bLoad, "Korvane.Water.OutWater.<xmlattr>.outWater", outWater, 0);
//         XmlScalar(tree, bLoad, "Korvane.Water.OutWater.<xmlattr>.outWH", outWH, 0.0,
//                   XmlDoubleForm::Full17);
//         XmlPoints(tree, bLoad, "Korvane.Water.OriginPoints", OriginPoints);  // "Point" children
//         return true;
//     }
//     // a list of records: write each entry under an appended child, read each "Soil" child
//     if (!bLoad) {
//         ptree& list = XmlPutList(tree, "Korvane.SoilList", SoilList.size());
//         for (const auto& [key, soil] : SoilList) {
//             ptree& e = XmlAppendEntry(list, "Soil");
//             XmlPutInt(e, "<xmlattr>.key", key);
//             XmlPutDouble(e, "<xmlattr>.r", soil.r, XmlDoubleForm::Cut3);
//         }
//     } else {
//         SoilList.clear();
//         XmlForEachEntry(tree, "Korvane.SoilList", "Soil", [&](const ptree& e) {
//             CSoilInfo& soil = SoilList[XmlGetInt(e, "<xmlattr>.key", 1)];
//             soil.r = XmlGetDouble(e, "<xmlattr>.r", 18.0);
//         });
//     }
//
//     void CWaterData::StoreSnapshot(CArchiveFile& file, uint64_t pos) {
//         StoreSnapshotRecord(file, pos, [&](CArchive& ar) {
//             ar << int32_t(outWater) << outWH;
//             StorePoints(ar, OriginPoints);
//         });
//     }
//     void CWaterData::LoadSnapshot(CArchiveFile& file, uint64_t pos) {
//         LoadSnapshotRecord(file, pos, [&](CArchive& ar) {
//             ar >> outWater >> outWH;
//             LoadPoints(ar, OriginPoints);      // empties, then reads count and points
//         });
//     }
//     bool CWaterData::ImportArchive(CArchive& ar, MessageList& msgs) {
//         int32_t n = 0;
//         if (!ReadImportCount(ar, 2, n)) return false;  // not loading, or fewer than 2 points
//         ... read n points ...
//         msgs.push_back(Format(L">>水位线段导入%d个点", n));
//         return true;
//     }
#pragma once

#include <array>
#include <boost/property_tree/ptree.hpp>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/CPntStr.h"
#include "model/KorvaneCodes.h"
#include "model/SectionLimits.h"
#include "platform/Archive.h"
#include "platform/XmlText.h"

// Lines for the output pane; every line an operation appends begins with ">>".
using MessageList = std::vector<std::wstring>;

using boost::property_tree::ptree;

// ---- data.xml: scalars ----------------------------------------------------------------------

// Text form of a double in data.xml.
enum class XmlDoubleForm {
    Fixed6,  // "%f", six decimals: 2.6 -> "2.600000" (the default)
    Cut3,    // "%f" cut three characters after the point: 18.12345 -> "18.123"
    Full17,  // the tree's own form, 17 significant digits, exact on reading back
};

void XmlPutInt(ptree& tree, const std::string& path, int value);
// A 64-bit integer in the same decimal form, so a value written by XmlPutInt reads back here.
void XmlPutInt64(ptree& tree, const std::string& path, std::int64_t value);
void XmlPutBool(ptree& tree, const std::string& path, bool value);
void XmlPutDouble(ptree& tree, const std::string& path, double value,
                  XmlDoubleForm form = XmlDoubleForm::Fixed6);
void XmlPutString(ptree& tree, const std::string& path, const std::wstring& value);

// ---- data.xml: values the reader refuses ------------------------------------------------------

// Why a value of data.xml is refused.
enum class XmlValueFault {
    NotAWholeNumber,  // an int: not a whole number, or beyond int's range
    NotANumber,       // a double: not a finite number
    BeyondDouble,     // a double: a number no double holds, too large or too small to tell from 0
    NotABool,         // a bool: not 1, 0, true or false
    NotInSet,         // a code outside its set (model/KorvaneCodes.h)
    OutOfRange,       // a number outside the range its dialog allows (model/SectionLimits.h)
    BelowMinimum,     // a number below the least its dialog allows, where it sets no upper limit
    TooLong,          // a name longer than kMaxXmlNameLength characters
};

// A value named in words in a refusal, where its place in the tree would tell the user little.
struct XmlFieldName {
    const char* field;    // as the runner names it: "sliding direction"
    const wchar_t* name;  // as the window names it: "滑动方向"
};

// A refused value and what the refusal says of it.
struct XmlRefusedValue {
    XmlValueFault fault = XmlValueFault::NotANumber;
    std::string field;    // the name in words; empty: the value is named by its place
    std::wstring name;    // the window's name in words; empty: by its place
    std::string place;    // where it stands: "Korvane/Setting/CMethod", "Korvane/Seismic/Info/@seismic"
    std::string text;     // the text found
    std::string allowed;  // NotInSet: the codes "0, 1"; OutOfRange: the range "0.01-10"; BelowMinimum: "0";
                          // TooLong: the most characters "500"
};

// The refusal's line for the runner, one line whatever the text holds:
//     the sliding direction "2" is not one of 0, 1
//     the value at Korvane/Setting/CMethod "abc" is not a whole number
//     the design factor of safety "1e-400" is out of the range of a number
//     the cohesion of soil "粘土" "-1" is below 0
std::string XmlRefusedValueReason(const XmlRefusedValue& v);
// The same for the window: 文档中的滑动方向为"2"，应为0, 1之一; 文档中的岩土层"粘土"的C值为"-1"，小于0
std::wstring XmlRefusedValueText(const XmlRefusedValue& v);

// A value the document reader refuses; what() is XmlRefusedValueReason.
class XmlValueError : public std::exception {
public:
    explicit XmlValueError(XmlRefusedValue value);
    const XmlRefusedValue& Value() const { return m_value; }
    // Puts the value inside the list entry `entry` ("Korvane/Ground/OriginPoints/Point[3]").
    void Within(const std::string& entry);
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    XmlRefusedValue m_value;
    std::string m_what;
};

// A text of the file as a refusal quotes it: in double quotes, on one line and short whatever the
// file holds (control characters become '?'; past 40 bytes the text is cut at a character's start
// and "..." follows).
std::string XmlQuoted(const std::string& text);
// A path of the tree as a refusal names a place: "Korvane.Info.<xmlattr>.x" as "Korvane/Info/@x".
std::string XmlPlace(const std::string& path);

// ---- data.xml: reading and writing scalars ----------------------------------------------------

// The longest name a section stores (the project's, each soil's), in characters: far beyond any
// name a table cell or a title shows whole. The project name's field takes 259 UTF-16 units, and
// the soil table keeps a name at this length. A longer one is no name the program wrote, and
// may be megabytes that every drawing of a legend would measure.
inline constexpr std::size_t kMaxXmlNameLength = 500;

// The value at the path; `def` when the path is missing. A text that is no number of the type
// throws XmlValueError, naming the value by its place, or by `named` when given; a step of the
// path given twice throws XmlRepeatedError. XmlGetString refuses a text longer than
// kMaxXmlNameLength characters (XmlValueError, TooLong), before it converts any of it.
int XmlGetInt(const ptree& tree, const std::string& path, int def);
int XmlGetInt(const ptree& tree, const std::string& path, int def, const XmlFieldName& named);
std::int64_t XmlGetInt64(const ptree& tree, const std::string& path, std::int64_t def);
bool XmlGetBool(const ptree& tree, const std::string& path, bool def);
double XmlGetDouble(const ptree& tree, const std::string& path, double def);
double XmlGetDouble(const ptree& tree, const std::string& path, double def, const XmlFieldName& named);
std::wstring XmlGetString(const ptree& tree, const std::string& path, const std::wstring& def);

// One call for both directions: bLoad true reads the member (with its default), false writes it.
void XmlScalar(ptree& tree, bool bLoad, const std::string& path, int& member, int def);
void XmlScalar(ptree& tree, bool bLoad, const std::string& path, std::int64_t& member, std::int64_t def);
void XmlScalar(ptree& tree, bool bLoad, const std::string& path, bool& member, bool def);
void XmlScalar(ptree& tree, bool bLoad, const std::string& path, double& member, double def,
               XmlDoubleForm form = XmlDoubleForm::Fixed6);
void XmlScalar(ptree& tree, bool bLoad, const std::string& path, std::wstring& member,
               const std::wstring& def);

// A member its dialog holds within `range` (model/SectionLimits.h), in both directions. Reading
// as XmlScalar does, the value named by the range's name; a number outside the range throws
// XmlValueError (OutOfRange) and leaves the member as it was. `def` lies within the range.
void XmlScalar(ptree& tree, bool bLoad, const std::string& path, int& member, int def,
               const ValueRange<int>& range);
void XmlScalar(ptree& tree, bool bLoad, const std::string& path, double& member, double def,
               const ValueRange<double>& range);

// Throws XmlValueError when `v`, the value read at `path` (the text there is quoted when present),
// lies outside `range`: OutOfRange naming the range, or BelowMinimum naming its least value when
// the range has no upper end. `named` says which value it is when the range's own name would not
// (a value of a list entry: "unit weight of soil "粘土"", L"岩土层"粘土"的容重").
void XmlCheckRange(const ptree& tree, const std::string& path, double v, const ValueRange<double>& range,
                   const XmlFieldName& named);

// One value of a list entry for XmlCheckRanges: where it was read, what was read, its range.
struct XmlRangedValue {
    const char* path;  // within the entry: "<xmlattr>.c"
    double v;
    const ValueRange<double>& range;
};
// XmlCheckRange for each value of one list entry, in order, each named by its range and the
// entry: the field is the range's field followed by `fieldOfEntry` (" of soil "粘土""), the
// name `nameOfEntry` followed by the range's name (L"岩土层"粘土"的" L"容重"). The first value
// outside its range throws.
void XmlCheckRanges(const ptree& entry, std::span<const XmlRangedValue> values, const std::string& fieldOfEntry,
                    const std::wstring& nameOfEntry);

// A coded member in both directions. Reading: a missing path takes `def`; a text that is no whole
// number, or a number outside `set`, throws XmlValueError naming the code's set and leaves the
// member as it was. Writing puts the code as an int.
template <class Code, std::size_t N>
void XmlCode(ptree& tree, bool bLoad, const std::string& path, Code& member, Code def,
             const CodeSet<Code, N>& set) {
    if (!bLoad) {
        XmlPutInt(tree, path, static_cast<int>(member));
        return;
    }
    const XmlFieldName named{set.field, set.name};
    const int v = XmlGetInt(tree, path, static_cast<int>(def), named);
    if (!set.Has(v)) {
        const auto node = tree.get_child_optional(ptree::path_type(path, '.'));
        throw XmlValueError({XmlValueFault::NotInSet, named.field, named.name, XmlPlace(path),
                             node ? node->data() : std::to_string(v), set.List()});
    }
    member = static_cast<Code>(v);
}

// A point as three attributes of the element at `path`: "<xmlattr>.id", ".x", ".y" ("%f").
void XmlPutPoint(ptree& tree, const std::string& path, const CPntStr& p);
// Reads a point; each attribute takes its own default (id, x, y of `def`).
CPntStr XmlGetPoint(const ptree& tree, const std::string& path, const CPntStr& def);
// Both directions of a point: bLoad true reads it (each attribute with its default in `def`).
void XmlPoint(ptree& tree, bool bLoad, const std::string& path, CPntStr& member, const CPntStr& def);

// ---- data.xml: lists --------------------------------------------------------------------

// Creates (or finds) the list element at `path`, sets its "<xmlattr>.num" to `count` and returns
// it, so the element exists even for an empty list. Entries are then added with XmlAppendEntry.
ptree& XmlPutList(ptree& tree, const std::string& path, size_t count);
// Appends a new, empty child named `entryName` (never replaces; the children repeat).
ptree& XmlAppendEntry(ptree& list, const std::string& entryName);

// Calls read(entry) for each child of the list element named exactly `entryName`, in document
// order; the entries are writable when `tree` is. Throws ptree_bad_path, before any call, when the
// list element is missing, and XmlRepeatedError when it is given twice; a value an entry's read
// refuses is named within the entry, counted from 1 ("Korvane/Ground/OriginPoints/Point[3]/@x").
template <class Tree, class F>
    requires std::is_same_v<std::remove_const_t<Tree>, ptree>
void XmlForEachEntry(Tree& tree, const std::string& path, const std::string& entryName, F&& read) {
    auto* list = XmlOnlyChild(tree, path);
    if (!list) throw boost::property_tree::ptree_bad_path("No such node", ptree::path_type(path, '.'));
    int n = 0;
    for (auto& [name, entry] : *list) {
        if (name != entryName) continue;
        ++n;
        try {
            read(entry);
        } catch (XmlValueError& e) {
            e.Within(XmlPlace(path) + "/" + entryName + "[" + std::to_string(n) + "]");
            throw;
        } catch (XmlRepeatedError& e) {
            e.Within(XmlPlace(path) + "/" + entryName + "[" + std::to_string(n) + "]");
            throw;
        }
    }
}

// A point list: "<xmlattr>.num" and one `entryName` child per point with "id", "x", "y".
// Writing puts the points in vector order. Reading empties `points` first, then appends every
// entry with the read defaults id 1, x 0.0, y 0.0; a missing list element throws ptree_bad_path
// (with `points` left empty).
void XmlPutPoints(ptree& tree, const std::string& path, const std::vector<CPntStr>& points,
                  const std::string& entryName = "Point");
void XmlGetPoints(const ptree& tree, const std::string& path, std::vector<CPntStr>& points,
                  const std::string& entryName = "Point");
void XmlPoints(ptree& tree, bool bLoad, const std::string& path, std::vector<CPntStr>& points,
               const std::string& entryName = "Point");

// Key repair of a keyed list read from a document. Every key the program can give an entry is
// kept as written: the pastes and the CAD stream number entries 1 … 999 (kPasteKeyLimit), the
// dialogs only delete, leaving gaps. A list holding any other key (one the program never gives)
// is renumbered 1, 2, 3, … in ascending order of its old keys, values unchanged, and the reader
// says so (kRenumberedKeysLine): the results of the section that name its entries must follow.
constexpr int kMinKeptKey = 1;
constexpr int kMaxKeptKey = 999;
// Old key -> new key of every entry of a renumbered list; empty when the keys were kept.
using KeyRenumbering = std::map<int, int>;
// The line of a list renumbered on reading: what the entries are ("锚杆") and their count.
inline constexpr const wchar_t* kRenumberedKeysLine = L">>注意：文档中的%s编号不在1-999之内，已按原顺序重新编号为1-%d";
// True when the map holds a key outside kMinKeptKey … kMaxKeptKey.
template <class V>
bool HasStrayKeys(const std::map<int, V>& m) {
    return !m.empty() && (m.begin()->first < kMinKeptKey || m.rbegin()->first > kMaxKeptKey);
}
// The entries of `m` under the keys `renumbering` gives them (a key it lacks stays), in order.
template <class V>
void ApplyRenumbering(std::map<int, V>& m, const KeyRenumbering& renumbering) {
    std::map<int, V> renumbered;
    for (auto& [oldKey, value] : m) {
        const auto to = renumbering.find(oldKey);
        renumbered.emplace_hint(renumbered.end(), to == renumbering.end() ? oldKey : to->second, std::move(value));
    }
    m = std::move(renumbered);
}
// Renumbers the entries of both maps by one numbering of the keys they hold between them, when
// either holds a stray key: an entered entry and the one derived from it (the anchors' and point
// loads' two maps) keep one number. Returns the renumbering; empty when both kept their keys.
template <class A, class B>
KeyRenumbering RenumberStrayKeysTogether(std::map<int, A>& a, std::map<int, B>& b) {
    if (!HasStrayKeys(a) && !HasStrayKeys(b)) return {};
    KeyRenumbering renumbering;
    for (const auto& entry : a) renumbering.emplace(entry.first, 0);
    for (const auto& entry : b) renumbering.emplace(entry.first, 0);
    int key = 0;
    for (auto& [oldKey, newKey] : renumbering) newKey = ++key;
    ApplyRenumbering(a, renumbering);
    ApplyRenumbering(b, renumbering);
    return renumbering;
}
// One map alone; a map of fewer than `minEntries` entries is left alone.
template <class V>
KeyRenumbering RenumberStrayKeys(std::map<int, V>& m, size_t minEntries = 1) {
    if (m.size() < minEntries || !HasStrayKeys(m)) return {};
    std::map<int, V> none;
    return RenumberStrayKeysTogether(m, none);
}
// True when the renumbering gives some entry another key (a list numbered 1 … n on from 1000,
// as the line loads' sub-loads are, keeps every key).
bool ChangesAKey(const KeyRenumbering& renumbering);
// Appends kRenumberedKeysLine for the entries `what` when `renumbering` changes a key.
void ReportRenumbering(const KeyRenumbering& renumbering, const wchar_t* what, MessageList* msgs);

// ---- undo records ---------------------------------------------------------------------------

// Opens a store archive on `file` at `position` (from the beginning of the file, 4096-byte
// buffer), calls write(ar), and closes the archive, which flushes it: the file then stands right
// after the record, where the undo code reads the record's end. Throws CArchiveException when the
// file cannot be written.
template <class F>
void StoreSnapshotRecord(CArchiveFile& file, uint64_t position, F&& write) {
    CArchive ar(file, CArchive::store, position);
    write(ar);
    ar.Close();
}

// Opens a load archive at `position`, calls read(ar), closes it (the file stands right after the
// record). The reader empties its containers before reading them. Throws CArchiveEofException
// when the record ends early; the members read before keep their new values.
template <class F>
void LoadSnapshotRecord(CArchiveFile& file, uint64_t position, F&& read) {
    CArchive ar(file, CArchive::load, position);
    read(ar);
    ar.Close();
}

// The int32 count of a record; throws CArchiveException when the size does not fit.
int32_t ArchiveCount(size_t size);

// A point: int32 id, double x, double y.
void StorePoint(CArchive& ar, const CPntStr& p);
void LoadPoint(CArchive& ar, CPntStr& p);
// A point list: int32 count, then the points. Loading empties `points` first.
void StorePoints(CArchive& ar, const std::vector<CPntStr>& points);
void LoadPoints(CArchive& ar, std::vector<CPntStr>& points);

// A vector of records: int32 count, then store(ar, entry) for each entry in index order.
template <class T, class F>
void StoreVector(CArchive& ar, const std::vector<T>& v, F&& store) {
    ar << ArchiveCount(v.size());
    for (const T& e : v) store(ar, e);
}

// Empties `v`, reads the count, then appends that many entries, each default-constructed and
// filled by load(ar, entry). A negative count reads as none.
template <class T, class F>
void LoadVector(CArchive& ar, std::vector<T>& v, F&& load) {
    v.clear();
    const int32_t n = ar.ReadInt32();
    for (int32_t i = 0; i < n; ++i) {
        T e{};
        load(ar, e);
        v.push_back(std::move(e));
    }
}

// A map keyed by int: int32 count, then per entry in ascending key order the int32 key and
// store(ar, value).
template <class V, class F>
void StoreMap(CArchive& ar, const std::map<int, V>& m, F&& store) {
    ar << ArchiveCount(m.size());
    for (const auto& [key, value] : m) {
        ar << int32_t(key);
        store(ar, value);
    }
}

// Empties `m`, then reads count, and per entry the key and a fresh record filled by
// load(ar, value); a repeated key keeps the last record read.
template <class V, class F>
void LoadMap(CArchive& ar, std::map<int, V>& m, F&& load) {
    m.clear();
    const int32_t n = ar.ReadInt32();
    for (int32_t i = 0; i < n; ++i) {
        const int32_t key = ar.ReadInt32();
        V value{};
        load(ar, value);
        m.insert_or_assign(key, std::move(value));
    }
}

// ---- coordinates of outside data ----------------------------------------------------------

// The largest size, in metres, of a coordinate that a clipboard stream, a paste or a document may
// bring in. Far beyond any slope section, it keeps out what the engine cannot compute with: the
// relative rounding (model/Rebase.h) multiplies by 1e6, so a finite 1.8e302 becomes infinity;
// and Boost.Geometry's side determinant overflows a signed integer (undefined behaviour) in the
// soil regions' hole test for outlines with coordinates of 1e10 to 1e15.
constexpr double kMaxCoordinate = 1e9;
// The line of an import refused for its coordinates.
inline constexpr const wchar_t* kBadCoordinateLine =
    L">>错误：坐标无效（不是有限数或绝对值超过1e9），导入失败";

// True when v is a finite number no larger than kMaxCoordinate in size.
bool IsValidCoordinate(double v);
// Both coordinates of the point.
bool IsValidCoordinate(const CPntStr& p);

// The check every import and paste of coordinates makes on what it read, before it changes
// anything: true when every value (or both coordinates of every point) is valid; otherwise
// appends kBadCoordinateLine to `msgs` and returns false, and the import changes nothing.
bool CheckImportCoordinates(const std::vector<double>& values, MessageList& msgs);
bool CheckImportCoordinates(const std::vector<CPntStr>& points, MessageList& msgs);
bool CheckImportCoordinates(const std::vector<std::vector<CPntStr>>& polylines, MessageList& msgs);

// ---- points of a line from outside --------------------------------------------------------

// The most points one line from the CAD side may bring: a pasted polyline (the paste's reader
// refuses longer ones, exchange/CCadData.h) and each polyline of the plug-in's stream (the slope
// surface, a soil line, the water table, the slip polyline). Far more than a section's lines
// need; the section as a whole is bounded by its size (model/SectionSize.h).
constexpr std::size_t kMaxImportLinePoints = 2000;
// The line of a stream refused for a polyline beyond it: the polyline's name as the stream's
// report lines give it ("坡面线段", "地层线段3"), its points, the most allowed.
inline constexpr const wchar_t* kTooManyLinePointsLine = L">>错误：%s有%d个点，超过%d个点的上限，导入失败";
// The check each polyline section of the stream makes on what it read, before it changes
// anything: true when `points` is at most kMaxImportLinePoints; otherwise appends
// kTooManyLinePointsLine to `msgs` and returns false, and the import changes nothing.
bool CheckImportLinePoints(std::size_t points, const std::wstring& name, MessageList& msgs);
// True for a line by which a data set refused its section of the stream (kBadCoordinateLine,
// kTooManyLinePointsLine): the stream is one import, refused whole.
bool IsImportRefusal(const std::wstring& line);

// ---- clipboard sections (ImportArchive) ---------------------------------------------------

// A paste of CAD polylines adds its entries under the keys after the largest one, and only below
// this key: the polylines that would need key 1000 or more are dropped.
constexpr int kPasteKeyLimit = 1000;
static_assert(kMaxKeptKey == kPasteKeyLimit - 1, "a document keeps every key a paste can give");
// The line of a paste or import that stopped at the last number: how many it left out and what
// ("条地层线段", "个点荷载").
inline constexpr const wchar_t* kKeyLimitLeftOutLine = L">>注意：编号最多到999，其余%d%s未导入";
// Appends kKeyLimitLeftOutLine for `leftOut` entries named `what`; nothing when none was left out.
void ReportLeftOut(int leftOut, const wchar_t* what, MessageList& msgs);

// Adds one entry per pasted polyline to `m`, in order, under the keys after its largest (from 1
// when it is empty), replacing nothing below kPasteKeyLimit and stopping there. make(polyline,
// entry) fills a default-constructed entry and returns false for a polyline it cannot take, which
// then uses no key. Returns the number of entries added; `leftOut`, when given, takes the number
// of polylines make() would have taken that found no key.
template <class V, class F>
int AddPastedEntries(std::map<int, V>& m, const std::vector<std::vector<CPntStr>>& polylines, F&& make,
                     int* leftOut = nullptr) {
    int key = m.empty() ? 0 : m.rbegin()->first;
    int added = 0;
    int dropped = 0;
    for (const std::vector<CPntStr>& pl : polylines) {
        V entry{};
        if (!make(pl, entry)) continue;
        if (key + 1 >= kPasteKeyLimit) {
            ++dropped;
            continue;
        }
        m.insert_or_assign(++key, std::move(entry));
        ++added;
    }
    if (leftOut) *leftOut = dropped;
    return added;
}

// The leading count of a data set's clipboard section.
// Returns false without reading anything when the archive is not loading. Otherwise reads the
// count into `count` and returns whether it reaches `minimum`; below it the caller changes
// nothing and returns false, and the next section follows right after the count.
// A stream that ends before the count throws CArchiveEofException.
bool ReadImportCount(CArchive& ar, int32_t minimum, int32_t& count);

// Straightens an imported polyline, in place, in vertex order on the already corrected values:
// where x[k] < x[k-1] + 1e-5 (a step back, or a step forward too small to be meant), x[k] becomes
// x[k-1] + step. A step back of more than 0.1 is a real fold of the drawing, not a rounding, and
// appends `warning` once for each such vertex. y is never changed. Step 0 keeps a vertical step
// vertical; a positive step makes x strictly increasing.
void CorrectZShape(std::vector<CPntStr>& points, double step, const wchar_t* warning, MessageList& msgs);

// One item of a keyed-items section of the CAD plug-in's stream (point loads, line loads,
// anchors): its key, the 1-based position in the section, and the doubles it carries.
template <size_t N>
struct FlaggedItem {
    int key = 0;
    std::array<double, N> values{};
};

// Reads a keyed-items section: int32 n, then per item i = 1 … n an int32 flag and, when the flag
// is not 0, N doubles; an item with flag 0 is the flag alone. `items` gets the flagged items in
// stream order, up to key kPasteKeyLimit - 1: the items after it are read and dropped, as a paste
// drops what would need such a key, and `leftOut`, when given, takes how many flagged items were
// so dropped (0 whenever the result is false). False, with nothing read after the count and
// `items` empty, when the archive is not loading or n < 1. False as well, with `items` empty and
// kBadCoordinateLine appended to `msgs`, when a kept item carries a value that is not a valid
// coordinate (the N doubles are points and lengths). The whole section is read before the caller
// changes anything, so a stream that ends inside it throws CArchiveEofException with the data set
// untouched; nothing is allocated ahead by n, which may be corrupt.
template <size_t N>
bool ReadFlaggedItems(CArchive& ar, std::vector<FlaggedItem<N>>& items, MessageList& msgs, int* leftOut = nullptr) {
    items.clear();
    if (leftOut) *leftOut = 0;
    int32_t n = 0;
    if (!ReadImportCount(ar, 1, n)) return false;
    int dropped = 0;
    for (int32_t i = 1; i <= n; ++i) {
        if (ar.ReadInt32() == 0) continue;
        FlaggedItem<N> item;
        item.key = int(i);
        for (double& v : item.values) ar >> v;
        if (item.key < kPasteKeyLimit)
            items.push_back(item);
        else
            ++dropped;
    }
    std::vector<double> values;
    for (const FlaggedItem<N>& item : items) values.insert(values.end(), item.values.begin(), item.values.end());
    if (CheckImportCoordinates(values, msgs)) {
        if (leftOut) *leftOut = dropped;
        return true;
    }
    items.clear();
    return false;
}
