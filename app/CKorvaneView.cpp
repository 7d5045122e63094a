#include "app/CKorvaneView.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPrinter>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>
#include <vector>

#include "app/AppMessages.h"
#include "app/CChildFrame.h"
#include "app/CInfoView.h"
#include "app/CMainFrame.h"
#include "app/COutputWnd.h"
#include "app/CommandTable.h"
#include "app/ViewPrinting.h"
#include "model/StoredDefaults.h"
#include "platform/QtGraphics.h"
#include "platform/Text.h"

namespace {

// The mode cursors, drawn here: a magnifier with a plus or a minus (hot spot in the lens), and
// an open hand (hot spot in the palm). 32 by 32, black outlines on white.
QCursor MagnifierCursor(bool plus) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(11.5, 11.5), 8.5, 8.5);
    p.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(18, 18), QPointF(28, 28));
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(QPointF(7, 11.5), QPointF(16, 11.5));
    if (plus) p.drawLine(QPointF(11.5, 7), QPointF(11.5, 16));
    return QCursor(pixmap, 11, 11);
}

QCursor HandCursor() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    QPainterPath hand;
    for (int f = 0; f < 4; ++f) hand.addRoundedRect(QRectF(8.5 + f * 4, f == 0 || f == 3 ? 6 : 3, 4, 14), 2, 2);
    hand.addRoundedRect(QRectF(3, 13, 6, 4), 2, 2);  // the thumb
    hand.addRoundedRect(QRectF(8.5, 12, 16, 14), 4, 4);
    p.drawPath(hand.simplified());
    return QCursor(pixmap, 16, 16);
}

}  // namespace

CKorvaneView::CKorvaneView(CKorvaneDoc* document, QPrinter* printer, QWidget* parent)
    : QWidget(parent), m_document(document), m_printer(printer) {
    setObjectName(QStringLiteral("SectionView"));
    // The view paints every pixel from its picture: no background erase, no flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);  // the status bar follows the mouse without a button held
    setFocusPolicy(Qt::StrongFocus);  // Esc and the menu key reach the view
    setMinimumSize(100, 100);
    UpdateCursor();
    CreateCalcRun();
}

CKorvaneView::~CKorvaneView() = default;

// ---- mouse modes, zoom and pan -----------------------------------------------------------------

void CKorvaneView::SetMouseMode(int mode) {
    m_mouseMode = mode;
    UpdateCursor();
}

void CKorvaneView::ToggleMouseMode(int mode) {
    SetMouseMode(m_mouseMode == mode ? MOUSE_NORMAL : mode);
}

void CKorvaneView::UpdateCursor() {
    switch (m_mouseMode) {
    case MOUSE_ZOOMIN: setCursor(MagnifierCursor(true)); break;
    case MOUSE_ZOOMOUT: setCursor(MagnifierCursor(false)); break;
    case MOUSE_PAN: setCursor(HandCursor()); break;
    default: setCursor(Qt::ArrowCursor); break;
    }
}

void CKorvaneView::ZoomStep(QPoint at, bool zoomIn) {
    if (!m_document) return;
    CConvert& c = m_document->m_slide.m_convert;
    const double next = zoomIn ? c.blc * kZoomFactor : c.blc / kZoomFactor;
    if (zoomIn && next < kMinScale) {
        c.blc = std::min(c.blc, kMinScale);
        return;
    }
    if (!zoomIn && next > kMaxScale) {
        c.blc = std::max(c.blc, kMaxScale);
        return;
    }
    // The model point under `at` is at * blc + Start before and after the step, so Start moves
    // by the pixel offset times the change of scale.
    const double px = at.x();
    const double up = c.Screen.h - at.y();  // pixels above the lower edge
    const double change = c.blc - next;
    c.blc = next;
    c.Start.x += px * change;
    c.Start.y += up * change;
}

void CKorvaneView::Pan(QPoint from, QPoint to) {
    if (!m_document) return;
    CConvert& c = m_document->m_slide.m_convert;
    c.Start.x -= (to.x() - from.x()) * c.blc;
    c.Start.y += (to.y() - from.y()) * c.blc;
}

