#include "analysis/CResultData.h"

#include <algorithm>
#include <cmath>

#include <boost/property_tree/exceptions.hpp>

#include "analysis/ResultXml.h"
#include "model/CBaseFunc.h"
#include "model/StoredDefaults.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"
#include "platform/XmlText.h"

namespace {

// Status text of a block that is not running.
const wchar_t* const kIdleStatusText = L"计算结果";
constexpr int kNoCritical = -2;

// Trials the screens consider at all: a factor of safety above this is a failed or meaningless
// surface, a thrust at or below kShownThrust no thrust worth drawing.
constexpr double kMaxShownFs = 999.0;
constexpr double kShownThrust = 0.001;
// Thrusts from this upward count for the legend's range.
constexpr double kLegendThrust = 1e-4;
// Legend range when no trial qualifies.
constexpr double kEmptyLegendMin = 0.0;
constexpr double kEmptyLegendMax = 6.0;

// A double of the results in both directions. Written in the 17-digit form, which reads back to
// the same double (the report rounds what it reads: six decimals would change its last digit);
// a value that is no finite number, which no reader takes, as its read default, so that the
// results reopen whole. Read as any double of a document.
void ResultDouble(ptree& tree, bool bLoad, const std::string& path, double& member, double def) {
    if (bLoad) {
        member = XmlGetDouble(tree, path, def);
        return;
    }
    XmlPutDouble(tree, path, std::isfinite(member) ? member : def, XmlDoubleForm::Full17);
}

// One child node of a list entry whose values are attributes, in both directions. Writing
// appends the node; reading leaves the record's fields as they are when the node is absent and
// gives a missing attribute its read default.
class AttrNode {
public:
    AttrNode(ptree& entry, bool bLoad, const char* name) : m_load(bLoad) {
        if (!bLoad) {
            m_node = &XmlAppendEntry(entry, name);
        } else if (auto child = entry.get_child_optional(name)) {
            m_node = &*child;
        }
    }
    AttrNode& operator()(const char* attr, double& v, double def = 0.0) {
        if (m_node) ResultDouble(*m_node, m_load, Path(attr), v, def);
        return *this;
    }
    AttrNode& operator()(const char* attr, int& v, int def = 0) {
        if (m_node) XmlScalar(*m_node, m_load, Path(attr), v, def);
        return *this;
    }

private:
    static std::string Path(const char* attr) { return std::string("<xmlattr>.") + attr; }
    ptree* m_node = nullptr;
    bool m_load;
};

// The one list element at `path`: ptree_bad_path when it is missing, XmlRepeatedError when a
// step of the path is given twice (a second list would be dropped without a word).
ptree& ResultListNode(ptree& tree, const std::string& path) {
    if (ptree* child = XmlOnlyChild(tree, path)) return *child;
    throw boost::property_tree::ptree_bad_path("No such node", ptree::path_type(path, '.'));
}

// A list of records at `path`, one `entryName` child each, in both directions: writing puts the
// count and the entries in vector order; reading empties `v` and appends one default-constructed
// record per entry of that name, in document order (other children are skipped). `io(entry,
// bLoad, record)` moves one record's values. A missing list node throws ptree_bad_path with `v` empty.
template <class T, class IO>
void XmlRecords(ptree& tree, bool bLoad, const std::string& path, const char* entryName,
                std::vector<T>& v, IO&& io) {
    if (!bLoad) {
        ptree& list = XmlPutList(tree, path, v.size());
        for (T& r : v) io(XmlAppendEntry(list, entryName), false, r);
        return;
    }
    v.clear();
    for (auto& [name, entry] : ResultListNode(tree, path)) {
        if (name != entryName) continue;
        T r{};
        io(entry, true, r);
        v.push_back(std::move(r));
    }
}

// The text reader (analysis/ResultXml.cpp) reads the same attributes with the same defaults.
void ScanArcXml(ptree& e, bool bLoad, CScanArcInfo& a) {
    XmlScalar(e, bLoad, "<xmlattr>.id", a.id, -1);
    ResultDouble(e, bLoad, "<xmlattr>.cx", a.centre.x, -1.0);
    ResultDouble(e, bLoad, "<xmlattr>.cy", a.centre.y, -1.0);
    ResultDouble(e, bLoad, "<xmlattr>.r", a.r, -1.0);
    ResultDouble(e, bLoad, "<xmlattr>.Fs", a.Fs, -1.0);
    ResultDouble(e, bLoad, "<xmlattr>.sx", a.start.x, -1.0);
    ResultDouble(e, bLoad, "<xmlattr>.sy", a.start.y, -1.0);
    ResultDouble(e, bLoad, "<xmlattr>.ex", a.end.x, -1.0);
    ResultDouble(e, bLoad, "<xmlattr>.ey", a.end.y, -1.0);
    XmlScalar(e, bLoad, "<xmlattr>.order", a.order, -1);
    ResultDouble(e, bLoad, "<xmlattr>.force", a.force, -1.0);
}

// psi, Qv and MPhc read as 1.0 when their attribute is missing from a node that is present.
void SliceXml(ptree& e, bool bLoad, CSliceForceInfo& s) {
    XmlScalar(e, bLoad, "<xmlattr>.id", s.id, 0);
    AttrNode(e, bLoad, "Base")("w", s.w)("b", s.b)("dl", s.dl)("c", s.c)("fi", s.fi)("alf", s.alf)(
        "dalf", s.dalf)("psi", s.psi, 1.0)("m", s.m);
    AttrNode(e, bLoad, "Force")("U", s.U)("dT", s.dT)("dR", s.dR)("T", s.T)("R", s.R)("dF", s.dF)(
        "dP", s.dP)("dFs", s.dFs);
    AttrNode(e, bLoad, "Seismic")("Qv", s.Qv, 1.0)("Qh", s.Qh)("MQhc", s.MQhc)("LQhc", s.LQhc)(
        "MQhn", s.MQhn)("LQhn", s.LQhn);
    AttrNode(e, bLoad, "Load")("Pv", s.Pv)("Ph", s.Ph)("MPhc", s.MPhc, 1.0)("LPhc", s.LPhc)(
        "MPhn", s.MPhn)("LPhn", s.LPhn);
    AttrNode(e, bLoad, "Anchor")("AFv", s.AFv)("AFh", s.AFh)("AFnr", s.AFnr)("AFtr", s.AFtr)(
        "AMnc", s.AMnc)("AMnn", s.AMnn);
}

void AnchorXml(ptree& e, bool bLoad, CAnchorResultInfo& a) {
    XmlScalar(e, bLoad, "<xmlattr>.id", a.id, 0);
    AttrNode(e, bLoad, "Base")("slice", a.slice)("EBL", a.EBL)("D", a.D)("Kn", a.Kn)("BC", a.BC)(
        "TC", a.TC)("Angle", a.Angle)("BA", a.BA)("PS", a.PS);
    AttrNode(e, bLoad, "Force")("F", a.F)("Fv", a.Fv)("Fh", a.Fh)("Fn", a.Fn)("Fnr", a.Fnr)(
        "Ftr", a.Ftr)("Mnc", a.Mnc)("Mnn", a.Mnn);
    AttrNode(e, bLoad, "Point")("cx", a.c.x)("cy", a.c.y)("sx", a.s.x)("sy", a.s.y)("mx", a.m.x)(
        "my", a.m.y)("ex", a.e.x)("ey", a.e.y);
}

void SliceLineXml(ptree& e, bool bLoad, CTwoPntInfo& l) {
    XmlScalar(e, bLoad, "<xmlattr>.id", l.id, 0);
    ResultDouble(e, bLoad, "<xmlattr>.gx", l.groundPoint.x, 0.0);
    ResultDouble(e, bLoad, "<xmlattr>.gy", l.groundPoint.y, 0.0);
    ResultDouble(e, bLoad, "<xmlattr>.sx", l.slipPoint.x, 0.0);
    ResultDouble(e, bLoad, "<xmlattr>.sy", l.slipPoint.y, 0.0);
}

// A polygon multimap: "Poly" entries in key order, each with its key, its point count (written
// only) and one "Point" child per vertex with x and y.
void PolygonsXml(ptree& tree, bool bLoad, const std::string& path,
                 std::multimap<int, std::vector<CPntStr>>& polys) {
    if (!bLoad) {
        ptree& list = XmlPutList(tree, path, polys.size());
        for (const auto& [key, points] : polys) {
            ptree& e = XmlAppendEntry(list, "Poly");
            XmlPutInt(e, "<xmlattr>.key", key);
            XmlPutInt(e, "<xmlattr>.num", static_cast<int>(points.size()));
            for (CPntStr p : points) {
                ptree& pe = XmlAppendEntry(e, "Point");
                ResultDouble(pe, false, "<xmlattr>.x", p.x, 0.0);
                ResultDouble(pe, false, "<xmlattr>.y", p.y, 0.0);
            }
        }
        return;
    }
    polys.clear();
    XmlForEachEntry(tree, path, "Poly", [&](const ptree& e) {
        std::vector<CPntStr> points;
        for (const auto& [name, pe] : e)
            if (name == "Point")
                points.emplace_back(XmlGetDouble(pe, "<xmlattr>.x", 0.0), XmlGetDouble(pe, "<xmlattr>.y", 0.0));
        polys.emplace(XmlGetInt(e, "<xmlattr>.key", 0), std::move(points));  // after equal keys
    });
}

// The surface option is stored as its number. Older documents stored it as a bool, which reads
// as 0 or 1; anything else reads as 0 (all surfaces).
int ReadSurfaceOption(const ptree& tree, const std::string& path) {
    const auto node = tree.get_child_optional(ptree::path_type(path, '.'));
    if (!node) return 0;
    int option = 0;
    if (ParseInt(node->data(), option)) return option;
    bool on = false;
    return ParseBool(node->data(), on) && on ? 1 : 0;
}

// An int display switch stored as a bool: written true when not 0, read back as 0 or 1.
void XmlSwitch(ptree& tree, bool bLoad, const std::string& path, int& member, bool def) {
    if (bLoad)
        member = XmlGetBool(tree, path, def) ? 1 : 0;
    else
        XmlPutBool(tree, path, member != 0);
}

// The share of a stopped search, in both directions: written only when there is one; read as
// none when absent, which is how every complete search, and every document from before stops
// were recorded, reads. A share outside 0 to 100, which no run writes, is taken at the nearer end.
void StopXml(ptree& tree, bool bLoad, const std::string& path, std::optional<double>& stoppedAt) {
    constexpr double kNoneDone = 0.0, kAllDone = 100.0;
    if (!bLoad) {
        if (stoppedAt) ResultDouble(tree, false, path, *stoppedAt, kNoneDone);
        return;
    }
    stoppedAt.reset();
    if (XmlOnlyChild(tree, path)) stoppedAt = std::clamp(XmlGetDouble(tree, path, kNoneDone), kNoneDone, kAllDone);
}

}  // namespace

