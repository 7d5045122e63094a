#include "model/PersistKit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Text.h"

namespace {

// The text at `path`, or null when the path is missing.
const std::string* TextAt(const ptree& tree, const std::string& path) {
    const auto node = tree.get_child_optional(ptree::path_type(path, '.'));
    return node ? &node->data() : nullptr;
}

}  // namespace

// ---- scalars ----------------------------------------------------------------------------------

void XmlPutInt(ptree& tree, const std::string& path, int value) {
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
    const std::string* text = TextAt(tree, path);
    int v = def;
    return text && ParseInt(*text, v) ? v : def;
}

std::int64_t XmlGetInt64(const ptree& tree, const std::string& path, std::int64_t def) {
    const std::string* text = TextAt(tree, path);
    std::int64_t v = def;
    return text && ParseInt(*text, v) ? v : def;
}

bool XmlGetBool(const ptree& tree, const std::string& path, bool def) {
    const std::string* text = TextAt(tree, path);
    bool v = def;
    return text && ParseBool(*text, v) ? v : def;
}

double XmlGetDouble(const ptree& tree, const std::string& path, double def) {
    const std::string* text = TextAt(tree, path);
    double v = def;
    return text && ParseDouble(*text, v) ? v : def;
}

std::wstring XmlGetString(const ptree& tree, const std::string& path, const std::wstring& def) {
    const std::string* text = TextAt(tree, path);
    return text ? WideFromUtf8(*text) : def;
}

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

void XmlPutPoint(ptree& tree, const std::string& path, const CPntStr& p) {
    const std::string base = path.empty() ? std::string() : path + ".";
    XmlPutInt(tree, base + "<xmlattr>.id", p.id);
    XmlPutDouble(tree, base + "<xmlattr>.x", p.x);
    XmlPutDouble(tree, base + "<xmlattr>.y", p.y);
}

CPntStr XmlGetPoint(const ptree& tree, const std::string& path, const CPntStr& def) {
    const std::string base = path.empty() ? std::string() : path + ".";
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
    if (auto existing = tree.get_child_optional(at))
        list = &*existing;
    else
        list = &tree.put_child(at, ptree());
    list->put("<xmlattr>.num", FormatA("%zu", count));
    return *list;
}

ptree& XmlAppendEntry(ptree& list, const std::string& entryName) {
    return list.push_back(ptree::value_type(entryName, ptree()))->second;
}

const ptree& XmlGetList(const ptree& tree, const std::string& path) {
    return tree.get_child(ptree::path_type(path, '.'));
}

void XmlPutPoints(ptree& tree, const std::string& path, const std::vector<CPntStr>& points,
                  const std::string& entryName) {
    ptree& list = XmlPutList(tree, path, points.size());
    for (const CPntStr& p : points) XmlPutPoint(XmlAppendEntry(list, entryName), "", p);
}

void XmlGetPoints(const ptree& tree, const std::string& path, std::vector<CPntStr>& points,
                  const std::string& entryName) {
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

// ---- archives -----------------------------------------------------------------------------

int32_t ArchiveCount(size_t size) {
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw CArchiveException("archive: too many entries for a record");
    return static_cast<int32_t>(size);
}

void StorePoint(CArchive& ar, const CPntStr& p) { ar << int32_t(p.id) << p.x << p.y; }

void LoadPoint(CArchive& ar, CPntStr& p) {
    int32_t id = 0;
    ar >> id >> p.x >> p.y;
    p.id = id;
}

void StorePoints(CArchive& ar, const std::vector<CPntStr>& points) { StoreVector(ar, points, StorePoint); }

void LoadPoints(CArchive& ar, std::vector<CPntStr>& points) { LoadVector(ar, points, LoadPoint); }

bool ReadImportCount(CArchive& ar, int32_t minimum, int32_t& count) {
    if (!ar.IsLoading()) return false;
    ar >> count;
    return count >= minimum;
}

void CorrectZShape(std::vector<CPntStr>& points, double step, const wchar_t* warning, MessageList& msgs) {
    // A next vertex less than this far right of the previous one counts as a step back.
    constexpr double kBackwardStepTolerance = 1e-5;
    // A step back longer than this is reported to the user; shorter ones are drawing noise.
    constexpr double kZShapeReportLength = 0.1;
    for (size_t k = 1; k < points.size(); ++k) {
        const double prev = points[k - 1].x;
        double& x = points[k].x;
        if (x < prev + kBackwardStepTolerance) {
            if (prev - x > kZShapeReportLength) msgs.push_back(warning);
            x = prev + step;
        }
    }
}

// ---- coordinates of outside data ----------------------------------------------------------

bool IsValidCoordinate(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate; }

bool IsValidCoordinate(const CPntStr& p) { return IsValidCoordinate(p.x) && IsValidCoordinate(p.y); }

namespace {

bool Refuse(MessageList& msgs) {
    msgs.push_back(kBadCoordinateLine);
    return false;
}

}  // namespace

bool CheckImportCoordinates(const std::vector<double>& values, MessageList& msgs) {
    return std::all_of(values.begin(), values.end(), [](double v) { return IsValidCoordinate(v); }) || Refuse(msgs);
}

bool CheckImportCoordinates(const std::vector<CPntStr>& points, MessageList& msgs) {
    return std::all_of(points.begin(), points.end(), [](const CPntStr& p) { return IsValidCoordinate(p); }) ||
           Refuse(msgs);
}

bool CheckImportCoordinates(const std::vector<std::vector<CPntStr>>& polylines, MessageList& msgs) {
    for (const std::vector<CPntStr>& line : polylines)
        for (const CPntStr& p : line)
            if (!IsValidCoordinate(p)) return Refuse(msgs);
    return true;
}