QString CKorvaneView::CoordinateText(const CConvert& c, QPoint at) {
    const double x = at.x() * c.blc + c.Start.x + c.DataOrigin.x;
    const double y = (c.Screen.h - at.y()) * c.blc + c.Start.y + c.DataOrigin.y;
    return QString::fromStdString(FormatA("X=%f,Y=%f", x, y));
}

bool CKorvaneView::ShowsSection(const CConvert& c, const std::vector<CPntStr>& outline) {
    if (outline.empty()) return true;
    const double w = c.Screen.w, h = c.Screen.h;
    if (!(w > 0.0 && h > 0.0)) return false;
    double x0 = outline.front().x, x1 = x0, y0 = outline.front().y, y1 = y0;
    for (const CPntStr& p : outline) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    const double left = c.ViewX(x0), right = c.ViewX(x1), top = c.ViewY(y1), bottom = c.ViewY(y0);
    if (!(left >= 0.0 && top >= 0.0 && right <= w && bottom <= h)) return false;  // also catches NaN
    return (right - left) * (bottom - top) >= kMinSectionShare * w * h;
}

void CKorvaneView::CheckStoredView() {
    if (size().isEmpty()) return;
    m_storedViewChecked = true;
    if (!m_document) return;
    CMySlide& slide = m_document->m_slide;
    CConvert& c = slide.m_convert;
    c.Screen.w = width();
    c.Screen.h = height();
    if (ShowsSection(c, slide.m_ground.OutlinePoints)) return;
    FitSection();
    m_pictureStale = true;
}

void CKorvaneView::ZoomAll() {
    if (!m_document) return;
    CConvert& c = m_document->m_slide.m_convert;
    c.Screen.w = width();
    c.Screen.h = height();
    FitSection();
    Redraw();
}

void CKorvaneView::FitSection() {
    if (!m_document) return;
    QImage surface(1, 1, QImage::Format_ARGB32);
    QPainter painter(&surface);
    QtGraphics measure(&painter);
    m_document->m_slide.ZoomAll(&measure);
}

// ---- the picture -------------------------------------------------------------------------------

void CKorvaneView::Redraw() {
    m_pictureStale = true;
    m_progressLength = 0;
    update();
}

void CKorvaneView::PostRedraw() {
    QMetaObject::invokeMethod(this, &CKorvaneView::Redraw, Qt::QueuedConnection);
}

const QImage& CKorvaneView::Picture() {
    // The run's text and its progress line belong to the running state only. The last repaint a
    // worker asked for may have been served before it set its final state.
    if (PictureOutlivedRun()) {
        m_pictureStale = true;
        m_progressLength = 0;
    }
    if (m_pictureStale || m_picture.size() != size()) Render();
    return m_picture;
}

bool CKorvaneView::PictureOutlivedRun() const {
    return m_pictureShowsRun && !CalculationRunning();
}

void CKorvaneView::Render() {
    m_pictureStale = false;
    // Read before drawing: a run that ends while the model draws leaves the flag set, and the
    // next look at the picture renders it again.
    m_pictureShowsRun = CalculationRunning();
    if (size().isEmpty()) {
        m_picture = QImage();
        return;
    }
    m_picture = QImage(size(), QImage::Format_ARGB32);
    m_picture.fill(0xFFFFFFFF);
    if (!m_document) return;
    CMySlide& slide = m_document->m_slide;
    // The soil lines as entered belong to the input state; the query state shows results.
    if (slide.m_displayState != DISP_CALC) slide.m_soil.showSoilLine = false;
    QPainter painter(&m_picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QtGraphics graphics(&painter);
    slide.Draw(graphics);
}

int CKorvaneView::ProgressLength(long long done, long long total, int width) {
    if (total <= 0) return 0;
    return static_cast<int>(done * static_cast<long long>(width) / total);
}

void CKorvaneView::paintEvent(QPaintEvent*) {
    if (!m_storedViewChecked) CheckStoredView();
    QPainter painter(this);
    painter.drawImage(0, 0, Picture());
    if (m_progressLength > 0) {
        QPen pen(QColor::fromRgba(kProgressColour), kProgressWidth);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(QPointF(0, kProgressRow + 0.5), QPointF(m_progressLength, kProgressRow + 0.5));
    }
    if (HoverShown()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QtGraphics graphics(&painter);
        const CMySlide& s = m_document->m_slide;
        CResultData::DrawHoverLabel(graphics, s.m_convert, m_hoverArc, s.m_result.CalPurpose);
    }
}

void CKorvaneView::OnCalcProgress(long long done, long long total) {
    if (total <= 0) return;
    // The first message of a run renders the picture anew, which drops the last run's line.
    if (done < 2) Redraw();
    m_progressLength = ProgressLength(done, total, width());
    update();
}

PagePainter CKorvaneView::PicturePage() {
    m_printer->setResolution(logicalDpiX());
    // A copy: the preview paints its pages later, after any number of repaints of the view.
    return [picture = Picture()](QPainter& painter, const QRect& page) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(FitPictureToPage(picture.size(), page), picture);
    };
}