CResultData::CResultData() { Reset(); }

void CResultData::Reset() {
    SetRunState(kNoCritical, CScanArcInfo(), kIdleStatusText);
    stoppedAt.reset();
    scanArcs.clear();
    slices.clear();
    anchorResults.clear();
    slipLine.clear();
    sliceLines.clear();
    upWaterPolys.clear();
    downWaterPolys.clear();
    chart.fMax = 0.0;

    namespace sd = StoredDefaults;
    SettingsKey key;
    if (!sd::OpenKey(key)) return;
    const CBaseFunc bf;
    bf.ReadRegDouble(key, sd::DispMinNum.name, &DispMinNum);
    bf.ReadRegDouble(key, sd::DispMaxNum.name, &DispMaxNum);
    bf.ReadRegDword(key, sd::DispMostNum.name, &DispMostNum);
    bf.ReadRegDword(key, sd::DispCenter.name, &DispCenter);
    bf.ReadRegDword(key, sd::DispCenValue.name, &DispCenValue);
    bf.ReadRegDword(key, sd::DispArc.name, &DispArc);
    bf.ReadRegDword(key, sd::DispCenterLine.name, &DispCenterLine);
}

void CResultData::ReadWriteXml(ptree& tree, bool bLoad) {
    ReadWriteLists(tree, bLoad, nullptr);
}

