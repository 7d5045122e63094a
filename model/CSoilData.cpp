#include "model/CSoilData.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>

#include "model/DrawLabel.h"
#include "model/Rebase.h"
#include "model/SectionLimits.h"
#include "model/SectionReader.h"
#include "platform/Graphics.h"
#include "platform/Text.h"

namespace {

// Read defaults of a "Soil" element. They differ from a new CSoilInfo in rsat (18.0 here, 19.0
// there) and in id and order; documents written without the attribute rely on 18.0.
constexpr int kReadSoilKey = 1;
constexpr int kReadSoilId = 1;
constexpr int kReadSoilOrder = 1;
constexpr const wchar_t* kReadSoilName = L"岩土层";
constexpr double kReadR = 18.0;
constexpr double kReadC = 10.0;
constexpr double kReadFi = 15.0;
constexpr double kReadRsat = 18.0;
constexpr double kReadCsat = 10.0;
constexpr double kReadFisat = 15.0;
constexpr double kReadFrbk = 50.0;
constexpr int kReadColor = 8454143;  // 0x0080FFFF, light yellow

// What a paste or import that stopped at the last line number left out (kKeyLimitLeftOutLine).
constexpr const wchar_t* kLeftOutSoilLines = L"条地层线段";

// Read defaults of a "SoilPntList" element.
constexpr int kReadLineKey = 0;
constexpr int kReadLineId = 1;

// Soil legend, in view pixels from the top-left corner of the view.
constexpr float kLegendLeft = 50.0f;       // title and colour boxes
constexpr float kLegendTitleTop = 38.0f;
constexpr float kLegendRowTop = 40.0f;     // row k (from 1) stands at 40 + 35 k
constexpr float kLegendRowStep = 35.0f;
constexpr float kLegendBoxWidth = 40.0f;
constexpr float kLegendBoxHeight = 20.0f;
constexpr float kLegendTextLeft = 100.0f;
constexpr float kLegendTextRaise = 2.0f;   // the row text stands 2 pixels above its box

constexpr float kLegendBoxPen = 2.0f;     // width of the boxes' black outline

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kRed = 0xFFFF0000;

Font SoilLegendFont() { return Font(L"Arial", 12.0f, FontUnit::Point, FontStyleRegular); }

void StoreSoil(CArchive& ar, const CSoilInfo& s) {
    ar << int32_t(s.id) << int32_t(s.order) << s.name << s.r << s.c << s.fi << s.rsat << s.csat << s.fisat
       << s.frbk << int32_t(s.color);
}

void LoadSoil(CArchive& ar, CSoilInfo& s) {
    int32_t id = 0, order = 0, color = 0;
    ar >> id >> order >> s.name >> s.r >> s.c >> s.fi >> s.rsat >> s.csat >> s.fisat >> s.frbk >> color;
    s.id = id;
    s.order = order;
    s.color = color;
}

void StoreLine(CArchive& ar, const CSoilPntInfo& line) {
    ar << int32_t(line.id);
    StorePoints(ar, line.OriginPoints);
    StorePoints(ar, line.Points);
}

void LoadLine(CArchive& ar, CSoilPntInfo& line) {
    int32_t id = 0;
    ar >> id;
    line.id = id;
    LoadPoints(ar, line.OriginPoints);
    LoadPoints(ar, line.Points);
}

// The attributes of a "Soil" element after its key, in both directions: written in this order,
// the seven doubles cut to three decimals; read with the defaults above.
void SoilXml(ptree& e, bool bLoad, CSoilInfo& s) {
    XmlScalar(e, bLoad, "<xmlattr>.id", s.id, kReadSoilId);
    XmlScalar(e, bLoad, "<xmlattr>.order", s.order, kReadSoilOrder);
    XmlScalar(e, bLoad, "<xmlattr>.name", s.name, kReadSoilName);
    XmlScalar(e, bLoad, "<xmlattr>.r", s.r, kReadR, XmlDoubleForm::Cut3);
    XmlScalar(e, bLoad, "<xmlattr>.c", s.c, kReadC, XmlDoubleForm::Cut3);
    XmlScalar(e, bLoad, "<xmlattr>.fi", s.fi, kReadFi, XmlDoubleForm::Cut3);
    XmlScalar(e, bLoad, "<xmlattr>.rsat", s.rsat, kReadRsat, XmlDoubleForm::Cut3);
    XmlScalar(e, bLoad, "<xmlattr>.csat", s.csat, kReadCsat, XmlDoubleForm::Cut3);
    XmlScalar(e, bLoad, "<xmlattr>.fisat", s.fisat, kReadFisat, XmlDoubleForm::Cut3);
    XmlScalar(e, bLoad, "<xmlattr>.frbk", s.frbk, kReadFrbk, XmlDoubleForm::Cut3);
    XmlScalar(e, bLoad, "<xmlattr>.color", s.color, kReadColor);
}

// Refuses a soil whose values lie outside what the soil table takes (model/SectionLimits.h),
// naming the value and the soil: "the cohesion of soil "粘土" "-1" is below 0".
void CheckSoilRanges(const ptree& e, const CSoilInfo& s) {
    const XmlRangedValue values[] = {
        {"<xmlattr>.r", s.r, SectionLimits::kSoilUnitWeight},
        {"<xmlattr>.c", s.c, SectionLimits::kSoilCohesion},
        {"<xmlattr>.fi", s.fi, SectionLimits::kSoilFrictionAngle},
        {"<xmlattr>.rsat", s.rsat, SectionLimits::kSoilSatUnitWeight},
        {"<xmlattr>.csat", s.csat, SectionLimits::kSoilSatCohesion},
        {"<xmlattr>.fisat", s.fisat, SectionLimits::kSoilSatFrictionAngle},
        {"<xmlattr>.frbk", s.frbk, SectionLimits::kSoilBondStrength},
    };
    const std::string soil = XmlQuoted(Utf8FromWide(s.name));  // one short line whatever the name
    XmlCheckRanges(e, values, " of soil " + soil, L"岩土层" + WideFromUtf8(soil) + L"的");
}

// One "Soil" element as ReadWriteXml reads it: every attribute present in the element, the read
// defaults for the others (rsat 18.0). The element's map key is not part of the record.
CSoilInfo ReadSoilXml(const ptree& soil) {
    ptree e = soil;  // the shared attribute list runs both ways and takes a writable element
    CSoilInfo s;
    SoilXml(e, true, s);
    return s;
}

}  // namespace