bool CKorvaneView::PrintPicture() {
    if (!m_document || !m_printer) return false;
    return PrintDirect(*m_printer, PicturePage());
}

// ---- events ------------------------------------------------------------------------------------

bool CKorvaneView::event(QEvent* event) {
    if (event->type() == WM_UPDATE_PANES) {
        OnUpdatePanes();
        return true;
    }
    if (event->type() == WM_CALC_PROGRESS) {
        const auto* message = static_cast<CAppMessage*>(event);
        OnCalcProgress(message->WParam(), message->LParam());
        return true;
    }
    return QWidget::event(event);
}

CMainFrame* CKorvaneView::FrameOfActiveView() const {
    auto* frame = qobject_cast<CMainFrame*>(window());
    if (!frame) return nullptr;
    CChildFrame* active = frame->ActiveChild();
    return active && active->GetActiveView() == this ? frame : nullptr;
}

void CKorvaneView::OnUpdatePanes() {
    if (!m_document) return;
    // Every end of a run (done, failed, stopped) asks for the panes after its final state: the
    // picture it leaves must not go on saying that it runs, in a background tab too.
    if (PictureOutlivedRun()) Redraw();
    // The panes show the active tab's section. A background tab's request (its worker's) is
    // dropped: the tab asks again when it becomes active.
    CMainFrame* frame = FrameOfActiveView();
    if (!frame) return;
    if (COutputWnd* output = frame->OutputWnd()) output->UpdateOutput(m_document);
    if (CInfoView* tree = frame->InfoView()) tree->FillInfo(m_document);
}

void CKorvaneView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_document) {
        m_document->m_slide.m_convert.Screen.w = event->size().width();
        m_document->m_slide.m_convert.Screen.h = event->size().height();
    }
    Redraw();
}

void CKorvaneView::mouseMoveEvent(QMouseEvent* event) {
    if (m_document) {
        if (auto* frame = qobject_cast<CMainFrame*>(window()))
            frame->SetCoordinateText(CoordinateText(m_document->m_slide.m_convert, event->position().toPoint()));
        OnHover(event->position().toPoint());
    }
    QWidget::mouseMoveEvent(event);
}

void CKorvaneView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && m_mouseMode == MOUSE_PAN) {
        m_dragging = 1;
        m_dragStart = at;
    } else if (event->button() == Qt::MiddleButton && m_mouseMode != MOUSE_NORMAL) {
        m_dragging = 1;
        m_dragStart = at;
    }
    if (event->button() == Qt::LeftButton) OnQueryPicks(at);
    QWidget::mousePressEvent(event);
}

void CKorvaneView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (!m_document) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    switch (event->button()) {
    case Qt::LeftButton:
        if (m_mouseMode == MOUSE_ZOOMIN || m_mouseMode == MOUSE_ZOOMOUT) {
            ZoomStep(at, m_mouseMode == MOUSE_ZOOMIN);
            Redraw();
        } else if (m_mouseMode == MOUSE_PAN && m_dragging) {
            Pan(m_dragStart, at);
            m_dragging = 0;
            Redraw();
        }
        break;
    case Qt::MiddleButton:
        if (m_mouseMode != MOUSE_NORMAL && m_dragging) {
            Pan(m_dragStart, at);
            m_dragging = 0;
            Redraw();
        }
        break;
    case Qt::RightButton:
        OnRightButtonUp(at);
        event->accept();
        return;  // the right click ends here: no further handling, no context menu
    default: break;
    }
    QWidget::mouseReleaseEvent(event);
}

