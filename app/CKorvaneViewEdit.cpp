// The section view's data commands, undo and redo: each dialog gets copies, and only a
// confirmed dialog edits the section (see CKorvaneView.h for the edit road).
#include <QString>

#include <algorithm>
#include <vector>

#include "app/AppMessages.h"
#include "app/CAnchorDlg.h"
#include "app/CDistLoadDlg.h"
#include "app/CGroundDlg.h"
#include "app/CInfoView.h"
#include "app/CKorvaneView.h"
#include "app/CMainFrame.h"
#include "app/CPntloadDlg.h"
#include "app/CSearchDlg.h"
#include "app/CSeismicDlg.h"
#include "app/CSettingDlg.h"
#include "app/CSoilInfoDlg.h"
#include "app/CSoilPntDlg.h"
#include "app/CSurfaceDlg.h"
#include "app/CWaterDlg.h"
#include "app/CommandTable.h"
#include "model/SoilTable.h"
#include "platform/Text.h"

// ---- enabling and dispatch ---------------------------------------------------------------------

bool CKorvaneView::CanEditData() const {
    // Every data command checks this twice: once to enable its button, and again on entry, because
    // a command can arrive after the state has changed. It needs a document, the input state, and
    // the document's permission to change the section.
    return m_document && InInputState() && m_document->MayChangeSection();
}

// Returns true for the ids handled here, and false so that other command handlers may try the id.
bool CKorvaneView::OnUpdateEditCommand(CCmdUI& ui) {
    switch (ui.id) {
    case ID_SET_PROJ:
    case ID_DATA_SOILINFO:
    case ID_DATA_GROUND:
    case ID_DATA_SOILLINE:
    case ID_DATA_WATER:
    case ID_DATA_QUAKE:
    case ID_DATA_PNTLOAD:
    case ID_DATA_DISTLOAD:
    // Each plain data dialog shares one rule. The surface dialogs below also need the matching
    // surface type.
    case ID_DATA_ANCHOR: ui.Enable(CanEditData()); return true;
    case ID_SURFACE_ARC:
        ui.Enable(CanEditData() && m_document->m_slide.m_setting.SurfaceType == SURFACE_CIRCULAR);
        return true;
    case ID_SURFACE_PLINE:
        ui.Enable(CanEditData() && m_document->m_slide.m_setting.SurfaceType == SURFACE_POLYLINE);
        return true;
    case ID_EDIT_UNDO:
        // Undo and redo need the document's permission, but not the input state, so they stay
        // enabled in the query state too.
        ui.Enable(m_document && m_document->CanUndo() && m_document->MayChangeSection());
        return true;
    case ID_EDIT_REDO:
        ui.Enable(m_document && m_document->CanRedo() && m_document->MayChangeSection());
        return true;
    default: return false;
    }
}

bool CKorvaneView::OnEditCommand(int id) {
    switch (id) {
    case ID_SET_PROJ: OnSetProj(); return true;
    case ID_DATA_SOILINFO: OnDataSoilinfo(); return true;
    case ID_DATA_GROUND: OnDataGround(); return true;
    case ID_DATA_SOILLINE: OnDataSoilline(); return true;
    case ID_DATA_WATER: OnDataWater(); return true;
    case ID_DATA_QUAKE: OnDataQuake(); return true;
    case ID_DATA_PNTLOAD: OnDataPntload(); return true;
    case ID_DATA_DISTLOAD: OnDataDistload(); return true;
    case ID_DATA_ANCHOR: OnDataAnchor(); return true;
    case ID_SURFACE_ARC: OnSurfaceArc(); return true;
    case ID_SURFACE_PLINE: OnSurfacePline(); return true;
    case ID_EDIT_UNDO: OnEditUndo(); return true;
    case ID_EDIT_REDO: OnEditRedo(); return true;
    default: return false;
    }
}

// ---- the edit road -----------------------------------------------------------------------------

