// The section view's commands that bring data in from the CAD side (the plug-in's section, the
// pastes of geometry copied in a CAD program) and write the results out (the drawing to the CAD
// side, the calculation report, the data file for the other vendor's program).
#include <QFileInfo>
#include <QString>

#include <cstdint>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "app/CCadImportHost.h"
#include "app/CDrawOutDlg.h"
#include "app/CKorvaneView.h"
#include "app/CPasteCadDlg.h"
#include "app/CommandTable.h"
#include "exchange/DrawingExport.h"
#include "exchange/LizhengExport.h"
#include "platform/Archive.h"
#include "platform/Clipboard.h"
#include "platform/Text.h"
#include "platform/ClipboardFormats.h"

// ---- enabling and dispatch ---------------------------------------------------------------------

bool CKorvaneView::OnUpdateExchangeCommand(CCmdUI& ui) {
    const bool query = m_document && m_document->m_slide.m_displayState == DISP_QUERY;
    switch (ui.id) {
    case ID_DATA_IN:
    case ID_EDIT_PASTE:
    case ID_DATA_ADDGROUND:
    case ID_DATA_ADDSOIL:
    case ID_DATA_ADDWATER:
    case ID_DATA_ADDPNTLOAD:
    case ID_DATA_ADDDISTLOAD:
    case ID_DATA_ADDANCHOR: ui.Enable(CanEditData()); return true;
    case ID_DATA_ADDCIRCLE:
        ui.Enable(CanEditData() && m_document->m_slide.m_setting.SurfaceType == SURFACE_CIRCULAR);
        return true;
    case ID_DATA_ADDNONCIRCLE:
        ui.Enable(CanEditData() && m_document->m_slide.m_setting.SurfaceType == SURFACE_POLYLINE);
        return true;
    case ID_QUERY_DRAWOUT:
    case ID_QUERY_DATAOUT:
    case ID_QUERY_LIZHENG: ui.Enable(query); return true;
    default: return false;
    }
}

bool CKorvaneView::OnExchangeCommand(int id) {
    switch (id) {
    case ID_DATA_IN: OnDataIn(); return true;
    case ID_EDIT_PASTE: OnEditPaste(); return true;
    case ID_DATA_ADDGROUND:
    case ID_DATA_ADDSOIL:
    case ID_DATA_ADDWATER:
    case ID_DATA_ADDCIRCLE:
    case ID_DATA_ADDNONCIRCLE:
    case ID_DATA_ADDPNTLOAD:
    case ID_DATA_ADDDISTLOAD:
    case ID_DATA_ADDANCHOR: OnDataPaste(id); return true;
    case ID_QUERY_DRAWOUT: OnQueryDrawout(); return true;
    case ID_QUERY_DATAOUT: OnQueryDataout(); return true;
    case ID_QUERY_LIZHENG: OnQueryLizheng(); return true;
    default: return false;
    }
}

// ---- imports -----------------------------------------------------------------------------------

void CKorvaneView::OnDataIn() {
    if (!CanEditData()) return;
    CKorvaneDoc* doc = m_document;
    Clipboard& clipboard = SystemClipboard();
    std::optional<std::vector<std::uint8_t>> stream = clipboard.Data(kKorvaneDataMime);
    bool readWhole = false;
    bool refusedVersion = false;
    // The import may move the data origin and re-bases everything, so the records hold it all.
    const CKorvaneDoc::EditResult done =
        doc->Edit(CMySlide::kRebaseAllMask, [&stream, &readWhole, &refusedVersion](CMySlide& s, MessageList&) {
            if (!stream) return;
            try {
                CArchive ar(std::move(*stream));
                // A refused version reads no further; its box comes once the edit is over.
                refusedVersion = !s.ImportArchive(ar, CMySlide::VersionRefusal::Caller);
                readWhole = true;
            } catch (const CArchiveException&) {
                // Cut short or unreadable: the import read it into copies and changed nothing.
                // The edit still ends as edits do, so its undo records stay paired.
            }
        });
    if (!stream) {
        doc->Prompts().ShowErrorBox(QString::fromWCharArray(kNoPluginDataBox));
    } else if (readWhole) {
        if (refusedVersion) doc->Prompts().ShowErrorBox(QString::fromWCharArray(CMySlide::kVersionMismatch));
        clipboard.Clear();  // one export, one import
    } else if (done.Edited()) {
        doc->Prompts().ShowErrorBox(QString::fromWCharArray(kBrokenPluginDataBox));
    }
    RefreshAfterEdit(done, PaneRefresh::Panes);
    ZoomAll();
}

