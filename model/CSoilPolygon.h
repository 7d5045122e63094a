// The soil regions of the section and the builder that forms them.
//
// The regions are not entered: they are the faces of the planar subdivision made by the closed
// section outline and the soil boundary lines. The rebuild step drives the builder:
//     Clear();  m_outline = outline;                // closed, relative coordinates
//     AddPolyline(outline);                         // with the soil lines' crossings inserted
//     for each soil line in ascending key: AddPolyline(line.Points);
//     Build();  TracePolygons();
//     if (HasUnsplitCrossings()) report a ">>" warning line;
// and then gives the new regions their soils.
//
// Ids. Point ids (keys of m_points, entries of PointId) are the builder's own numbers 0, 1, 2, …
// in the order the points were added, crossing points after all of them; of two merged points
// the smaller number stays. The CPntStr id inside a work point (and in a region's `points`) is
// the id the point carried in its input polyline, -1 for a proper crossing. Region ids are
// positions in m_polygons.
//
// Invariants after a build: every PointId entry is a key of m_points; region i has id i;
// InnerPolygonId holds ids of other regions, the ones lying directly inside (a region inside a
// hole is not a hole of the outer region); each PointId and `points` list is closed (first entry
// repeated at the end) and runs counter-clockwise from its lowest point. A document read
// refuses unknown point ids and repairs region and hole ids, so the first three hold after it
// as well; Draw still skips whatever breaks them rather than fail a paint.
//
// Metres, relative to the data origin. UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/CBaseFunc.h"
#include "model/CConvert.h"
#include "model/CGeoFunc.h"
#include "model/CPntStr.h"
#include "model/CPolygonInfo.h"
#include "model/PersistKit.h"
#include "platform/Graphics.h"

class CSoilData;

// A soil region's outline read from a document that no build of the regions forms, and that the
// calculation must not meet: walked around twice, its area counts twice; a hundred times, every
// trial pays a hundred times. So does a part of the section that lies in two regions.
struct RegionOutlineFault {
    enum Kind {
        Revisit,       // the outline visits `point` again before it closes
        TooManyIds,    // the outline holds more than `limit` ids
        TooManyInAll,  // the outlines up to `region` hold more than `limit` ids together
        TooManyHoles,  // the region names more than `limit` inner regions
        InnerTwice,    // the region is named as an inner region over and over, first by `other` and `second`
        Overlap,       // the region and `other` share a part of the section
        NotSimple,     // the outline crosses itself, or an inner region reaches outside it or over another
        // Guards on the cost of the check of the regions' cover, not verdicts of overlap: the
        // outlines (of all regions, or with `region` >= 0 that region's own rings) cross one
        // another, or pass through one another's points, more than `limit` times, where the
        // faces of a planar subdivision do neither.
        TooManyCrossings,
        TooManyPassings,
    };
    Kind kind = Revisit;
    int region = 0;     // the region's position among the regions, from 0, as the repair lines name it
    int point = 0;      // Revisit: the point id met again
    size_t limit = 0;   // TooManyIds, TooManyInAll, TooManyHoles, TooManyCrossings, TooManyPassings: the most allowed
    int other = 0;      // InnerTwice: the region naming it first; Overlap: the second region, after `region`
    int second = 0;     // InnerTwice: the region naming it next (`other` itself when it names it twice)
};
// The fault in words: English for the runner, Chinese for the window ("地层分区0的边界在闭合前再次
// 经过点2", "地层分区0与地层分区1重叠").
std::string RegionOutlineReason(const RegionOutlineFault& f);
std::wstring RegionOutlineText(const RegionOutlineFault& f);

// What CSoilPolygon::ReadWriteXml throws for such an outline; what() is RegionOutlineReason.
class RegionOutlineError : public std::runtime_error {
public:
    explicit RegionOutlineError(const RegionOutlineFault& f) : std::runtime_error(RegionOutlineReason(f)), m_fault(f) {}
    const RegionOutlineFault& Fault() const { return m_fault; }

private:
    RegionOutlineFault m_fault;
};