void CKorvaneView::ApplyEdit(int mask, const CKorvaneDoc::EditChange& change, PaneRefresh refresh) {
    if (!m_document) return;
    // The mask picks the parts of the section that Edit's undo record holds. The change lambda
    // then writes the section and may add lines to the output.
    const CKorvaneDoc::EditResult done = m_document->Edit(mask, change);
    RefreshAfterEdit(done, refresh);
}

void CKorvaneView::RefreshAfterEdit(const CKorvaneDoc::EditResult& done, PaneRefresh refresh) {
    // A refused edit changed nothing, so there is no refresh and no redraw. Every other outcome, a
    // failed one included, reaches the redraw below.
    if (done.outcome == CKorvaneDoc::EditOutcome::Refused) return;
    // A line (a chain's warning, an anchor dropped, a failure) must reach the output list even
    // where the edit otherwise refreshes only the tree.
    if (refresh == PaneRefresh::Panes || done.newLines)
        PostUpdatePanes();
    else if (refresh == PaneRefresh::Tree)
        RefillTree();
    Redraw();
}

void CKorvaneView::PostUpdatePanes() {
    // The update is posted to this view's own queue, so the panes refresh after the current
    // command has finished.
    PostAppMessage(this, WM_UPDATE_PANES);
}

void CKorvaneView::RefillTree() {
    if (!m_document) return;
    // The tree is found through the active view's frame. With no frame or no tree, nothing is
    // refilled.
    if (CMainFrame* frame = FrameOfActiveView())
        if (CInfoView* tree = frame->InfoView()) tree->FillInfo(m_document);
}

// ---- the commands ------------------------------------------------------------------------------

void CKorvaneView::OnSetProj() {
    if (!CanEditData()) return;
    CSetting& setting = m_document->m_slide.m_setting;
    // The name is kept trimmed whatever the dialog's outcome.
    setting.Name = QString::fromStdWString(setting.Name).trimmed().toStdWString();
    CSettingDlg dlg(this);
    dlg.SetFrom(setting);
    if (dlg.exec() != QDialog::Accepted) return;
    // The setting and the surface are recorded together, because the chosen methods depend on the
    // surface type and the surface is rebased to the new setting.
    ApplyEdit(UNDO_SETTING | UNDO_SURFACE, [&dlg](CMySlide& s, MessageList& lines) {
        dlg.CopyTo(s.m_setting);
        s.m_setting.SelectMethods();  // the main and check methods of the surface type chosen
        s.RebaseSurface(lines);
    }, PaneRefresh::Panes);
}

void CKorvaneView::OnDataSoilinfo() {
    if (!CanEditData()) return;
    const CMySlide& slide = m_document->m_slide;
    CSoilInfoDlg dlg(this);
    // The dialog gets the soils from the id-keyed map. The stable sort then orders them by
    // LessSoilOrder, keeping map order among equals.
    for (const auto& [id, soil] : slide.m_soil.SoilList) dlg.m_soils.push_back(soil);
    std::stable_sort(dlg.m_soils.begin(), dlg.m_soils.end(), LessSoilOrder);
    // Water counts only with more than one point, so a single point is treated as no water.
    dlg.m_hasWater = slide.m_water.Points.size() > 1;
    dlg.m_hasAnchors = !slide.m_anchor.AnchorPoint.empty();
    if (dlg.exec() != QDialog::Accepted) return;
    ApplyEdit(UNDO_SOIL, [&dlg](CMySlide& s, MessageList& lines) {
        // The list is cleared and rebuilt, so a soil deleted in the dialog is gone. If two dialog
        // rows share an id, the later one wins.
        s.m_soil.SoilList.clear();
        for (const CSoilInfo& soil : dlg.m_soils) s.m_soil.SoilList[soil.id] = soil;
        // This is called only once the list is whole, so it sees the final set of ids.
        SoilTable::SubstituteDeletedSoils(s, lines);
    }, PaneRefresh::Panes);
}