void CKorvaneView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton && m_document) {
        // Zoom to all at the screen size the transform already holds.
        FitSection();
        Redraw();
        return;
    }
    // A double click is a second press for every other button.
    mousePressEvent(event);
}

void CKorvaneView::wheelEvent(QWheelEvent* event) {
    const int steps = event->angleDelta().y();
    // Only vertical steps zoom; a tilt or horizontal scroll is left to others.
    if (!m_document || steps == 0 || !rect().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    m_dragging = 0;
    ZoomStep(event->position().toPoint(), steps > 0);
    Redraw();
    event->accept();
}

void CKorvaneView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && m_document) SetMouseMode(MOUSE_NORMAL);
    QWidget::keyPressEvent(event);
}

// ---- soil choice -------------------------------------------------------------------------------

bool CKorvaneView::InInputState() const {
    return m_document && m_document->m_slide.m_displayState == DISP_CALC;
}

bool CKorvaneView::CalculationRunning() const {
    return m_document && m_document->m_slide.m_result.Status.load() == CALC_RUNNING;
}

void CKorvaneView::OnRightButtonUp(QPoint at) {
    if (!m_document) return;
    if (!InInputState() || m_mouseMode != MOUSE_NORMAL) {
        SetMouseMode(MOUSE_NORMAL);
        return;
    }
    // The calculation reads the regions without a lock: no soil changes while it runs.
    if (!m_document->MayChangeSection()) return;
    Picture();  // the hit-test areas are those of the picture on the screen
    CSoilPolygon& regions = m_document->m_slide.m_soilPolygon;
    regions.m_selected = regions.HitTest(static_cast<float>(at.x()), static_cast<float>(at.y()));
    if (regions.m_selected == -1) return;
    ShowSoilMenu(mapToGlobal(at));
    Redraw();
}

void CKorvaneView::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    // The mouse's menu is the right button's release (the window system sends this event on the
    // press); the keyboard's menu key opens the soil menu for the region chosen last.
    if (event->reason() == QContextMenuEvent::Mouse) return;
    ShowSoilMenu(event->globalPos());
}

void CKorvaneView::ShowSoilMenu(QPoint at) {
    if (!CanEditData() || m_soilMenu) return;
    const CMySlide& slide = m_document->m_slide;
    if (slide.m_soil.SoilList.empty()) return;
    std::vector<CSoilInfo> soils;
    for (const auto& [id, soil] : slide.m_soil.SoilList) soils.push_back(soil);
    std::stable_sort(soils.begin(), soils.end(), LessSoilOrder);

    QMenu menu(this);
    menu.setObjectName(QStringLiteral("SoilMenu"));
    for (const CSoilInfo& soil : soils) {
        QAction* item = menu.addAction(QString::fromStdWString(soil.name));
        // The soil id itself, so every soil of the table can be chosen, whatever its id.
        item->setData(soil.id);
        item->setObjectName(QString::number(ID_SOIL_FIRST + soil.id));
    }
    m_soilMenu = &menu;
    QAction* chosen = menu.exec(at);
    m_soilMenu = nullptr;
    if (!chosen) return;
    const int soilId = chosen->data().toInt();
    // Applied after the menu's own event handling has ended, as a command would be.
    QMetaObject::invokeMethod(this, [this, soilId] { ApplySoilChoice(soilId); }, Qt::QueuedConnection);
}

void CKorvaneView::ApplySoilChoice(int soilId) {
    if (!CanEditData()) return;
    const CMySlide& slide = m_document->m_slide;
    if (!slide.m_soil.SoilList.count(soilId)) return;  // the soil went away meanwhile
    const CSoilPolygon& regions = slide.m_soilPolygon;
    // Nothing to assign: no edit, so the results and the modified flag stay as they are.
    if (std::none_of(regions.m_polygons.begin(), regions.m_polygons.end(),
                     [&](const CPolygonInfo& p) { return p.id == regions.m_selected; }))
        return;
    ApplyEdit(UNDO_SOIL, [soilId](CMySlide& s, MessageList&) {
        std::vector<CPolygonInfo>& list = s.m_soilPolygon.m_polygons;
        const auto region = std::find_if(list.begin(), list.end(),
                                         [&](const CPolygonInfo& p) { return p.id == s.m_soilPolygon.m_selected; });
        if (region != list.end()) region->idSoil = soilId;
    }, PaneRefresh::Picture);
}