// An input edge between two input points, by point id.
class CEdgeStr {
public:
    CEdgeStr() = default;
    CEdgeStr(int s, int e) : start(s), end(e) {}
    CEdgeStr(const CEdgeStr&) = default;
    CEdgeStr(CEdgeStr&&) = default;
    CEdgeStr& operator=(const CEdgeStr&) = default;
    CEdgeStr& operator=(CEdgeStr&&) = default;
    virtual ~CEdgeStr() = default;

    int start = -1;  // point id where the edge begins
    int end = -1;    // point id where it ends
};

// An edge of the work graph.
class CWorkEdgeStr {
public:
    CWorkEdgeStr() = default;
    CWorkEdgeStr(const CWorkEdgeStr&) = default;
    CWorkEdgeStr(CWorkEdgeStr&&) = default;
    CWorkEdgeStr& operator=(const CWorkEdgeStr&) = default;
    CWorkEdgeStr& operator=(CWorkEdgeStr&&) = default;
    virtual ~CWorkEdgeStr() = default;

    int start = -1;
    int end = -1;
    int used = 0;           // walked directions: 1 start -> end, 2 end -> start
    bool excluded = false;  // takes part in no region
};

// One edge as seen from a work point.
class CJoinEdgeStr {
public:
    CJoinEdgeStr() = default;
    CJoinEdgeStr(int e, int o, int s, double a) : edge(e), other(o), side(s), angle(a) {}
    CJoinEdgeStr(const CJoinEdgeStr&) = default;
    CJoinEdgeStr(CJoinEdgeStr&&) = default;
    CJoinEdgeStr& operator=(const CJoinEdgeStr&) = default;
    CJoinEdgeStr& operator=(CJoinEdgeStr&&) = default;
    virtual ~CJoinEdgeStr() = default;

    int edge = -1;       // work edge id
    int other = -1;      // point at the edge's far end
    int side = 0;        // 1: the edge starts here, 2: it ends here
    double angle = 0.0;  // direction from here to `other`, degrees counter-clockwise from +x
};

// A point of the work graph.
class CWorkPntStr {
public:
    CWorkPntStr() = default;
    CWorkPntStr(const CWorkPntStr&) = default;
    CWorkPntStr(CWorkPntStr&&) = default;
    CWorkPntStr& operator=(const CWorkPntStr&) = default;
    CWorkPntStr& operator=(CWorkPntStr&&) = default;
    virtual ~CWorkPntStr() = default;

    CPntStr point;                    // the input point's own id and its coordinates
    std::vector<CJoinEdgeStr> edges;  // edges meeting here, by ascending angle
    int count = 0;                    // entries of `edges` when last counted
    bool done = false;                // takes part in no region
};

class CSoilPolygon {
public:
    CSoilPolygon();
    CSoilPolygon(const CSoilPolygon&) = default;
    CSoilPolygon& operator=(const CSoilPolygon&) = default;
    virtual ~CSoilPolygon() = default;

    // Fills each region with its soil's colour (holes left open), outlines it in grey, and after
    // a rebuild marks the rejected points and edges in red in that one paint. Refills m_paths and
    // m_regions in view pixels for the hit test. With no region nothing is drawn and the reject
    // marks wait. Regions that break the invariants (read from a foreign document) are skipped
    // entry by entry: an unknown point id drops the region, an unknown hole id drops the hole.
    virtual void Draw(Graphics& g, const CSoilData& soil, CConvert conv);

    // ---- building ----------------------------------------------------------------------------

    // Empties the input, the work graph, the regions, the drawn paths and the outline. Leaves
    // m_oldPolygons, m_selected and m_showRejects alone.
    void Clear();
    // Adds the polyline's points under the next point ids and an edge between each consecutive
    // pair. False, nothing added, for an empty polyline.
    bool AddPolyline(std::vector<CPntStr> polyline);
    // Makes the edge set planar (at most maxSplitPasses merge-split passes), builds the work
    // graph, and rejects dangling chains and everything outside m_outline. When crossings are
    // left after the last pass, HasUnsplitCrossings() becomes true. The rebuild step uses the
    // default limit.
    void Build(int maxSplitPasses = kMaxSplitPasses);
    // Traces the faces of the work graph into m_polygons (counter-clockwise ones only), with
    // their direct holes; sets m_showRejects.
    void TracePolygons();

