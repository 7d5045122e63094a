/*
 * Reads and writes the "entities" XML text. ReadEntitiesText wraps ReadEntities in a guard for
 * running out of memory. ReadEntities parses the text under kEntitiesTextLimits, finds the root
 * and checks its version, then passes each known child element to a reader for its kind. Each
 * element gets its own NumberReader, and an element whose NumberReader saw a bad number becomes a
 * refusal instead of a record. WriteEntitiesText builds a tree under one root and has EntityWriter
 * add one element per record, then serialises the tree. SplineSampleBound estimates from the point
 * polygons alone how many samples a spline will cost.
 */
#include "exchange/CadEntities.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <algorithm>
#include <cmath>
#include <new>
#include <sstream>

#include "platform/Text.h"
#include "platform/XmlText.h"

using boost::property_tree::ptree;

namespace {

constexpr std::string_view kRoot = "entities";
// Boost's property tree keeps an element's attributes as children under this key, so every
// attribute path here starts with it.
constexpr char kAttr[] = "<xmlattr>";

// The numbers of one element as read. A number that is absent reads as 0; one that is present
// but does not read as a finite number reads as 0 too, and the first such text is kept: the
// element is then left out.
class NumberReader {
public:
    // Only the first bad text is kept, cut to 40 bytes. With "abc" and later "xyz", `bad` stays
    // "abc", and every bad number still yields 0 so that reading can go on.
    double Number(const std::string& text) {
        double v = 0.0;
        if (ParseDouble(text, v)) return v;
        if (!bad) bad = text.substr(0, 40);
        return 0.0;
    }
    // A missing attribute set or a missing attribute reads as 0 without marking the element bad;
    // only a present text that fails to parse does that.
    double Attribute(const ptree& element, const char* name) {
        const auto attrs = element.get_child_optional(kAttr);
        if (!attrs) return 0.0;
        const auto value = attrs->get_optional<std::string>(name);
        return value ? Number(*value) : 0.0;
    }
    CadPoint PointAttributes(const ptree& element, const char* xName, const char* yName) {
        // x is read in its own statement because the evaluation order of function arguments is
        // unspecified. If both x and y are bad, the kept text is then always x's.
        const double x = Attribute(element, xName);
        return {x, Attribute(element, yName)};
    }
    std::optional<std::string> bad;
};

CadPolyline ReadPolyline(const ptree& element, bool line, NumberReader& n) {
    CadPolyline p;
    p.line = line;
    // Points keep document order; any other child is ignored, and zero or one point still gives a
    // record.
    for (const auto& [name, child] : element)
        if (name == "Point") p.points.push_back(n.PointAttributes(child, "x", "y"));
    return p;
}

CadSpline ReadSpline(const ptree& element, NumberReader& n) {
    CadSpline s;
    for (const auto& [name, child] : element) {
        // Repeated list children append; a second StartTangent or EndTangent overwrites the first.
        if (name == "FitPoint") s.fitPoints.push_back(n.PointAttributes(child, "x", "y"));
        else if (name == "CtrlPoint") s.ctrlPoints.push_back(n.PointAttributes(child, "x", "y"));
        else if (name == "Knot") s.knots.push_back(n.Number(child.data()));
        else if (name == "StartTangent") s.startTangent = n.PointAttributes(child, "x", "y");
        else if (name == "EndTangent") s.endTangent = n.PointAttributes(child, "x", "y");
    }
    return s;
}

// An arc's and a text's children are one value each: one given twice throws XmlRepeatedError.
CadArc ReadArc(const ptree& element, bool circle, NumberReader& n) {
    CadArc a;
    a.circle = circle;
    // The centre uses the attribute names x0 and y0, unlike every other point.
    if (const ptree* c = XmlOnlyChild(element, "Center")) a.centre = n.PointAttributes(*c, "x0", "y0");
    if (const ptree* c = XmlOnlyChild(element, "Radius")) a.radius = n.Number(c->data());
    if (const ptree* c = XmlOnlyChild(element, "Start")) a.start = n.PointAttributes(*c, "x", "y");
    if (const ptree* c = XmlOnlyChild(element, "End")) a.end = n.PointAttributes(*c, "x", "y");
    if (const ptree* c = XmlOnlyChild(element, "Startangle")) a.startAngle = n.Number(c->data());
    if (const ptree* c = XmlOnlyChild(element, "Endangle")) a.endAngle = n.Number(c->data());
    if (const ptree* c = XmlOnlyChild(element, "Text")) a.text = WideFromUtf8(c->data());
    return a;
}

CadText ReadText(const ptree& element, NumberReader& n) {
    CadText t;
    if (const ptree* c = XmlOnlyChild(element, "Point")) t.at = n.PointAttributes(*c, "x", "y");
    if (const ptree* c = XmlOnlyChild(element, "Text")) t.text = WideFromUtf8(c->data());
    return t;
}

// ---- writer ----

void PutPoint(ptree& parent, const char* name, const CadPoint& p, const char* xName = "x",
              const char* yName = "y") {
    // add_child, unlike put, makes a new sibling on every call, so repeated "Point" names are kept
    // rather than merged.
    ptree& e = parent.add_child(name, ptree());
    e.put(std::string(kAttr) + "." + xName, FormatFixed(p.x));
    e.put(std::string(kAttr) + "." + yName, FormatFixed(p.y));
}

void PutTangent(ptree& parent, const char* name, const CadPoint& p) {
    ptree& e = parent.add_child(name, ptree());
    e.put(std::string(kAttr) + ".x", FormatFixed(p.x));
    e.put(std::string(kAttr) + ".y", FormatFixed(p.y));
    // The writer always writes z as 0, and the reader ignores z.
    e.put(std::string(kAttr) + ".z", FormatFixed(0.0));
}

struct EntityWriter {
    ptree& root;
    void operator()(const CadPolyline& p) const {
        ptree& e = root.add_child(p.line ? "line" : "polyline", ptree());
        for (const CadPoint& q : p.points) PutPoint(e, "Point", q);
    }
    void operator()(const CadSpline& s) const {
        ptree& e = root.add_child("spline", ptree());
        for (const CadPoint& q : s.fitPoints) PutPoint(e, "FitPoint", q);
        for (const CadPoint& q : s.ctrlPoints) PutPoint(e, "CtrlPoint", q);
        for (double k : s.knots) e.add("Knot", FormatFixed(k));
        if (s.startTangent) PutTangent(e, "StartTangent", *s.startTangent);
        if (s.endTangent) PutTangent(e, "EndTangent", *s.endTangent);
    }
    void operator()(const CadArc& a) const {
        ptree& e = root.add_child(a.circle ? "circle" : "arc", ptree());
        PutPoint(e, "Center", a.centre, "x0", "y0");
        e.add("Radius", FormatFixed(a.radius));
        // A circle stops after its centre and radius, so any start, end, angles or text in a
        // circle record are lost on a round trip.
        if (a.circle) return;
        PutPoint(e, "Start", a.start);
        PutPoint(e, "End", a.end);
        e.add("Startangle", FormatFixed(a.startAngle));
        e.add("Endangle", FormatFixed(a.endAngle));
        // Empty text is left out, and an arc read back without a Text child has empty text, so the
        // two forms match.
        if (!a.text.empty()) e.add("Text", Utf8FromWide(a.text));
    }
    void operator()(const CadText& t) const {
        ptree& e = root.add_child("text", ptree());
        PutPoint(e, "Point", t.at);
        e.add("Text", Utf8FromWide(t.text));
    }
};

// `name`, the name of `child` of `parent`, with the child's place among its like-named siblings,
// from 1, where it has any: "circle[2]".
std::string PlaceAmongLikeNamed(const ptree& parent, const std::string& name, const ptree& child) {
    // The siblings are counted by name up to the child, which is found by address. With three
    // circles, the second one gives "circle[2]".
    if (parent.count(name) < 2) return name;
    std::size_t index = 0;
    for (const auto& [key, sibling] : parent) {
        if (key == name) ++index;
        if (&sibling == &child) break;
    }
    return name + "[" + std::to_string(index) + "]";
}

// ReadEntitiesText without its guard against memory that runs out.
EntitiesTextStatus ReadEntities(std::string_view text, CadEntities& out, std::vector<EntitiesTextRefusal>* refused,
                                XmlTextRead* xml) {
    ptree doc;
    const XmlTextRead read = ReadXmlText(text, kEntitiesTextLimits, doc);
    // `xml` takes the parser's outcome even when the read fails, so the caller can learn which
    // limit refused the text.
    if (xml) *xml = read;
    if (!read.Ok()) return EntitiesTextStatus::NotXml;
    const ptree* root = nullptr;
    // Only the first non-comment top-level entry decides the root; if it has another name, `root`
    // stays null.
    for (const auto& [name, child] : doc)
        if (name != "<xmlcomment>") {
            if (name == kRoot) root = &child;
            break;
        }
    if (!root) return EntitiesTextStatus::NoEntities;

    double version = 1.0;  // an absent or unreadable version counts as the first one
    if (const auto attrs = root->get_child_optional(kAttr))
        if (const auto v = attrs->get_optional<std::string>("version")) ParseDouble(*v, version);
    // The comparison is on the parsed number: 1.01 is accepted and 1.02 is refused.
    if (version > kEntitiesTextMaxVersion) return EntitiesTextStatus::VersionTooNew;

    CadEntities records;
    std::vector<EntitiesTextRefusal> refusals;
    int index = 0;
    for (const auto& [name, child] : *root) {
        // A fresh reader per element means one bad number refuses only its own element.
        NumberReader n;
        CadEntity e;
        try {
            if (name == "polyline" || name == "line") e = ReadPolyline(child, name == "line", n);
            else if (name == "spline") e = ReadSpline(child, n);
            else if (name == "arc" || name == "circle") e = ReadArc(child, name == "circle", n);
            else if (name == "text") e = ReadText(child, n);
            else continue;
        } catch (XmlRepeatedError& repeated) {
            if (xml) {
                repeated.Within(std::string(kRoot) + "/" + PlaceAmongLikeNamed(*root, name, child));
                xml->refusal = XmlTextRefusal::Repeated;
                xml->place = repeated.Place();
                xml->times = repeated.Times();
            }
            return EntitiesTextStatus::NotXml;
        }
        ++index;
        if (n.bad) refusals.push_back({name, index, *n.bad});
        else records.push_back(std::move(e));
    }
    // `out` and `refused` are assigned only on success, so every failure leaves them as
    // ReadEntitiesText emptied them.
    out = std::move(records);
    if (refused) *refused = std::move(refusals);
    return EntitiesTextStatus::Ok;
}

}  // namespace