void CKorvaneView::OnEditPaste() {
    if (!CanEditData()) return;
    CPasteCadDlg dlg(this);
    dlg.m_pasteChoice = 0;
    if (dlg.exec() != QDialog::Accepted) return;
    if (dlg.m_pasteChoice < 0 || dlg.m_pasteChoice >= int(CPasteCadDlg::kChoices.size())) return;
    OnDataPaste(CPasteCadDlg::kChoices[size_t(dlg.m_pasteChoice)].command);
}

int CKorvaneView::PasteTypeFor(int command, const CSetting& setting) {
    switch (command) {
    case ID_DATA_ADDGROUND: return CAD_PASTE_GROUND;
    case ID_DATA_ADDSOIL: return CAD_PASTE_SOIL;
    case ID_DATA_ADDWATER: return CAD_PASTE_WATER;
    case ID_DATA_ADDPNTLOAD: return CAD_PASTE_PNTLOAD;
    case ID_DATA_ADDDISTLOAD: return CAD_PASTE_DISTLOAD;
    case ID_DATA_ADDANCHOR: return CAD_PASTE_ANCHOR;
    case ID_DATA_ADDNONCIRCLE: return CAD_PASTE_PLINE;
    case ID_DATA_ADDCIRCLE:
        if (setting.SurfaceType != SURFACE_CIRCULAR) return CAD_PASTE_NONE;
        switch (setting.GetSurface) {
        case SEARCH_GIVEN_CIRCLE: return CAD_PASTE_ARC;
        case SEARCH_CENTRE_GRID: return CAD_PASTE_CENTRE;
        case SEARCH_ENTRY_EXIT: return CAD_PASTE_CIRCLEOUT;
        default: return CAD_PASTE_NONE;  // the automatic search takes no drawn input
        }
    default: return CAD_PASTE_NONE;
    }
}

int CKorvaneView::PasteMaskFor(int command) {
    switch (command) {
    case ID_DATA_ADDGROUND: return CMySlide::kRebaseAllMask;  // the data origin may move
    case ID_DATA_ADDSOIL: return CMySlide::kSoilLineChainMask;
    case ID_DATA_ADDWATER: return CMySlide::kWaterChainMask;
    case ID_DATA_ADDPNTLOAD: return UNDO_PNTLOAD;
    case ID_DATA_ADDDISTLOAD: return UNDO_DISTLOAD;
    case ID_DATA_ADDANCHOR: return UNDO_ANCHOR;
    case ID_DATA_ADDCIRCLE:
    case ID_DATA_ADDNONCIRCLE: return UNDO_SURFACE;
    default: return 0;
    }
}

