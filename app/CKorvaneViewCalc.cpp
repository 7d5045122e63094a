// The section view's calculation and query commands: start and stop of a run, the run's host,
// the switch between the input and the query state and the query switches.
#include <QDockWidget>

#include <algorithm>
#include <cmath>

#include "app/AppMessages.h"
#include "app/CDispSurfDlg.h"
#include "app/CKorvaneView.h"
#include "app/CMainFrame.h"
#include "app/COutputWnd.h"
#include "app/CommandTable.h"
#include "platform/Text.h"

namespace {

// The run's requests as work queued for the view's thread. Called from the worker and the
// loop's pool threads, some under the run's lock: nothing here blocks or touches a widget. The
// view outlives the run (it destroys the run first), so posting to it is always safe.
class ViewCalcHost : public CalcHost {
public:
    explicit ViewCalcHost(CKorvaneView* view) : m_view(view) {}

    void PostUpdatePanes() override { PostAppMessage(m_view, WM_UPDATE_PANES); }
    void PostCalcProgress(int done, int total) override { PostAppMessage(m_view, WM_CALC_PROGRESS, done, total); }
    void InvalidateView() override { m_view->PostRedraw(); }
    void SetModified() override {
        CKorvaneView* view = m_view;
        QMetaObject::invokeMethod(
            view,
            [view] {
                if (CKorvaneDoc* doc = view->GetDocument()) doc->SetModifiedFlag(true);
            },
            Qt::QueuedConnection);
    }

private:
    CKorvaneView* m_view;
};

}  // namespace

void CKorvaneView::CreateCalcRun() {
    m_calcHost = std::make_unique<ViewCalcHost>(this);
    m_run = std::make_unique<CCalcRun>(m_document ? &m_document->m_slide : nullptr, m_calcHost.get());
}

bool CKorvaneView::OnUpdateCalcCommand(CCmdUI& ui) {
    const bool query = m_document && m_document->m_slide.m_displayState == DISP_QUERY;
    switch (ui.id) {
    case ID_ANALYSE_CALC:
        // A start while the worker runs would be refused by the run; say so by the button.
        ui.Enable(InInputState() && !IsWorkerActive());
        return true;
    case ID_ANALYSE_STOP: ui.Enable(InInputState() && CalculationRunning()); return true;
    case ID_QUERY_STATUS:
        ui.Enable(m_document != nullptr);
        ui.SetCheck(query);
        return true;
    case ID_QUERY_LIST:
        ui.Enable(query);
        ui.SetCheck(m_document && m_document->m_slide.m_result.showSliceInfo);
        return true;
    case ID_QUERY_POINT:
        ui.Enable(query);
        ui.SetCheck(m_document && m_document->m_slide.m_result.queryCentre);
        return true;
    case ID_QUERY_SURFACE: ui.Enable(query); return true;
    case ID_QUERY_TONOCIRCLE:
        ui.Enable(query && m_document->m_slide.m_setting.SurfaceType == SURFACE_CIRCULAR);
        return true;
    case ID_QUERY_CHART:
        ui.Enable(query && IsTransferMethod(m_document->m_slide.m_setting.Method));
        ui.SetCheck(m_document && m_document->m_slide.m_result.showChart);
        return true;
    default: return false;
    }
}

bool CKorvaneView::OnCalcCommand(int id) {
    switch (id) {
    case ID_ANALYSE_CALC: OnAnalyseCalc(); return true;
    case ID_ANALYSE_STOP: OnAnalyseStop(); return true;
    case ID_QUERY_STATUS: OnQueryStatus(); return true;
    case ID_QUERY_LIST: OnQueryList(); return true;
    case ID_QUERY_POINT: OnQueryPoint(); return true;
    case ID_QUERY_CHART: OnQueryChart(); return true;
    case ID_QUERY_SURFACE: OnQuerySurface(); return true;
    case ID_QUERY_TONOCIRCLE: OnQueryTonocircle(); return true;
    default: return false;
    }
}