std::size_t SplineSampleBound(const CadSpline& spline, double scale) {
    auto polygon = [](const std::vector<CadPoint>& p) {
        double length = 0.0;
        for (size_t i = 1; i < p.size(); ++i) length += std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
        return length;
    };
    // The library needs at least 3 fit points, or at least 3 control points and 3 knots.
    const bool fit = spline.fitPoints.size() >= 3;
    const bool ctrl = spline.ctrlPoints.size() >= 3 && spline.knots.size() >= 3;
    if (!fit && !ctrl) return 0;
    const double length = std::max(fit ? kFitCurveStretch * polygon(spline.fitPoints) : 0.0,
                                   ctrl ? polygon(spline.ctrlPoints) : 0.0);
    // The absolute value makes a negative scale give the same bound as a positive one.
    const double units = length * std::fabs(scale);
    // The library divides the curve into at most ceil(length) intervals of its own sum of the
    // same polygon: ceil + 1 samples. The one more covers a sum that rounding of the scaled
    // points puts a hair above an integer the sum here stays below.
    if (!(units < double(kSplineMaxSamples))) return kSplineMaxSamples;  // also a length that is no number
    // A length of 12.3 scaled units gives ceil(12.3) + 2 = 15 samples.
    return std::min(kSplineMaxSamples, static_cast<std::size_t>(std::ceil(units)) + 2);
}

