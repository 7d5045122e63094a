// Soils of the section and the soil boundary lines.
//
// SoilList is the soil table. Its map key is a soil's identity for the rest of the system: a
// soil region's idSoil is such a key (the default soil has key 0); the record's own id and
// order are separate values, and order sets the display order (legend, lists).
// SoilPntLists holds the boundary lines from which the soil regions are built, keyed 1 … 999 as
// the pastes and the CAD stream number them (a document holding another key is read as 1, 2,
// 3, …). A line's OriginPoints are as entered or pasted (CAD coordinates); its Points are the
// same points relative to the data origin (ToRelative), into which the region rebuild later
// inserts the crossings. Metres; units of the soil values in model/CSoilInfo.h.
#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <vector>

#include "model/CConvert.h"
#include "model/CSoilInfo.h"
#include "model/CSoilPntInfo.h"
#include "model/PersistKit.h"

class Graphics;
struct SectionReadResult;

class CSoilData {
public:
    CSoilData() = default;
    CSoilData(const CSoilData&) = default;
    CSoilData& operator=(const CSoilData&) = default;
    virtual ~CSoilData() = default;  // members go in reverse order: soil table, then lines

    // Draws, in this order: the soil lines (their relative points, 1-pixel black) when
    // showSoilLine is set; the soil legend at fixed view pixels near the top left, whatever the
    // transform, when drawSoilLegend is set; and the one-shot highlight of selectedLine (black
    // 3-pixel segments and red crosses at the vertices), after which selectedLine is -1. A
    // selectedLine that names no line draws nothing and stays as it is.
    virtual void Draw(Graphics& g, CConvert conv);
    // The view pixels the soil legend covers as Draw shows it (its title, the boxes with their
    // outline, the texts as `g` measures them); false, `bounds` unchanged, when drawSoilLegend
    // is off.
    bool LegendBounds(Graphics& g, RectF& bounds) const;

    // The legend text of one soil: "name:γ=18 c=10 φ=15", each value with three decimals and
    // its trailing zeros and point removed (18.500 shows as 18.5).
    static std::wstring LegendText(const CSoilInfo& soil);

    // Sections "Korvane.SoilList" and "Korvane.SoilPntLists".
    // Writing: the seven doubles of a soil in the cut three-decimal form (XmlDoubleForm::Cut3),
    // point coordinates in six decimals.
    // Reading: both maps are emptied and refilled; missing soil attributes take the read
    // defaults (a missing "rsat" reads 18.0, not the 19.0 of a new record); an empty
    // "SoilList" leaves no soil at all. The two switches read false when their attribute is
    // missing, and keep their values when the element has no attributes. Lines are renumbered
    // 1, 2, 3, … in the order of their keys when any key lies outside 1 … 999 (a key no paste
    // gives), with kRenumberedKeysLine into `msgs` when given (model/PersistKit.h).
    // A missing "Korvane.SoilList" or "Korvane.SoilPntLists" element, or a "SoilPntList" without
    // "OriginPoints" or "Points", throws boost::property_tree::ptree_bad_path; a value that is no
    // number of its type, or a soil value below 0, which the soil table's cells cannot hold
    // (model/SectionLimits.h), throws XmlValueError. A friction angle beyond the soil dialog's
    // limit is read as it stands: ClampToDialogLimits takes it there.
    void ReadWriteXml(ptree& tree, bool bLoad, MessageList* msgs = nullptr);
    // Takes each soil's φ and saturated φ of 70° or more to 70°, as the soil dialog does, for a
    // document read: one line per value changed
    // (">>注意：文档中的岩土层"粘土"的φ值=80大于70，已按70计算"). True when anything changed.
    bool ClampToDialogLimits(MessageList& msgs);
    // The soils of a document's model XML text, read by the section reader (ReadSectionXml,
    // model/SectionReader.h) as an open reads them: the section's soil list in the order of its
    // keys, the order the program writes them in. `soils` is replaced. False, `soils` untouched,
    // when the section reader refuses the text (any SectionRefusal: not XML, a damaged section,
    // a value that is no number, a code outside its set, …), `refusal` (when given) then holding
    // why; memory that runs out while the soils are taken refuses the text as too large. The soils
    // are as the reader leaves them: friction angles taken at the soil dialog's limit. Never
    // throws.
    static bool ReadSoilList(std::istream& xml, std::vector<CSoilInfo>& soils, SectionReadResult* refusal = nullptr);

    // Undo record (the second half of UNDO_SOIL, after the soil regions): the soil table and
    // the lines with both point lists, in key order. Loading restores exactly what was stored;
    // a short record throws CArchiveException and changes nothing.
    void StoreSnapshot(CArchiveFile& file, uint64_t position) const;
    void LoadSnapshot(CArchiveFile& file, uint64_t position);

    // The soil-line section of the CAD plug-in's clipboard stream: an int32 line count, then per
    // line an int32 point count n and, when n >= 2, n points as (double x, double y). The i-th
    // record with n >= 2 replaces the points of line i (created with id -1 when absent; Points
    // emptied, rebuilt by the next re-basing) and reports ">>地层线段%d导入%d个点"; other lines
    // stay as they were. Records from i = 1000 on are read and dropped (keys stop at 999, as for
    // a paste), and a line after the reports counts them (kKeyLimitLeftOutLine, "条地层线段"). A
    // line of more than kMaxImportLinePoints points refuses the section like a coordinate, with
    // kTooManyLinePointsLine ("地层线段3"). False when the archive is not loading, the count is below 1, or no line was
    // imported. A point that is not a valid coordinate (model/PersistKit.h) refuses the whole
    // section: kBadCoordinateLine, false, no line changed. The section is read whole before any
    // line changes: a stream that ends early throws CArchiveEofException and changes nothing.
    bool ImportArchive(CArchive& ar, MessageList& msgs);

    // Pasted CAD polylines become new lines under the keys after the highest one (1 when there
    // is none), with id -1, OriginPoints the polyline as given, Points empty. Keys stop at 999:
    // polylines beyond are dropped. Reports ">>导入地层线段%d条" with the number added, also 0,
    // then how many were dropped when any was (kKeyLimitLeftOutLine, "条地层线段"); true when at
    // least one line was added.
    bool ImportPolyline(const std::vector<std::vector<CPntStr>>& polylines, MessageList& msgs);

    // For every line: removes consecutive duplicates (CPntStr::operator==) from OriginPoints
    // itself when it holds at least 2 points, then sets Points to those points relative to
    // (x0, y0), each coordinate rounded to 1e-6. A line with fewer than 2 entered points gets no
    // relative points.
    void ToRelative(double x0, double y0);

    // The soils in the one order every list of them uses (the project tree, the legend, the
    // calculation report): by order value (LessSoilOrder), soils of equal order in key order.
    std::vector<CSoilInfo> OrderedSoils() const;

    std::map<int, CSoilPntInfo> SoilPntLists;  // soil boundary lines by line key
    std::map<int, CSoilInfo> SoilList;         // soil table by soil key
    bool showSoilLine = false;                 // draw the soil lines
    bool drawSoilLegend = true;                // draw the soil legend
    int selectedLine = -1;                     // line to highlight at the next paint; -1 none
    int editLine = -1;                         // line the soil-line dialog opens with (set by the
                                               // project tree; -1 names no line)
};