void CKorvaneView::OnAnalyseCalc() {
    if (!m_document || !InInputState() || !m_run) return;
    m_run->OnAnalyseCalc();
    // The running state shows at once, not with the first better trial, which a long search
    // may take a while to find.
    if (CalculationRunning()) Redraw();
}

void CKorvaneView::OnAnalyseStop() {
    if (m_run) m_run->OnAnalyseStop();
    // The worker has set its final state: the running text goes now, not with the next paint.
    if (PictureOutlivedRun()) Redraw();
}

void CKorvaneView::OnQueryStatus() {
    if (!m_document) return;
    CMySlide& s = m_document->m_slide;
    CResultData& r = s.m_result;
    if (s.m_displayState == DISP_QUERY) {
        s.m_displayState = DISP_CALC;
        s.m_messages.Append(MessageList{kToInputLine, CCalcRun::kSeparatorLine});
    } else if (r.Status.load() == CALC_DONE) {
        s.m_displayState = DISP_QUERY;
        s.m_messages.Append(MessageList{kToQueryLine, CCalcRun::kSeparatorLine});
        r.UpdateLegend();
        r.queryCentre = false;
        r.pickedCircles.clear();
    } else {
        s.m_messages.Append(MessageList{kNotCalculatedLine, CCalcRun::kSeparatorLine});
    }
    r.showSliceInfo = false;
    r.showChart = false;
    r.selSlice = -1;
    r.selAnchor = -1;
    ClearHover();
    PostUpdatePanes();
    Redraw();
}

void CKorvaneView::OnQueryList() {
    if (!m_document) return;
    CResultData& r = m_document->m_slide.m_result;
    r.selSlice = -1;
    r.selAnchor = -1;
    r.showSliceInfo = !r.showSliceInfo;
    if (auto* frame = qobject_cast<CMainFrame*>(window())) {
        if (QDockWidget* dock = frame->OutputDock()) {
            dock->show();
            dock->raise();
            dock->activateWindow();
        }
        if (COutputWnd* output = frame->OutputWnd()) output->UpdateOutput(m_document);
        // The dock's first layout is a few lines of text high: the table opens with enough rows
        // to read.
        if (r.showSliceInfo) frame->ShowSliceRows(kSliceRowsShown);
    }
    Redraw();
}

void CKorvaneView::OnQueryPoint() {
    if (!m_document) return;
    CResultData& r = m_document->m_slide.m_result;
    r.queryCentre = !r.queryCentre;
    ClearHover();
    Redraw();
}

void CKorvaneView::OnQueryChart() {
    if (!m_document) return;
    CResultData& r = m_document->m_slide.m_result;
    if (r.showChart) r.showChart = false;
    else r.showChart = r.CalcChartRange();
    Redraw();
}

void CKorvaneView::OnQuerySurface() {
    if (!m_document) return;
    CMySlide& s = m_document->m_slide;
    CResultData& r = s.m_result;
    CDispSurfDlg dlg(this);
    dlg.DispMinNum = r.DispMinNum;
    dlg.DispMaxNum = r.DispMaxNum;
    dlg.SurfaceOption = r.SurfaceOption;
    dlg.DispCenter = r.DispCenter;
    dlg.DispCenValue = r.DispCenValue;
    dlg.DispArc = r.DispArc;
    dlg.DispCenterLine = r.DispCenterLine;
    dlg.DispMostNum = r.DispMostNum;
    dlg.m_purpose = s.m_setting.Purpose;
    if (dlg.exec() == QDialog::Accepted) {
        r.DispMinNum = dlg.DispMinNum;
        r.DispMaxNum = dlg.DispMaxNum;
        r.SurfaceOption = dlg.SurfaceOption;
        r.DispCenter = dlg.DispCenter;
        r.DispCenValue = dlg.DispCenValue;
        r.DispArc = dlg.DispArc;
        r.DispCenterLine = dlg.DispCenterLine;
        r.DispMostNum = dlg.DispMostNum;
    }
    // The markers move with the filter: a label shown for a trial now hidden must go.
    ClearHover();
    Redraw();
}