// ---- data.xml ---------------------------------------------------------------------------------

void CSoilData::ReadWriteXml(ptree& tree, bool bLoad, MessageList* msgs) {
    if (!bLoad) {
        ptree& soils = XmlPutList(tree, "Korvane.SoilList", SoilList.size());
        for (auto& [key, s] : SoilList) {
            ptree& e = XmlAppendEntry(soils, "Soil");
            XmlPutInt(e, "<xmlattr>.key", key);
            SoilXml(e, false, s);
        }

        XmlPutBool(tree, "Korvane.SoilPntLists.<xmlattr>.showSoilLine", showSoilLine);
        XmlPutBool(tree, "Korvane.SoilPntLists.<xmlattr>.drawSoilLegend", drawSoilLegend);
        ptree& lines = XmlPutList(tree, "Korvane.SoilPntLists", SoilPntLists.size());
        for (const auto& [key, line] : SoilPntLists) {
            ptree& e = XmlAppendEntry(lines, "SoilPntList");
            XmlPutInt(e, "<xmlattr>.key", key);
            XmlPutInt(e, "<xmlattr>.id", line.id);
            XmlPutPoints(e, "OriginPoints", line.OriginPoints);
            XmlPutPoints(e, "Points", line.Points);
        }
        return;
    }

    SoilList.clear();
    // The list elements are required: a missing one throws ptree_bad_path ("No such node").
    XmlForEachEntry(tree, "Korvane.SoilList", "Soil", [&](const ptree& e) {
        CSoilInfo soil = ReadSoilXml(e);
        CheckSoilRanges(e, soil);
        SoilList[XmlGetInt(e, "<xmlattr>.key", kReadSoilKey)] = std::move(soil);
    });

    SoilPntLists.clear();
    if (tree.get_child_optional(ptree::path_type("Korvane.SoilPntLists.<xmlattr>", '.'))) {
        showSoilLine = XmlGetBool(tree, "Korvane.SoilPntLists.<xmlattr>.showSoilLine", false);
        drawSoilLegend = XmlGetBool(tree, "Korvane.SoilPntLists.<xmlattr>.drawSoilLegend", false);
    }
    std::vector<CPntStr> read;
    XmlForEachEntry(tree, "Korvane.SoilPntLists", "SoilPntList", [&](const ptree& child) {
        CSoilPntInfo& line = SoilPntLists[XmlGetInt(child, "<xmlattr>.key", kReadLineKey)];
        line.id = XmlGetInt(child, "<xmlattr>.id", kReadLineId);
        // A repeated key adds its points to the line already read.
        XmlGetPoints(child, "OriginPoints", read);
        line.OriginPoints.insert(line.OriginPoints.end(), read.begin(), read.end());
        XmlGetPoints(child, "Points", read);
        line.Points.insert(line.Points.end(), read.begin(), read.end());
    });

    ReportRenumbering(RenumberStrayKeys(SoilPntLists), L"地层线段", msgs);
}