void CResultData::ReadXml(ptree& tree, ResultLists* lists) { ReadWriteLists(tree, true, lists); }

void CResultData::ReadWriteLists(ptree& tree, bool bLoad, ResultLists* lists) {
    int critical = kNoCritical;
    if (bLoad) {
        XmlScalar(tree, true, "Result.Info.Time", runTime, 0);
        Status = XmlGetInt(tree, "Result.Info.Status", CALC_NONE);
        critical = XmlGetInt(tree, "Result.Info.MinFs", kNoCritical);
        SetCritical(kNoCritical);  // until the trials it names are read
        SurfaceOption = ReadSurfaceOption(tree, "Result.Info.SurfaceOption");
    } else {
        XmlPutString(tree, "Result.Info.sTime", WideFromUtf8(ResultTimeText(runTime)));
        XmlScalar(tree, false, "Result.Info.Time", runTime, 0);
        XmlPutInt(tree, "Result.Info.Status", Status);
        XmlPutInt(tree, "Result.Info.MinFs", GetCritical());
        XmlPutInt(tree, "Result.Info.SurfaceOption", SurfaceOption);
    }
    XmlSwitch(tree, bLoad, "Result.Info.Center", DispCenter, true);
    XmlSwitch(tree, bLoad, "Result.Info.CenValue", DispCenValue, false);
    XmlSwitch(tree, bLoad, "Result.Info.Arc", DispArc, false);
    XmlSwitch(tree, bLoad, "Result.Info.CenterLine", DispCenterLine, false);
    XmlScalar(tree, bLoad, "Result.Info.CalPurpose", CalPurpose, 0);
    XmlScalar(tree, bLoad, "Result.Info.MostNum", DispMostNum, 1);
    StopXml(tree, bLoad, "Result.Info.StoppedAt", stoppedAt);

    // A list read already is taken; its node is required as ever.
    ResultLists none;
    ResultLists& read = lists ? *lists : none;
    const auto take = [&](auto& list, const std::string& path, auto& member) {
        if (!bLoad || !list) return false;
        (void)ResultListNode(tree, path);
        member = std::move(*list);
        return true;
    };
    if (!take(read.trials, "Result.ScanArcList", scanArcs))
        XmlRecords(tree, bLoad, "Result.ScanArcList", "Arc", scanArcs, ScanArcXml);
    if (bLoad) {
        if (critical >= static_cast<int>(scanArcs.size())) critical = kNoCritical;
        SetCritical(critical, critical >= 0 ? scanArcs[critical] : CScanArcInfo());
    }
    if (!take(read.slices, "Result.SliceList", slices))
        XmlRecords(tree, bLoad, "Result.SliceList", "Slice", slices, SliceXml);
    if (!take(read.anchors, "Result.AnchorList", anchorResults))
        XmlRecords(tree, bLoad, "Result.AnchorList", "Anchor", anchorResults, AnchorXml);
    if (!take(read.sliceLines, "Result.SliceLine", sliceLines))
        XmlRecords(tree, bLoad, "Result.SliceLine", "Line", sliceLines, SliceLineXml);
    if (!take(read.upWaterPolys, "Result.UpWaterPolyList", upWaterPolys))
        PolygonsXml(tree, bLoad, "Result.UpWaterPolyList", upWaterPolys);
    if (!take(read.downWaterPolys, "Result.DownWaterPolyList", downWaterPolys))
        PolygonsXml(tree, bLoad, "Result.DownWaterPolyList", downWaterPolys);
    if (bLoad) UpdateLegend();
}