void CKorvaneView::OnQueryTonocircle() {
    if (!m_document) return;
    const CResultData& r = m_document->m_slide.m_result;
    if (r.Status.load() != CALC_DONE || r.sliceLines.size() < 2) return;
    // An edit of the slip-surface input that the results, which are the circle's, survive. The
    // command is offered for a circular slip surface only, so the polyline it makes is never the
    // one calculated: the lines say so and what to do.
    const CKorvaneDoc::EditResult done = m_document->Edit(
        UNDO_SURFACE,
        [](CMySlide& s, MessageList& lines) {
            if (!s.CircleToPolyline()) return;
            lines.push_back(Format(kToPolylineLine, static_cast<int>(s.m_surface.SurfaceInfo.size())));
            lines.push_back(kToPolylineNextLine);
            lines.push_back(CCalcRun::kSeparatorLine);
        },
        CKorvaneDoc::EditResults::Keep);
    if (done.newLines) PostUpdatePanes();
}

// ---- hover label and picks ---------------------------------------------------------------------

bool CKorvaneView::HoverShown() const {
    if (!m_document || m_hoverIndex < 0 || m_hoverArc.id == -1) return false;
    const CMySlide& s = m_document->m_slide;
    return s.m_displayState == DISP_QUERY && s.m_setting.SurfaceType == SURFACE_CIRCULAR && s.m_result.queryCentre &&
           s.m_result.Status.load() == CALC_DONE;
}

void CKorvaneView::ClearHover() {
    m_hoverArc = CScanArcInfo();
    m_hoverArc.id = -1;
    m_hoverIndex = -1;
}

void CKorvaneView::OnHover(QPoint at) {
    if (!m_document) return;
    const CMySlide& s = m_document->m_slide;
    const CResultData& r = s.m_result;
    if (s.m_displayState != DISP_QUERY || s.m_setting.SurfaceType != SURFACE_CIRCULAR || !r.queryCentre ||
        r.Status.load() != CALC_DONE)
        return;
    int found = -1;
    for (const auto& [index, pos] : r.centreMarkers) {
        if (std::fabs(pos.x - at.x()) < kHoverReach && std::fabs(pos.y - at.y()) < kHoverReach) {
            found = index;
            break;
        }
    }
    if (found < 0 || found >= static_cast<int>(r.scanArcs.size())) {
        // Leaving a marker: one repaint of the kept picture takes the label away.
        if (m_hoverArc.id != -1) {
            ClearHover();
            update();
        }
        return;
    }
    const CScanArcInfo& arc = r.scanArcs[static_cast<size_t>(found)];
    if (m_hoverArc.id != -1 && arc.id == m_hoverArc.id) return;  // already shown
    m_hoverArc = arc;
    m_hoverIndex = found;
    update();
}

void CKorvaneView::OnQueryPicks(QPoint at) {
    if (!m_document) return;
    CMySlide& s = m_document->m_slide;
    CResultData& r = s.m_result;
    if (s.m_displayState != DISP_QUERY || r.Status.load() != CALC_DONE) return;
    bool changed = false;
    if (s.m_setting.SurfaceType == SURFACE_CIRCULAR && r.queryCentre && m_hoverArc.id != -1 && m_hoverIndex >= 0)
        changed = r.PickCircle(m_hoverIndex);
    if (r.showSliceInfo) {
        const CConvert& c = s.m_convert;
        const CPntStr p(at.x() * c.blc + c.Start.x, (c.Screen.h - at.y()) * c.blc + c.Start.y);
        const int slice = r.HitTestSlice(p);
        changed = true;
        if (slice >= 0)
            if (auto* frame = qobject_cast<CMainFrame*>(window()))
                if (COutputWnd* output = frame->OutputWnd()) PostAppMessage(output, WM_SELECT_SLICE, slice);
    }
    if (changed) Redraw();
}