void CKorvaneView::OnDataGround() {
    if (!CanEditData()) return;
    CGroundDlg dlg(this);
    dlg.m_points = m_document->m_slide.m_ground.OriginPoints;
    if (dlg.exec() != QDialog::Accepted) return;
    // The data origin may move with the surface: every data set is made relative again and
    // fitted to the new surface, so the record holds them all, the transform and the settings
    // (the sliding direction) included.
    ApplyEdit(CMySlide::kRebaseAllMask, [&dlg](CMySlide& s, MessageList& lines) {
        s.m_ground.OriginPoints = dlg.m_points;
        // The relative points are cleared, so none of the old ones carry into RebaseAll, which
        // builds them from OriginPoints.
        s.m_ground.Points.clear();
        s.RebaseAll(lines);
    }, PaneRefresh::Panes);
}

void CKorvaneView::OnDataSoilline() {
    if (!CanEditData()) return;
    CSoilPntDlg dlg(this);
    dlg.m_soilLines = m_document->m_slide.m_soil.SoilPntLists;
    // The dialog gets the current line as a start. The copy-back writes only the lines, not
    // editLine.
    dlg.m_curLine = m_document->m_slide.m_soil.editLine;
    if (dlg.exec() != QDialog::Accepted) return;
    // Soil lines can lower the outline's bottom, which bounds the regions and the anchors' bond.
    ApplyEdit(CMySlide::kSoilLineChainMask, [&dlg](CMySlide& s, MessageList& lines) {
        s.m_soil.SoilPntLists = dlg.m_soilLines;
        // The chain mask covers the parts that follow the outline's bottom, as the comment above
        // names them.
        s.RebaseSoilLineChain(lines);
    }, PaneRefresh::Tree);
}

void CKorvaneView::OnDataWater() {
    if (!CanEditData()) return;
    const CWaterData& water = m_document->m_slide.m_water;
    CWaterDlg dlg(this);
    dlg.m_points = water.OriginPoints;
    dlg.outWater = water.outWater;
    dlg.outWHOrigin = water.outWHOrigin;
    if (dlg.exec() != QDialog::Accepted) return;
    // The water table can lower the outline's bottom as the soil lines can.
    ApplyEdit(CMySlide::kWaterChainMask, [&dlg](CMySlide& s, MessageList& lines) {
        s.m_water.OriginPoints = dlg.m_points;
        s.m_water.outWater = dlg.outWater;
        s.m_water.outWHOrigin = dlg.outWHOrigin;
        // This is the same chain step as for the soil lines, with the water's own mask.
        s.RebaseWaterChain(lines);
    }, PaneRefresh::Panes);
}

void CKorvaneView::OnDataQuake() {
    if (!CanEditData()) return;
    const CSeismicData& seismic = m_document->m_slide.m_seismic;
    CSeismicDlg dlg(this);
    dlg.seismic = seismic.seismic;
    dlg.seismicFh = seismic.seismicFh;
    dlg.seismicFv = seismic.seismicFv;
    // Unlike the other dialogs, a cancelled seismic dialog still refills the tree and redraws.
    if (dlg.exec() != QDialog::Accepted) {
        RefillTree();
        Redraw();
        return;
    }
    ApplyEdit(UNDO_SEISMIC, [&dlg](CMySlide& s, MessageList&) {
        // The dialog keeps a code its list does not offer; a section holds only offered ones.
        s.m_seismic.seismic = kSeismicIntensities.Or(dlg.seismic, s.m_seismic.seismic);
        s.m_seismic.seismicFh = dlg.seismicFh;
        s.m_seismic.seismicFv = dlg.seismicFv;
    }, PaneRefresh::Tree);
}

void CKorvaneView::OnDataPntload() {
    if (!CanEditData()) return;
    CPntloadDlg dlg(this);
    dlg.m_loads = m_document->m_slide.m_pntLoad.PntLoadListOrigin;
    if (dlg.exec() != QDialog::Accepted) return;
    ApplyEdit(UNDO_PNTLOAD, [&dlg](CMySlide& s, MessageList& lines) {
        s.m_pntLoad.PntLoadListOrigin = dlg.m_loads;
        s.RebasePntLoads(lines);
    }, PaneRefresh::Panes);
}