// Only the first element's name is compared; nothing after it is parsed.
bool IsEntitiesText(std::string_view text) { return FirstXmlElement(text) == kRoot; }

EntitiesTextStatus ReadEntitiesText(std::string_view text, CadEntities& out, std::vector<EntitiesTextRefusal>* refused,
                                    XmlTextRead* xml) {
    // The outputs are emptied before parsing, so no failure path can leave stale records in them.
    out.clear();
    if (refused) refused->clear();
    try {
        return ReadEntities(text, out, refused, xml);
    } catch (const std::bad_alloc&) {
        out.clear();
        if (refused) refused->clear();
        if (xml) {
            *xml = XmlTextRead{};
            xml->refusal = XmlTextRefusal::OutOfMemory;
            xml->bytes = text.size();
        }
        return EntitiesTextStatus::NotXml;
    }
}

std::string WriteEntitiesText(const CadEntities& entities) {
    // Built in place under its root: a tree of a large copy is not copied again.
    ptree doc;
    ptree& root = doc.add_child(std::string(kRoot), ptree());
    root.put(std::string(kAttr) + ".version", "1.0");
    const EntityWriter writer{root};
    for (const CadEntity& e : entities) std::visit(writer, e);
    std::ostringstream out;
    // The settings indent one tab per level and name the encoding utf-8 in the declaration.
    boost::property_tree::write_xml(out, doc,
                                    boost::property_tree::xml_writer_make_settings<std::string>('\t', 1, "utf-8"));
    return out.str();
}