void CKorvaneView::OnDataPaste(int command) {
    if (!CanEditData()) return;
    const int type = PasteTypeFor(command, m_document->m_slide.m_setting);
    // The copy is read before the edit begins: the reader's boxes (a missing spline library) come
    // up while no snapshot is pending, and the edit itself only changes the section.
    std::vector<std::vector<CPntStr>> polylines;
    MessageList read;
    int drawingUnit = 0;             // the unit of the drawing copied from, where it is known
    std::exception_ptr readFailure;  // out of memory: the edit ends as a change that failed
    // No paste type: nothing can be taken, and the user's copy stays on the clipboard.
    if (type != CAD_PASTE_NONE) {
        try {
            m_document->CadReader().ReadCadClipboard(type, polylines, read, &drawingUnit);
        } catch (...) {
            readFailure = std::current_exception();
        }
    }
    const CKorvaneDoc::EditResult done =
        m_document->Edit(PasteMaskFor(command), [&](CMySlide& s, MessageList& lines) {
            if (readFailure) std::rethrow_exception(readFailure);
            if (type == CAD_PASTE_NONE) return;
            lines = std::move(read);
            s.ImportPolyline(type, std::move(polylines), lines, drawingUnit);
        });
    RefreshAfterEdit(done, PaneRefresh::Panes);
    ZoomAll();
}

// ---- exports -----------------------------------------------------------------------------------

QString CKorvaneView::DefaultExportName(const QString& documentPath) {
    const qsizetype slash = documentPath.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = documentPath.lastIndexOf(QLatin1Char('.'));
    // The dot must lie in the file name and not be its first character.
    if (dot <= slash + 1) return documentPath;
    return documentPath.left(dot);
}

void CKorvaneView::OnQueryDrawout() {
    if (!m_document || m_document->m_slide.m_result.Status.load() != CALC_DONE) return;
    CDrawOutDlg dlg(this);
    dlg.m_sliceLines = true;
    dlg.m_slipLine = true;
    dlg.m_sliceNumbers = false;
    dlg.m_pickedArcs = false;
    dlg.m_flags = 0;
    const DrawingExportUnit unit = ExportUnitOf(m_document->m_slide);
    dlg.m_unitName = QString::fromStdWString(unit.name);
    dlg.m_unitPasted = unit.pasted;
    if (dlg.exec() != QDialog::Accepted) return;
    MessageList lines;
    ExportDrawing(m_document->m_slide, dlg.m_flags, lines);
    m_document->m_slide.m_messages.Append(lines);
    PostUpdatePanes();  // the export's line
}

void CKorvaneView::OnQueryDataout() {
    if (!m_document || m_document->m_slide.m_result.Status.load() != CALC_DONE) return;
    CUserPrompts& prompts = m_document->Prompts();
    const QString path = prompts.AskSaveFile(DefaultExportName(m_document->GetPathName()),
                                             QString::fromUtf8(kReportFilters), QString::fromUtf8(kReportSuffix));
    if (path.isEmpty()) return;
    const QString failure = m_document->WriteReportFile(path);
    if (!failure.isEmpty()) {
        prompts.ShowMessage(failure);
        return;
    }
    m_document->m_slide.m_messages.Append(Format(kReportSavedLine, path.toStdWString().c_str()));
    PostUpdatePanes();
}

void CKorvaneView::OnQueryLizheng() {
    if (!m_document || m_document->m_slide.m_result.Status.load() != CALC_DONE) return;
    CMySlide& s = m_document->m_slide;
    CUserPrompts& prompts = m_document->Prompts();
    std::vector<std::wstring> lines;
    if (!m_document->CheckLizhengLimits(lines)) {
        prompts.ShowMessage(QString::fromWCharArray(kLizhengSimplifyPrompt));
        s.m_messages.Append(lines);
        PostUpdatePanes();
        return;
    }
    const QString path = prompts.AskSaveFile(DefaultExportName(m_document->GetPathName()),
                                             QString::fromUtf8(kLizhengFilters), QString::fromUtf8(kLizhengSuffix));
    if (path.isEmpty()) return;
    const LizhengExportResult result = m_document->ExportLizheng(path, QFileInfo(path).completeBaseName());
    if (!result.written) {
        prompts.ShowMessage(QString::fromStdWString(result.error));
        return;
    }
    s.m_messages.Append(result.notices);
    s.m_messages.Append(Format(kLizhengSavedLine, path.toStdWString().c_str()));
    PostUpdatePanes();
}