void CKorvaneView::OnDataDistload() {
    if (!CanEditData()) return;
    CDistLoadDlg dlg(this);
    dlg.m_loads = m_document->m_slide.m_distLoad.DistLoadListOrigin;
    if (dlg.exec() != QDialog::Accepted) return;
    ApplyEdit(UNDO_DISTLOAD, [&dlg](CMySlide& s, MessageList& lines) {
        s.m_distLoad.DistLoadListOrigin = dlg.m_loads;
        s.RebaseDistLoads(lines);
    }, PaneRefresh::Panes);
}

void CKorvaneView::OnDataAnchor() {
    if (!CanEditData()) return;
    const CAnchorData& anchors = m_document->m_slide.m_anchor;
    CAnchorDlg dlg(this);
    dlg.m_anchors = anchors.AnchorPointOrigin;
    dlg.UnliftFactor = anchors.UnliftFactor;
    dlg.DifferenCode = anchors.DifferenCode;
    if (dlg.exec() != QDialog::Accepted) return;
    ApplyEdit(UNDO_ANCHOR, [&dlg](CMySlide& s, MessageList& lines) {
        s.m_anchor.AnchorPointOrigin = dlg.m_anchors;
        s.m_anchor.UnliftFactor = dlg.UnliftFactor;
        s.m_anchor.DifferenCode = dlg.DifferenCode;
        s.RebaseAnchors(lines);
    }, PaneRefresh::Panes);
}

void CKorvaneView::OnSurfaceArc() {
    if (!CanEditData()) return;
    CMySlide& slide = m_document->m_slide;
    const CircleSearchMode mode = slide.m_setting.GetSurface;
    // The button's enabling checks only the type. This also returns for a mode that is not a
    // circle search mode, so no dialog opens.
    if (slide.m_setting.SurfaceType != SURFACE_CIRCULAR || !IsCircleSearchMode(mode)) return;
    CSearchDlg dlg(this);
    dlg.m_mode = mode;
    dlg.m_search = slide.m_surface.SearchInput();
    if (dlg.exec() != QDialog::Accepted) return;
    // The automatic search only sets two steps: its fitting lines are not shown, and only the
    // tree changes.
    const bool automatic = mode == SEARCH_AUTOMATIC;
    const auto copyBack = [&dlg, automatic](CMySlide& s, MessageList& lines) {
        // Whole: the dialog changed only the mode's members, the others come back as they went.
        s.m_surface.SearchInput() = dlg.m_search;
        // A local list that is dropped when the lambda returns, so the automatic mode's fitting
        // lines never reach the output.
        MessageList unshown;
        s.RebaseSurface(automatic ? unshown : lines);
    };
    // For example, with SEARCH_AUTOMATIC only the tree refills, unless the edit reports new lines
    // anyway.
    ApplyEdit(UNDO_SURFACE, copyBack, automatic ? PaneRefresh::Tree : PaneRefresh::Panes);
}

void CKorvaneView::OnSurfacePline() {
    if (!CanEditData() || m_document->m_slide.m_setting.SurfaceType != SURFACE_POLYLINE) return;
    CSurfaceDlg dlg(this);
    dlg.m_points = m_document->m_slide.m_surface.SurfaceInfo;
    if (dlg.exec() != QDialog::Accepted) return;
    ApplyEdit(UNDO_SURFACE, [&dlg](CMySlide& s, MessageList& lines) {
        s.m_surface.SurfaceInfo = dlg.m_points;
        s.RebaseSurface(lines);
    }, PaneRefresh::Panes);
}

// ---- undo and redo -----------------------------------------------------------------------------

void CKorvaneView::OnEditUndo() {
    // LoadUndo(true) steps back and LoadUndo(false) steps forward. Both refresh every pane, since
    // a record may hold any part of the section.
    if (m_document) RefreshAfterEdit(m_document->LoadUndo(true), PaneRefresh::Panes);
}

void CKorvaneView::OnEditRedo() {
    if (m_document) RefreshAfterEdit(m_document->LoadUndo(false), PaneRefresh::Panes);
}