void CResultData::UpdateLegend() {
    if (GetCritical() < 0) return;
    const bool thrust = CalPurpose == PURPOSE_THRUST;
    if (CalPurpose != PURPOSE_FS && !thrust) return;
    double lo = 0.0, hi = 0.0;
    bool any = false;
    for (const CScanArcInfo& a : scanArcs) {
        const double v = thrust ? a.force : a.Fs;
        const bool counts = thrust ? v >= kLegendThrust : (v >= 0.0 && v <= kMaxShownFs);
        if (!counts) continue;
        lo = any ? std::min(lo, v) : v;
        hi = any ? std::max(hi, v) : v;
        any = true;
    }
    if (!any) {
        lo = kEmptyLegendMin;
        hi = kEmptyLegendMax;
    }
    legend.SetRange(lo, hi, thrust);
}

bool CResultData::IsArcHidden(int index, int purpose) const {
    if (index < 0 || index >= static_cast<int>(scanArcs.size())) return true;
    const CScanArcInfo& a = scanArcs[index];
    // Ranking positions count from 0, so the DispMostNum best are positions 0 .. DispMostNum - 1.
    const bool beyondBest = SurfaceOption == 2 && a.order >= DispMostNum;
    switch (purpose) {
    case PURPOSE_FS:
        if (!(a.Fs >= 0.0 && a.Fs <= kMaxShownFs)) return true;
        if (SurfaceOption == 1) return a.Fs > DispMaxNum || a.Fs < DispMinNum;
        return beyondBest;
    case PURPOSE_THRUST:
        if (!(a.force > kShownThrust)) return true;
        return beyondBest;
    default:
        return true;
    }
}