// ---- commands ----------------------------------------------------------------------------------

bool CKorvaneView::OnUpdateCommand(CCmdUI& ui) {
    if (OnUpdateEditCommand(ui) || OnUpdateCalcCommand(ui) || OnUpdateExchangeCommand(ui)) return true;
    switch (ui.id) {
    case ID_VIEW_ZOOMALL: return true;
    case ID_VIEW_ZOOMIN: ui.SetCheck(m_mouseMode == MOUSE_ZOOMIN); return true;
    case ID_VIEW_ZOOMOUT: ui.SetCheck(m_mouseMode == MOUSE_ZOOMOUT); return true;
    case ID_VIEW_ZOOMPAN: ui.SetCheck(m_mouseMode == MOUSE_PAN); return true;
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_DIRECT:
    case ID_FILE_PRINT_PREVIEW: ui.Enable(m_document && m_printer); return true;
    case ID_DATA_SOILORIGIN:
        // Outside the input state the soil lines as entered are not shown.
        if (m_document && !InInputState() && m_document->m_slide.m_soil.showSoilLine) {
            m_document->m_slide.m_soil.showSoilLine = false;
            Redraw();
        }
        ui.Enable(InInputState());
        return true;
    case ID_DATA_SOILLEGEND:
    case ID_DATA_FRAME:
    case ID_DATA_PNTLOADNUM:
    case ID_DATA_DISTLOADNUM:
    case ID_DATA_ANCHORNUM: ui.Enable(InInputState()); return true;
    default: return false;
    }
}

void CKorvaneView::OnCommand(int id) {
    if (OnEditCommand(id) || OnCalcCommand(id) || OnExchangeCommand(id)) return;
    switch (id) {
    case ID_VIEW_ZOOMALL: ZoomAll(); break;
    case ID_VIEW_ZOOMIN: ToggleMouseMode(MOUSE_ZOOMIN); break;
    case ID_VIEW_ZOOMOUT: ToggleMouseMode(MOUSE_ZOOMOUT); break;
    case ID_VIEW_ZOOMPAN: ToggleMouseMode(MOUSE_PAN); break;
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_PREVIEW:
        if (m_document && m_printer) {
            const PagePainter paint = PicturePage();
            if (id == ID_FILE_PRINT) PrintWithDialog(*m_printer, this, paint);
            else PrintPreview(*m_printer, this, paint);
        }
        break;
    case ID_FILE_PRINT_DIRECT: PrintPicture(); break;
    case ID_DATA_SOILLEGEND:
    case ID_DATA_SOILORIGIN:
    case ID_DATA_FRAME:
    case ID_DATA_PNTLOADNUM:
    case ID_DATA_DISTLOADNUM:
    case ID_DATA_ANCHORNUM: ToggleDisplaySwitch(id); break;
    default: break;
    }
}

void CKorvaneView::ToggleDisplaySwitch(int id) {
    if (!m_document) return;
    CMySlide& s = m_document->m_slide;
    switch (id) {
    case ID_DATA_SOILLEGEND: s.m_soil.drawSoilLegend = !s.m_soil.drawSoilLegend; break;
    case ID_DATA_SOILORIGIN: s.m_soil.showSoilLine = !s.m_soil.showSoilLine; break;
    case ID_DATA_FRAME:
        s.m_ground.drawFrame = !s.m_ground.drawFrame;
        // New sections start with the frame as the user last left it.
        StoredDefaults::WriteDrawFrame(s.m_ground.drawFrame);
        break;
    case ID_DATA_PNTLOADNUM: s.m_pntLoad.drawInfo = !s.m_pntLoad.drawInfo; break;
    case ID_DATA_DISTLOADNUM: s.m_distLoad.drawInfo = !s.m_distLoad.drawInfo; break;
    case ID_DATA_ANCHORNUM: s.m_anchor.drawInfo = !s.m_anchor.drawInfo; break;
    default: return;
    }
    Redraw();
}