    // True when the last Build stopped at the pass limit with edges still crossing: the regions
    // were traced on a set that is not planar and may be wrong. Clear resets it.
    bool HasUnsplitCrossings() const { return m_unsplitCrossings > 0; }
    // Number of cuts a further pass would still make (two for a crossing of two edges, one where
    // a line ends on an edge).
    int UnsplitCrossings() const { return m_unsplitCrossings; }

    // Steps of Build and TracePolygons, callable on their own for tests.
    bool MergePoints();
    bool SplitEdges();
    void BuildWorkGraph();
    void PruneDanglingChain(int point);
    void ExcludeOutsideEdges();
    void TraceLoop(int edge, int side);
    void RotateToLowestPoint(std::vector<int>& pointIds) const;
    // Direction from `from` to `to` in degrees counter-clockwise from +x, in [0, 360). A step
    // with |dy| < 1e-5 counts as horizontal (0 or 180), else one with |dx| < 1e-5 as vertical.
    double DirectionAngle(CPntStr from, CPntStr to) const;

    // ---- persistence -------------------------------------------------------------------------

    // Sections "Korvane.SoilPolygonPnt" (work points not `done`) and "Korvane.SoilPolygons".
    // Reading: a missing section throws ptree_bad_path; a value that is no number of its type,
    // a token of a PointId or InnerPolygonId list among them, throws XmlValueError; a PointId
    // naming no work point throws std::out_of_range ("invalid map<K, T> key"). An outline as no
    // build writes it throws RegionOutlineError: one that visits a point again before it closes
    // (a build closes each outline at its first point, written once more at the end; a point
    // given twice in a row, and an outline closed or not, turning either way, are taken as they
    // stand), one of more ids than MaxOutlineIds of the work points, outlines holding together
    // more ids than MaxOutlineIdsInAll of the points and regions, and one naming more inner
    // regions than there are regions; the ids are counted as they are read, so an outline of
    // millions costs no more than its first few. So are regions that together cover a
    // part of the section more than once, beyond the slivers a build leaves (model/RegionCover.h,
    // kOverlapTolerance and kSliverTolerance): two regions sharing ground (a region listed twice,
    // or lying in another that does not name it as an inner region), a region whose outline
    // crosses itself or whose inner regions reach outside it or over one another, and inner
    // regions named over and over. The document then does not open.
    // A region id that is not the region's position, and hole ids that name no other region,
    // are repaired (ids renumbered to positions, holes mapped to the renumbered ids or dropped),
    // each repair reported as a ">>" line into `msgs` when given.
    void ReadWriteXml(ptree& tree, bool bLoad, MessageList* msgs = nullptr);
    // Undo record (first half of UNDO_SOIL): every work point (`done` ones too) and every region
    // with its id, soil, PointId and InnerPolygonId. Loading restores exactly these and rebuilds
    // each region's `points`; m_edges and m_showRejects stay. A short record throws
    // CArchiveException; a record whose point ids name no work point throws std::out_of_range.
    void StoreSnapshot(CArchiveFile& file, uint64_t position) const;
    void LoadSnapshot(CArchiveFile& file, uint64_t position);

    // ---- the section view --------------------------------------------------------------------

    // Id of the first region, in ascending id, whose area as last drawn contains the view pixel
    // (px, py); -1 when none. The view stores the answer in m_selected.
    int HitTest(float px, float py) const;