bool CSoilData::ClampToDialogLimits(MessageList& msgs) {
    bool changed = false;
    for (auto& [key, soil] : SoilList) {
        const std::wstring who = L"文档中的岩土层\"" + soil.name + L"\"的";
        changed = ClampAtLimit(soil.fi, SectionLimits::kFrictionAngle, who + L"φ值", msgs) || changed;
        changed = ClampAtLimit(soil.fisat, SectionLimits::kFrictionAngle, who + L"水下φ值", msgs) || changed;
    }
    return changed;
}

// ---- undo record ------------------------------------------------------------------------------

void CSoilData::StoreSnapshot(CArchiveFile& file, uint64_t position) const {
    StoreSnapshotRecord(file, position, [&](CArchive& ar) {
        StoreMap(ar, SoilList, StoreSoil);
        StoreMap(ar, SoilPntLists, StoreLine);
    });
}

// All or nothing: a short record throws before either map changes.
void CSoilData::LoadSnapshot(CArchiveFile& file, uint64_t position) {
    std::map<int, CSoilInfo> soils;
    std::map<int, CSoilPntInfo> lines;
    LoadSnapshotRecord(file, position, [&](CArchive& ar) {
        LoadMap(ar, soils, LoadSoil);
        LoadMap(ar, lines, LoadLine);
    });
    SoilList = std::move(soils);
    SoilPntLists = std::move(lines);
}

// ---- imports ----------------------------------------------------------------------------------

bool CSoilData::ImportArchive(CArchive& ar, MessageList& msgs) {
    int32_t lineCount = 0;
    if (!ReadImportCount(ar, 1, lineCount)) return false;
    // The whole section is read before any line changes. Records from key kPasteKeyLimit on are
    // read (the sections after them follow) and dropped, as a paste drops such lines.
    std::vector<std::pair<int, std::vector<CPntStr>>> read;
    int leftOut = 0;
    for (int32_t i = 1; i <= lineCount; ++i) {
        int32_t n = 0;
        ar >> n;
        if (n < 2) continue;  // such a record carries no point data
        std::vector<CPntStr> points;
        for (int32_t k = 0; k < n; ++k) {
            CPntStr p;
            ar >> p.x >> p.y;
            points.push_back(p);
        }
        if (i < kPasteKeyLimit)
            read.emplace_back(int(i), std::move(points));
        else
            ++leftOut;
    }
    for (const auto& [key, points] : read)
        if (!CheckImportCoordinates(points, msgs)) return false;
    for (const auto& [key, points] : read)
        if (!CheckImportLinePoints(points.size(), Format(L"地层线段%d", key), msgs)) return false;
    for (auto& [key, points] : read) {
        // An existing line keeps its id.
        auto [it, added] = SoilPntLists.try_emplace(key);
        if (added) it->second.id = -1;
        msgs.push_back(Format(L">>地层线段%d导入%d个点", key, int(points.size())));
        it->second.OriginPoints = std::move(points);
        it->second.Points.clear();
    }
    ReportLeftOut(leftOut, kLeftOutSoilLines, msgs);
    return !read.empty();
}

bool CSoilData::ImportPolyline(const std::vector<std::vector<CPntStr>>& polylines, MessageList& msgs) {
    int leftOut = 0;
    const int added = AddPastedEntries(
        SoilPntLists, polylines,
        [](const std::vector<CPntStr>& pl, CSoilPntInfo& line) {
            line.id = -1;
            line.OriginPoints = pl;
            return true;
        },
        &leftOut);
    msgs.push_back(Format(L">>导入地层线段%d条", added));
    ReportLeftOut(leftOut, kLeftOutSoilLines, msgs);
    return added > 0;
}

// ---- re-basing --------------------------------------------------------------------------------

void CSoilData::ToRelative(double x0, double y0) {
    const CPntStr origin(x0, y0);
    for (auto& [key, line] : SoilPntLists) {
        line.Points.clear();
        std::vector<CPntStr>& entered = line.OriginPoints;
        if (entered.size() < 2) continue;
        // Each point is compared with the last one kept, so the earlier point of a run stays.
        size_t kept = 1;
        for (size_t i = 1; i < entered.size(); ++i)
            if (entered[i] != entered[kept - 1]) entered[kept++] = entered[i];
        entered.resize(kept);
        RelativePoints(entered, origin, line.Points);
    }
}

// ---- drawing ----------------------------------------------------------------------------------