CRunOutcome CResultData::Outcome(SlipSurfaceType surfaceType, CalcPurpose purpose) const {
    CRunOutcome o;
    const bool thrust = purpose == PURPOSE_THRUST;
    const bool polyline = surfaceType == SURFACE_POLYLINE;
    RunOutcomeGap trialGap = OUTCOME_COMPLETE;
    if (!polyline) {
        const int critical = GetCritical();
        if (critical < 0) {
            trialGap = OUTCOME_NO_CRITICAL;
        } else if (static_cast<size_t>(critical) >= scanArcs.size()) {
            trialGap = OUTCOME_CRITICAL_PAST_END;
        } else {
            o.critical = critical;
            o.arc = scanArcs[static_cast<size_t>(critical)];
        }
    }
    const auto none = [&o](RunOutcomeGap why) {
        o.kind = OUTCOME_NONE;
        o.why = why;
        o.Fs = o.F = o.alpha = 0.0;
        o.hasAngle = false;
        return o;
    };
    if (purpose != PURPOSE_FS && !thrust) return none(OUTCOME_NO_PURPOSE);

    if (!thrust) {
        if (polyline && scanArcs.empty()) return none(OUTCOME_NO_TRIAL);
        if (!polyline && !o.HasCriticalArc()) return none(trialGap);
        o.kind = polyline ? OUTCOME_POLYLINE_FS : OUTCOME_CIRCLE_FS;
        o.Fs = polyline ? scanArcs.front().Fs : o.arc.Fs;
        return std::isfinite(o.Fs) ? o : none(OUTCOME_NOT_FINITE);
    }

    // The run keeps the critical trial's force equal to its last slice's dF; the trial is the
    // circle's own record, the slices stand in for it only where it is missing.
    if (o.HasCriticalArc()) {
        o.F = o.arc.force;
        o.Fs = o.arc.Fs;
    } else if (!slices.empty()) {
        o.F = slices.back().dF;
        o.why = trialGap;
    } else {
        return none(polyline ? OUTCOME_NO_SLICES : trialGap);
    }
    if (!slices.empty()) {
        o.alpha = slices.back().dalf;
        o.hasAngle = true;
    }
    o.kind = OUTCOME_THRUST;
    return std::isfinite(o.F) ? o : none(OUTCOME_NOT_FINITE);
}

bool CResultData::PickCircle(int index) {
    if (index < 0 || index >= static_cast<int>(scanArcs.size())) return false;
    pickedCircles.emplace_back(index, scanArcs[index], CalPurpose);
    const auto sameTrial = [](const COnePointResulte& a, const COnePointResulte& b) { return a.index == b.index; };
    pickedCircles.erase(std::unique(pickedCircles.begin(), pickedCircles.end(), sameTrial), pickedCircles.end());
    return true;
}

CResultData::RunState CResultData::GetRunState() const {
    std::lock_guard<std::mutex> lock(m_runMutex);
    RunState s;
    s.status = Status;
    s.statusText = m_statusText;
    s.critical = m_critical;
    s.criticalArc = m_criticalArc;
    return s;
}

void CResultData::SetRunState(int critical, const CScanArcInfo& trial, const std::wstring& statusText) {
    std::lock_guard<std::mutex> lock(m_runMutex);
    m_critical = critical;
    m_criticalArc = critical >= 0 ? trial : CScanArcInfo();
    m_statusText = statusText;
}

void CResultData::SetCritical(int critical, const CScanArcInfo& trial) {
    std::lock_guard<std::mutex> lock(m_runMutex);
    m_critical = critical;
    m_criticalArc = critical >= 0 ? trial : CScanArcInfo();
}

void CResultData::SetStatusText(const std::wstring& text) {
    std::lock_guard<std::mutex> lock(m_runMutex);
    m_statusText = text;
}

int CResultData::GetCritical() const {
    std::lock_guard<std::mutex> lock(m_runMutex);
    return m_critical;
}

std::wstring CResultData::GetStatusText() const {
    std::lock_guard<std::mutex> lock(m_runMutex);
    return m_statusText;
}