    // At most this many merge-split passes make the edge set planar.
    static constexpr int kMaxSplitPasses = 11;
    // Points closer than this in both x and y are one point of the subdivision (metres).
    static constexpr double kMergeTolerance = 1e-4;
    // Ids written to one "PointId" or "InnerPolygonId" element of data.xml.
    static constexpr int kIdsPerXmlElement = 30;
    // The most ids a region's outline read from a document may hold, for `points` work points:
    // each point, closing point included, given twice in a row at most.
    static constexpr size_t MaxOutlineIds(size_t points) { return 2 * (points + 1); }
    // The most ids all outlines read from a document may hold together, an id given again right
    // after itself counted once. The regions of a build are the faces of a planar subdivision:
    // each edge borders two of them, and its edges are at most three times its points, so their
    // outlines hold at most six ids a point and a closing one a region (the builder's own sections
    // reach about four a point). Outlines beyond that run along one another without enclosing
    // anything (a needle walked out and back through distinct points): nothing the calculation
    // weighs, but every trial and the check of the regions' cover pay for each edge of them.
    static constexpr size_t MaxOutlineIdsInAll(size_t points, size_t regions) { return 8 * points + 2 * regions; }
    // What regions read from a document may cover other than once (shared by two regions, or a
    // region's own rings folded over each other) before the document is refused. The build does
    // not form its regions exactly: it merges points nearer than kMergeTolerance, and where points
    // of lines running that near each other merge one into the next, moves them by several of it;
    // the document then keeps six decimals, moving each point it computed (a crossing) by up to
    // 0.71 µm. Where edges pass that near each other its regions fold over one another, in
    // slivers under a millimetre wide along the stretch where the edges stay that near: taken
    // together, up to kSliverTolerance (a millimetre-wide sliver 100 m long; what such slivers
    // add to the weight of the slices, 2 kN at 20 kN/m³, is far below what a factor of safety to
    // three decimals shows). Anything wider counts against kOverlapTolerance (a millimetre by a
    // metre): a region listed twice, or lying in another that does not name it as an inner
    // region, is refused down to a few centimetres across.
    static constexpr double kSliverWidth = kMergeTolerance * 10.0;
    static constexpr double kSliverTolerance = 0.1;
    static constexpr double kOverlapTolerance = 1e-3;

    CGeoFunc m_geoFunc;
    CBaseFunc m_baseFunc;
    int m_selected = -1;         // region picked in the section view; -1 none
    bool m_showRejects = true;   // mark the rejected points and edges at the next paint
    std::map<int, CWorkPntStr> m_points;     // work points by point id
    std::map<int, CWorkEdgeStr> m_edges;     // work edges by edge id
    std::vector<CPolygonInfo> m_polygons;    // the soil regions
    std::vector<CPolygonInfo> m_oldPolygons; // regions before a rebuild, kept by the rebuild step
    std::vector<CPntStr> m_outline;          // section outline, closed, set before Build
    std::map<int, CPntStr> m_inPoints;       // input points by point id
    std::map<int, CEdgeStr> m_inEdges;       // input edges by edge id
    std::map<int, GraphicsPath> m_paths;     // each region's outline as last drawn, by region id
    std::map<int, GraphicsRegion> m_regions; // each region's area (holes removed) as last drawn

private:
    // Fills every region's `points` from its PointId; throws std::out_of_range for an id that
    // names no work point.
    void FillRegionPoints();
    // Renumbers region ids to positions and keeps only hole ids naming another region.
    void RepairRegionIds(MessageList* msgs);

    int m_unsplitCrossings = 0;  // cuts left by the last Build
    // Trace work list: position of each point id in the walk, -1 when not on it. Sized to the
    // largest point id + 1 by TracePolygons; kept to avoid an allocation per walk.
    std::vector<int> m_walkPos;
    // Directions (bits as in `used`) of the work edges, by edge id, that a walk which gave up
    // has taken: a walk started from one of them would give up at the same place. A face that
    // ends in a point left with one edge (possible only with crossings left at the pass limit)
    // would otherwise be walked to that point from each of its edges, a number of steps growing
    // with the square of its size. Reset by TracePolygons.
    std::vector<uint8_t> m_deadEnd;
};