std::wstring CSoilData::LegendText(const CSoilInfo& soil) {
    return soil.name + L":γ=" + FormatLabelValue(soil.r) + L" c=" + FormatLabelValue(soil.c) + L" φ=" +
           FormatLabelValue(soil.fi);
}

bool CSoilData::LegendBounds(Graphics& g, RectF& bounds) const {
    if (!drawSoilLegend) return false;
    const Font font = SoilLegendFont();
    const SizeF title = g.MeasureString(L"岩土层图例", font);
    float left = kLegendLeft, right = kLegendLeft + title.width;
    float bottom = kLegendTitleTop + title.height;
    float y = kLegendRowTop;
    for (const CSoilInfo& soil : OrderedSoils()) {
        y += kLegendRowStep;
        const SizeF text = g.MeasureString(LegendText(soil), font);
        // A box's outline reaches half its width beyond the box.
        left = kLegendLeft - kLegendBoxPen / 2.0f;
        right = std::max({right, kLegendLeft + kLegendBoxWidth + kLegendBoxPen / 2.0f, kLegendTextLeft + text.width});
        bottom = std::max({bottom, y + kLegendBoxHeight + kLegendBoxPen / 2.0f, y - kLegendTextRaise + text.height});
    }
    bounds = {left, kLegendTitleTop, right - left, bottom - kLegendTitleTop};
    return true;
}

void CSoilData::Draw(Graphics& g, CConvert conv) {
    if (showSoilLine) {
        const Pen pen(kBlack, 1.0f);
        for (const auto& [key, line] : SoilPntLists)
            for (size_t i = 1; i < line.Points.size(); ++i)
                g.DrawLine(pen, conv.ViewPoint(line.Points[i - 1]), conv.ViewPoint(line.Points[i]));
    }

    if (drawSoilLegend) {
        const Font font = SoilLegendFont();
        const StringFormat leftAligned;  // near, near: from the anchor rightwards and downwards, no width limit
        g.DrawString(L"岩土层图例", font, Brush(kBlack), {kLegendLeft, kLegendTitleTop}, leftAligned);
        const std::vector<CSoilInfo> soils = OrderedSoils();
        const Pen outline(kBlack, kLegendBoxPen);
        const Brush text(kRed);
        float y = kLegendRowTop;
        for (const CSoilInfo& soil : soils) {
            y += kLegendRowStep;
            const RectF box{kLegendLeft, y, kLegendBoxWidth, kLegendBoxHeight};
            // Filled after the outline, so the fill covers the outline's inner half.
            g.DrawRectangle(outline, box);
            g.FillRectangle(Brush(ArgbFromColorref(static_cast<uint32_t>(soil.color))), box);
            g.DrawString(LegendText(soil), font, text, {kLegendTextLeft, y - kLegendTextRaise}, leftAligned);
        }
    }

    if (selectedLine >= 0) {
        const auto it = SoilPntLists.find(selectedLine);
        if (it == SoilPntLists.end()) return;
        const std::vector<CPntStr>& pts = it->second.Points;
        if (!pts.empty()) {
            const Pen wide(kBlack, 3.0f);
            const Pen red(kRed, 1.0f);
            PointF prev = conv.ViewPoint(pts.front());
            DrawVertexCross(g, red, prev);
            for (size_t i = 1; i < pts.size(); ++i) {
                const PointF p = conv.ViewPoint(pts[i]);
                g.DrawLine(wide, prev, p);
                DrawVertexCross(g, red, p);
                prev = p;
            }
        }
        selectedLine = -1;  // the highlight shows in one paint only
    }
}

std::vector<CSoilInfo> CSoilData::OrderedSoils() const {
    std::vector<CSoilInfo> soils;
    soils.reserve(SoilList.size());
    for (const auto& [key, soil] : SoilList) soils.push_back(soil);
    // Stable: the map hands them over in key order, and soils of equal order keep it.
    std::stable_sort(soils.begin(), soils.end(), LessSoilOrder);
    return soils;
}

bool CSoilData::ReadSoilList(std::istream& xml, std::vector<CSoilInfo>& soils, SectionReadResult* refusal) {
    // Read as the open reads the section, so that a file the open refuses gives no soils either
    // and the soils are the ones the section holds.
    SectionReadResult result;
    try {
        CMySlide section;
        result = ReadSectionXml(xml, section);
        if (result.Ok()) {
            std::vector<CSoilInfo> read;
            read.reserve(section.m_soil.SoilList.size());
            for (const auto& [key, soil] : section.m_soil.SoilList) read.push_back(soil);
            soils = std::move(read);
            return true;
        }
    } catch (const std::bad_alloc&) {
        result = SectionOutOfMemory();
    }
    if (refusal) *refusal = std::move(result);
    return false;
}
