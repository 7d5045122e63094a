/*
 * Shows a section's settings, soils, geometry, loads and, in the query display state, its results
 * as a tree under a one-button toolbar. Each item stores a code built by InfoItemCode from a
 * category, a sub-item and an index. CViewTree turns clicks, double clicks, Delete and right
 * clicks into signals that carry that code. CInfoView then maps the code to a selection in the
 * section, to a command sent to the active view, or to an undoable removal through
 * CKorvaneDoc::Edit, after which it rebuilds the tree. Every handler first passes through Accepts.
 * The icons are drawn into one magenta strip and cut into masked icons.
 */
#include "app/CInfoView.h"

#include <QBitmap>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolBar>

#include <algorithm>
#include <functional>

#include "app/CKorvaneApp.h"
#include "app/CKorvaneDoc.h"
#include "app/CMainFrame.h"
#include "app/COutputWnd.h"
#include "app/PaneSupport.h"
#include "app/CommandTable.h"
#include "platform/Text.h"

namespace {

// Categories and sub-items of the item codes.
enum : unsigned {
    // These are the category parts of the item codes; InfoCategory reads them back from a code.
    kProject = 101,
    kSoils = 102,
    kGeometry = 103,
    kLoads = 104,
    kResults = 105,
};

// Image numbers of the strip.
enum Image : int {
    // Each value is both an index into m_images and the cell of the strip the picture is drawn in,
    // at x = value × kImageSize.
    kImageRoot = 0,
    kImageProject = 1,
    kImageSoil = 3,
    kImageGroup = 4,
    kImageSurface = 5,
    kImageSoilLine = 6,
    kImageWater = 7,
    kImagePntLoad = 8,
    kImageDistLoad = 9,
    kImageAnchor = 10,
    kImageSearch = 11,
    kImageResult = 12,
    kImageSeismic = 13,
};

// Every pixel of this colour becomes transparent in CutImages.
const QColor kMagenta(255, 0, 255);

QString Q(const std::wstring& text) { return QString::fromStdWString(text); }

// One 16 by 16 picture of the strip, at x0, drawn on the magenta background.
void DrawImage(QPainter& p, int image, int x0) {
    // The save, translate and restore let each case draw in its own 16-pixel coordinates, whatever
    // cell it lands in.
    p.save();
    p.translate(x0, 0);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor ink(40, 40, 40);
    switch (image) {
    case kImageRoot: {  // a slope in a frame
        p.setPen(ink);
        p.setBrush(QColor(201, 166, 107));
        p.drawPolygon(QPolygon({QPoint(1, 5), QPoint(6, 5), QPoint(11, 11), QPoint(14, 11), QPoint(14, 14), QPoint(1, 14)}));
        break;
    }
    case kImageProject:  // a sheet with lines
        p.setPen(ink);
        p.setBrush(Qt::white);
        p.drawRect(3, 1, 10, 13);
        for (int y = 4; y <= 11; y += 3) p.drawLine(5, y, 11, y);
        break;
    case 2:  // not used by the tree; a plain sheet keeps the strip complete
        p.setPen(ink);
        p.setBrush(Qt::white);
        p.drawRect(3, 1, 10, 13);
        break;
    case kImageSoil:  // three layers
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 200, 120));
        p.drawRect(1, 2, 14, 4);
        p.setBrush(QColor(170, 120, 70));
        p.drawRect(1, 6, 14, 4);
        p.setBrush(QColor(110, 110, 110));
        p.drawRect(1, 10, 14, 4);
        break;
    case kImageGroup:  // a folder
        p.setPen(ink);
        p.setBrush(QColor(240, 200, 80));
        p.drawRect(1, 4, 14, 10);
        p.drawRect(1, 2, 6, 2);
        break;
    case kImageSurface:  // the slope surface line
        p.setPen(QPen(QColor(0, 120, 0), 2));
        p.drawPolyline(QPolygon({QPoint(1, 4), QPoint(6, 4), QPoint(11, 12), QPoint(15, 12)}));
        break;
    case kImageSoilLine:  // a boundary line between two soils
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 200, 120));
        p.drawRect(1, 2, 14, 6);
        p.setBrush(QColor(170, 120, 70));
        p.drawRect(1, 9, 14, 5);
        p.setPen(QPen(ink, 1));
        p.drawLine(1, 8, 14, 8);
        break;
    case kImageWater:  // a water level with its triangle
        p.setPen(QPen(QColor(0, 90, 220), 2));
        p.drawLine(1, 10, 14, 10);
        p.setPen(QColor(0, 90, 220));
        p.setBrush(QColor(0, 90, 220));
        p.drawPolygon(QPolygon({QPoint(5, 4), QPoint(11, 4), QPoint(8, 8)}));
        break;
    case kImagePntLoad:  // one arrow down
        p.setPen(QPen(QColor(200, 0, 0), 2));
        p.drawLine(8, 1, 8, 10);
        p.setBrush(QColor(200, 0, 0));
        p.drawPolygon(QPolygon({QPoint(4, 9), QPoint(12, 9), QPoint(8, 14)}));
        break;
    case kImageDistLoad:  // a row of arrows
        p.setPen(QPen(QColor(200, 0, 0), 1));
        p.drawLine(1, 2, 14, 2);
        for (int x = 2; x <= 13; x += 4) {
            p.drawLine(x, 2, x, 12);
            p.drawLine(x - 2, 10, x, 12);
            p.drawLine(x + 2, 10, x, 12);
        }
        break;
    case kImageAnchor:  // an inclined bar with its head plate
        p.setPen(QPen(QColor(90, 90, 90), 2));
        p.drawLine(3, 4, 14, 12);
        p.setPen(QPen(ink, 3));
        p.drawLine(1, 6, 4, 2);
        break;
    case kImageSearch:  // a slip circle
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(192, 57, 43), 2));
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree: a start of 180° and a span of 180° give the lower
        // half of the ellipse, which reaches y = 12.
        p.drawArc(QRect(2, -6, 12, 18), 180 * 16, 180 * 16);
        p.drawPoint(8, 2);
        break;
    case kImageResult:  // a tick in a box
        p.setPen(ink);
        p.setBrush(Qt::white);
        p.drawRect(1, 1, 13, 13);
        p.setPen(QPen(QColor(0, 140, 0), 2));
        p.drawPolyline(QPolygon({QPoint(4, 8), QPoint(7, 11), QPoint(12, 4)}));
        break;
    case kImageSeismic:  // a wave
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(150, 60, 160), 2));
        p.drawPolyline(QPolygon({QPoint(1, 8), QPoint(3, 4), QPoint(5, 12), QPoint(8, 2), QPoint(11, 14),
                                 QPoint(13, 6), QPoint(15, 8)}));
        break;
    default: break;
    }
    p.restore();
}

// The toolbar's one button (a properties sheet), on magenta like the strip.
QIcon ToolBarIcon() {
    // The image is a single cell of the strip's format, so CutImages returns exactly one icon and
    // front() takes it.
    QImage image(CInfoView::kImageSize, CInfoView::kImageSize, QImage::Format_RGB32);
    image.fill(kMagenta);
    QPainter p(&image);
    DrawImage(p, kImageProject, 0);
    p.end();
    return CInfoView::CutImages(image).front();
}

}  // namespace

// ---- CViewTree ---------------------------------------------------------------------------------

CViewTree::CViewTree(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("InfoTree"));
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The pane draws the one-pixel frame around the tree in its own paintEvent.
    setFrameShape(QFrame::NoFrame);  // the pane draws the frame
    setIconSize(QSize(CInfoView::kImageSize, CInfoView::kImageSize));
    // Long texts scroll sideways, whole, instead of being cut short.
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// A null item gives code 0, the same code the root and the result lines carry.
unsigned CViewTree::ItemCode(const QTreeWidgetItem* item) {
    return item ? item->data(0, kCodeRole).toUInt() : 0u;
}

// Walks every item in tree order and returns the first match. Code 0 is shared by the root and the
// result lines, so for 0 it returns the root.
QTreeWidgetItem* CViewTree::FindItem(unsigned code) const {
    for (QTreeWidgetItemIterator it(const_cast<CViewTree*>(this)); *it; ++it)
        if (ItemCode(*it) == code) return *it;
    return nullptr;
}

void CViewTree::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        // On the item's icon or text, not on the branch sign or the empty rest of the row.
        QTreeWidgetItem* item = itemAt(at);
        // The select signal is sent before the base class moves the current item, so handlers work
        // from the code and not from currentItem().
        if (item && visualItemRect(item).contains(at)) Q_EMIT TreeNotify(NM_TREE_SELECT, ItemCode(item));
    }
    QTreeWidget::mousePressEvent(event);
}

void CViewTree::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // By the time of the double click, the press before it has made the item current.
        if (QTreeWidgetItem* item = currentItem(); item && item->isSelected())
            Q_EMIT TreeNotify(NM_TREE_MODIFY, ItemCode(item));
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

void CViewTree::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete) {
        // Delete acts only on a current item that is also selected; the key still reaches the base
        // class afterwards.
        if (QTreeWidgetItem* item = currentItem(); item && item->isSelected())
            Q_EMIT TreeNotify(NM_TREE_DELETE, ItemCode(item));
    }
    QTreeWidget::keyPressEvent(event);
}

void CViewTree::contextMenuEvent(QContextMenuEvent* event) {
    // The event is accepted on every path, so it never goes on to the parent widget.
    event->accept();
    // The keyboard's menu key has no item position: no menu.
    if (event->reason() == QContextMenuEvent::Keyboard) return;
    QTreeWidgetItem* item = itemAt(event->pos());
    if (!item) return;
    // The item is made current here because OnItemCommand later finds its target through
    // currentItem().
    setCurrentItem(item);
    Q_EMIT ContextMenuOnItem(item, event->globalPos());
}

// ---- CInfoView ---------------------------------------------------------------------------------

CInfoView::CInfoView(QWidget* parent)
    : QWidget(parent), m_tree(new CViewTree(this)), m_images(CutImages(ImageStrip())),
      m_toolBar(new QToolBar(this)) {
    setObjectName(QStringLiteral("InfoView"));
    m_toolBar->setObjectName(QStringLiteral("InfoToolBar"));
    m_toolBar->setProperty("toolBarId", kToolBarId);
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(kImageSize, kImageSize));
    m_toolBar->setStyleSheet(QStringLiteral("QToolBar { border: 0px; }"));
    m_toolAction = m_toolBar->addAction(ToolBarIcon(), QStringLiteral("属性"));
    m_toolAction->setData(kToolBarCommand);
    // The action stays disabled, so its command id is never sent.
    m_toolAction->setEnabled(false);  // no part of the program handles it
    // Focusing the pane puts the keyboard focus into the tree.
    setFocusProxy(m_tree);
    connect(m_tree, &CViewTree::TreeNotify, this, &CInfoView::OnTreeNotify);
    connect(m_tree, &CViewTree::ContextMenuOnItem, this, &CInfoView::ShowContextMenu);
    AdjustLayout();
}

CInfoView::~CInfoView() = default;

QImage CInfoView::ImageStrip() {
    // The strip is kImageCount cells wide. Any index without a case in DrawImage stays magenta and
    // so becomes fully transparent.
    QImage strip(kImageSize * kImageCount, kImageSize, QImage::Format_RGB32);
    strip.fill(kMagenta);
    QPainter p(&strip);
    for (int i = 0; i < kImageCount; ++i) DrawImage(p, i, i * kImageSize);
    return strip;
}

std::vector<QIcon> CInfoView::CutImages(const QImage& strip) {
    std::vector<QIcon> icons;
    // Only whole cells are cut: a 48-pixel strip gives cells at x = 0, 16 and 32, and any narrower
    // remainder is dropped.
    for (int x = 0; x + kImageSize <= strip.width(); x += kImageSize) {
        QPixmap image = QPixmap::fromImage(strip.copy(x, 0, kImageSize, strip.height()));
        // MaskInColor makes the magenta pixels the transparent ones.
        image.setMask(image.createMaskFromColor(kMagenta, Qt::MaskInColor));
        icons.emplace_back(image);
    }
    return icons;
}

void CInfoView::AdjustLayout() {
    const QRect client = rect();
    const int toolBarHeight = m_toolBar->sizeHint().height();
    m_toolBar->setGeometry(client.left(), client.top(), client.width(), toolBarHeight);
    // The tree is inset by one pixel on each side below the toolbar, which leaves a ring for the
    // frame drawn in paintEvent.
    m_tree->setGeometry(client.left() + 1, client.top() + toolBarHeight + 1, client.width() - 2,
                        client.height() - toolBarHeight - 2);
}

void CInfoView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    AdjustLayout();
}

void CInfoView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::Mid));
    // A one-pixel pen outlines a rectangle one pixel wider than the rect, so shifting the top left
    // by −1 puts the outline exactly on the free ring around the tree.
    p.drawRect(m_tree->geometry().adjusted(-1, -1, 0, 0));
}

// ---- filling -----------------------------------------------------------------------------------

void CInfoView::SetDocument(CKorvaneDoc* doc) {
    // Returning on the same document keeps the destroyed connection from being made twice.
    if (m_pDoc == doc) return;
    if (m_pDoc) disconnect(m_pDoc, &QObject::destroyed, this, nullptr);
    m_pDoc = doc;
    // The tree never shows a document that is gone.
    if (doc) connect(doc, &QObject::destroyed, this, &CInfoView::ClearInfo);
}

void CInfoView::ClearInfo() {
    // Used as the slot for the document's destroyed signal: it drops the pointer and disconnects
    // before the tree is emptied.
    SetDocument(nullptr);
    m_tree->clear();
}

QTreeWidgetItem* CInfoView::AddItem(QTreeWidgetItem* parent, const QString& text, int image, unsigned code) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    item->setText(0, text);
    // A narrow pane clips a long item at its edge; the pointer on it shows the whole text.
    item->setToolTip(0, text);
    // image must be a valid index into m_images.
    item->setIcon(0, m_images[size_t(image)]);
    item->setData(0, CViewTree::kCodeRole, code);
    item->setData(0, CViewTree::kImageRole, image);
    return item;
}

void CInfoView::FillInfo(CKorvaneDoc* doc) {
    if (!doc) return;
    SetDocument(doc);
    const CMySlide& s = doc->m_slide;
    const CSetting& set = s.m_setting;
    // Updates stay off while the tree is rebuilt; they are turned back on and a repaint is asked
    // for at the end.
    m_tree->setUpdatesEnabled(false);
    // Clearing deletes every item, so no item pointer from an earlier fill may be kept.
    m_tree->clear();

    QTreeWidgetItem* root = AddItem(nullptr, QStringLiteral("边坡信息"), kImageRoot, 0);
    QFont bold = root->font(0);
    bold.setBold(true);
    root->setFont(0, bold);

    // Project sub-items: 1 name, 2 purpose (its Fst child has index 1), 3 stress, 4 method, 5
    // direction, 6 circular surface, 7 polyline. ModifyCommand sends 1 to 5 to the project
    // settings.
    QTreeWidgetItem* project = AddItem(root, QStringLiteral("工程设置"), kImageProject, InfoItemCode(kProject, 0, 0));
    AddItem(project, QStringLiteral("名称：") + Q(set.Name), kImageProject, InfoItemCode(kProject, 1, 0));
    const QString purpose = set.Purpose == PURPOSE_FS       ? QStringLiteral("目标：计算稳定系数")
                            : set.Purpose == PURPOSE_THRUST ? QStringLiteral("目标：计算剩余下滑力")
                                                            : QStringLiteral("目标：未指定");
    QTreeWidgetItem* target = AddItem(project, purpose, kImageProject, InfoItemCode(kProject, 2, 0));
    if (set.Purpose == PURPOSE_THRUST)
        AddItem(target, Q(Format(L"安全系数Fst=%.3f", set.Fst)), kImageProject, InfoItemCode(kProject, 2, 1));
    const QString stress = set.AnalysisMethod == STRESS_TOTAL       ? QStringLiteral("应力：总应力法")
                           : set.AnalysisMethod == STRESS_EFFECTIVE ? QStringLiteral("应力：有效应力法")
                                                                    : QStringLiteral("应力：未指定");
    AddItem(project, stress, kImageProject, InfoItemCode(kProject, 3, 0));
    QString method;
    switch (set.Method) {
    case CALMETHOD_SWEDISH: method = QStringLiteral("计算：瑞典条分法"); break;
    case CALMETHOD_BISHOP: method = QStringLiteral("计算：简化bishop"); break;
    case CALMETHOD_TRF_EXPLICIT: method = QStringLiteral("计算：传递系数法KT显式解"); break;
    case CALMETHOD_TRF_IMPLICIT: method = QStringLiteral("计算：传递系数法R/K隐式解"); break;
    default: method = QStringLiteral("计算：未指定"); break;
    }
    AddItem(project, method, kImageProject, InfoItemCode(kProject, 4, 0));
    AddItem(project, set.Direction == SLIDE_LEFT ? QStringLiteral("方向：<-向左") : QStringLiteral("方向：向右->"), kImageProject,
            InfoItemCode(kProject, 5, 0));
    // Reading a section refuses unknown surface types and search modes (CSetting); a value set
    // otherwise is shown as the first of its kind, and the pane changes nothing.
    QTreeWidgetItem* surface = nullptr;
    if (set.SurfaceType == SURFACE_POLYLINE) {
        surface = AddItem(project, QStringLiteral("滑面：指定折线滑面"), kImageProject, InfoItemCode(kProject, 7, 0));
    } else {
        surface = AddItem(project, QStringLiteral("滑面：圆弧滑面"), kImageProject, InfoItemCode(kProject, 6, 0));
        // A mode outside the known set is shown as SEARCH_GIVEN_CIRCLE. The code's index is 1 +
        // mode, so the first mode gets index 1, inside the 1–4 range that ModifyCommand accepts.
        const CircleSearchMode mode = IsCircleSearchMode(set.GetSurface) ? set.GetSurface : SEARCH_GIVEN_CIRCLE;
        static const char* const kModes[] = {"指定圆心与半径", "指定圆心搜索范围", "指定圆弧出口与入口范围", "全自动搜索"};
        AddItem(surface, QString::fromUtf8(kModes[mode]), kImageSearch, InfoItemCode(kProject, 6, 1 + unsigned(mode)));
    }

    QTreeWidgetItem* soils = AddItem(root, Q(Format(L"岩土层（%d）", int(s.m_soil.SoilList.size()))), kImageSoil,
                                     InfoItemCode(kSoils, 0, 0));
    const std::vector<CSoilInfo> ordered = s.m_soil.OrderedSoils();
    for (size_t i = 0; i < ordered.size(); ++i)
        AddItem(soils, Q(ordered[i].name), kImageSoil, InfoItemCode(kSoils, unsigned(i + 1), 0));

    QTreeWidgetItem* geometry = AddItem(root, QStringLiteral("边坡几何数据"), kImageGroup, InfoItemCode(kGeometry, 0, 0));
    AddItem(geometry, Q(Format(L"坡面线（%d点）", int(s.m_ground.Points.size()))), kImageSurface,
            InfoItemCode(kGeometry, 1, 0));
    // The heading counts only soil lines that have points, while the loop below adds a child for
    // every entry, empty ones included.
    const int drawnLines = int(std::count_if(s.m_soil.SoilPntLists.begin(), s.m_soil.SoilPntLists.end(),
                                             [](const auto& line) { return !line.second.Points.empty(); }));
    QTreeWidgetItem* lines = AddItem(geometry, Q(Format(L"地层线（%d条）", drawnLines)), kImageSoilLine,
                                     InfoItemCode(kGeometry, 2, 0));
    for (const auto& [key, line] : s.m_soil.SoilPntLists)
        AddItem(lines, Q(Format(L"地层线%d（%d点）", key, int(line.Points.size()))), kImageSoilLine,
                InfoItemCode(kGeometry, 2, 0) + unsigned(key));
    AddItem(geometry, Q(Format(L"水位线（%d点）", int(s.m_water.Points.size()))), kImageWater,
            InfoItemCode(kGeometry, 3, 0));

    QTreeWidgetItem* loads = AddItem(root, QStringLiteral("边坡外荷载"), kImageGroup, InfoItemCode(kLoads, 0, 0));
    // A negative intensity index is shown as "未指定".
    const int intensity = CSeismicData::IntensityIndex(s.m_seismic.seismic);
    const QString seismic =
        QStringLiteral("地震：") + (intensity < 0 ? QStringLiteral("未指定")
                                                : Q(CSeismicData::kIntensities[size_t(intensity)].shortName));
    AddItem(loads, seismic, kImageSeismic, InfoItemCode(kLoads, 1, 0));
    QTreeWidgetItem* pntLoads = AddItem(loads, Q(Format(L"点荷载（%d个）", int(s.m_pntLoad.PntLoadList.size()))),
                                        kImagePntLoad, InfoItemCode(kLoads, 2, 0));
    // The load and anchor children come from the Origin maps, the same maps OnTreeDelete erases
    // from.
    for (const auto& [key, load] : s.m_pntLoad.PntLoadListOrigin)
        AddItem(pntLoads, Q(Format(L"点荷载%d", key)), kImagePntLoad, InfoItemCode(kLoads, 2, 0) + unsigned(key));
    QTreeWidgetItem* distLoads =
        AddItem(loads, Q(Format(L"线荷载（%d个）", int(s.m_distLoad.DistLoadListOrigin.size()))), kImageDistLoad,
                InfoItemCode(kLoads, 3, 0));
    for (const auto& [key, load] : s.m_distLoad.DistLoadListOrigin)
        AddItem(distLoads, Q(Format(L"线荷载%d", key)), kImageDistLoad, InfoItemCode(kLoads, 3, 0) + unsigned(key));
    QTreeWidgetItem* anchors = AddItem(loads, Q(Format(L"锚杆(索)（%d根）", int(s.m_anchor.AnchorPoint.size()))),
                                       kImageAnchor, InfoItemCode(kLoads, 4, 0));
    for (const auto& [key, anchor] : s.m_anchor.AnchorPoint)
        AddItem(anchors, Q(Format(L"锚杆(索)%d", key)), kImageAnchor, InfoItemCode(kLoads, 4, 0) + unsigned(key));

    // Results appear only in the query state, where Accepts refuses every code, so result items
    // take no action.
    if (s.m_displayState == DISP_QUERY) {
        QTreeWidgetItem* results = AddItem(root, QStringLiteral("计算结果"), kImageResult, InfoItemCode(kResults, 0, 0));
        FillResults(results);
        results->setExpanded(true);
    }

    for (QTreeWidgetItem* item : {root, project, surface, soils, geometry, lines, loads, pntLoads, distLoads, anchors})
        item->setExpanded(true);
    m_tree->setUpdatesEnabled(true);
    m_tree->viewport()->update();
}

void CInfoView::FillResults(QTreeWidgetItem* results) {
    // m_pDoc is the document FillInfo has just set.
    const CMySlide& s = m_pDoc->m_slide;
    const CResultData& r = s.m_result;
    const bool safetyFactor = s.m_setting.Purpose == PURPOSE_FS;
    // A results block without the value or the critical circle (a damaged file) shows no value
    // rather than a made-up one.
    const CRunOutcome o = r.Outcome(s.m_setting.SurfaceType, safetyFactor ? PURPOSE_FS : PURPOSE_THRUST);
    const auto angleLine = [&](QTreeWidgetItem* parent) {
        if (o.hasAngle) AddItem(parent, Q(Format(L"作用力角度α=%.1f度", o.alpha)), kImageResult, 0);
    };
    // With a polyline surface only the two outcome kinds shown here produce a line; any other kind
    // leaves the results heading empty.
    if (s.m_setting.SurfaceType == SURFACE_POLYLINE) {
        if (o.kind == OUTCOME_POLYLINE_FS) {
            AddItem(results, Q(Format(L"稳定系数Fs=%.3f", o.Fs)), kImageResult, 0);
        } else if (o.kind == OUTCOME_THRUST) {
            QTreeWidgetItem* thrust = AddItem(results, Q(Format(L"剩余下滑力F=%.3fkN", o.F)), kImageResult, 0);
            angleLine(thrust);
            thrust->setExpanded(true);
        }
        return;
    }
    if (o.kind == OUTCOME_NONE || !o.HasCriticalArc()) return;
    QTreeWidgetItem* value = AddItem(results,
                                     safetyFactor ? Q(Format(L"最小稳定系数Fs=%.3f", o.Fs))
                                                  : Q(Format(L"剩余下滑力F=%.3fkN", o.F)),
                                     kImageResult, 0);
    // The centre in the coordinates the section was entered in.
    const CPntStr& origin = s.m_convert.DataOrigin;
    // The centre is stored relative to DataOrigin. For example, a centre of (10, 5) with origin
    // (1000, 200) is shown as X=1010.000, Y=205.000.
    AddItem(value, Q(Format(L"圆心C(X=%.3f,Y=%.3f)", o.arc.centre.x + origin.x, o.arc.centre.y + origin.y)),
            kImageResult, 0);
    AddItem(value, Q(Format(L"半径R=%.3f", o.arc.r)), kImageResult, 0);
    // The force angle is listed only for the thrust purpose.
    if (!safetyFactor) angleLine(value);
    value->setExpanded(true);
}

// ---- handlers ----------------------------------------------------------------------------------

CMainFrame* CInfoView::Frame() const { return PaneFrame(this); }

QWidget* CInfoView::ActiveView() const {
    // Only the view of the document the tree shows, and only while it is the active tab's: never
    // A's view for B's tree.
    return ViewOfDocument(Frame(), m_pDoc, true);
}

void CInfoView::RepaintView() const { ::RepaintView(ActiveView()); }

bool CInfoView::Accepts(unsigned code) const {
    // Codes at or below kInfoNoData carry no data. The root and every result line have code 0 and
    // are refused here.
    if (code <= kInfoNoData || !m_pDoc || !ActiveView()) return false;
    // A calculation reads the section without a lock while it runs: the tree stays still then.
    return m_pDoc->m_slide.m_displayState == DISP_CALC && m_pDoc->MayChangeSection();
}

void CInfoView::OnTreeNotify(int notification, unsigned code) {
    switch (notification) {
    case NM_TREE_SELECT: OnTreeSelect(code); break;
    case NM_TREE_MODIFY: OnTreeModify(code); break;
    case NM_TREE_DELETE: OnTreeDelete(code); break;
    default: break;
    }
}

void CInfoView::OnTreeSelect(unsigned code) {
    if (!Accepts(code)) return;
    CMySlide& s = m_pDoc->m_slide;
    const unsigned category = InfoCategory(code), sub = InfoSubItem(code);
    const int index = int(InfoIndex(code));
    // Ground and water each have a single line and take no index. Soil lines, loads and anchors
    // need index > 0, which keeps their heading items from selecting anything.
    if (category == kGeometry && sub == 1) s.m_ground.selected = 1;
    else if (category == kGeometry && sub == 2 && index > 0) s.m_soil.selectedLine = index;
    else if (category == kGeometry && sub == 3) s.m_water.selected = 3;
    else if (category == kLoads && sub == 2 && index > 0) s.m_pntLoad.selected = index;
    else if (category == kLoads && sub == 3 && index > 0) s.m_distLoad.selected = index;
    else if (category == kLoads && sub == 4 && index > 0) s.m_anchor.selected = index;
    // The view is repainted even when the code matched no branch.
    RepaintView();
}

int CInfoView::ModifyCommand(unsigned code) {
    if (code <= kInfoNoData) return 0;
    const unsigned category = InfoCategory(code), sub = InfoSubItem(code), index = InfoIndex(code);
    switch (category) {
    case kProject:
        if (sub >= 1 && sub <= 5) return ID_SET_PROJ;
        if (sub == 6 && index >= 1 && index <= 4) return ID_SURFACE_ARC;
        if (sub == 7) return ID_SURFACE_PLINE;
        return 0;
    case kSoils: return sub >= 1 ? ID_DATA_SOILINFO : 0;
    case kGeometry:
        if (sub == 1) return ID_DATA_GROUND;
        if (sub == 2 && index > 0) return ID_DATA_SOILLINE;
        if (sub == 3) return ID_DATA_WATER;
        return 0;
    case kLoads:
        if (sub == 1) return ID_DATA_QUAKE;
        // Sub-item 1 (seismic) is handled above this line. For the other load sub-items, index 0
        // is the heading and gets no command.
        if (index == 0) return 0;
        if (sub == 2) return ID_DATA_PNTLOAD;
        if (sub == 3) return ID_DATA_DISTLOAD;
        if (sub == 4) return ID_DATA_ANCHOR;
        return 0;
    default: return 0;
    }
}

void CInfoView::OnTreeModify(unsigned code) {
    if (!Accepts(code)) return;
    const int id = ModifyCommand(code);
    if (id == 0) return;
    // The line's key is stored before the view is asked, and it stays stored even when the command
    // then turns out to be unavailable.
    if (id == ID_DATA_SOILLINE) m_pDoc->m_slide.m_soil.editLine = int(InfoIndex(code));
    // As the command would come from the bar: only when the view takes it and has it enabled.
    auto* target = dynamic_cast<CCommandTarget*>(ActiveView());
    // The cast gives null when there is no active view or the view is not a command target; then
    // nothing is sent.
    if (!target) return;
    CCmdUI ui;
    ui.id = id;
    // The command runs only if the view both handles the id and reports it enabled.
    if (target->OnUpdateCommand(ui) && ui.enabled) target->OnCommand(id);
}

void CInfoView::OnTreeDelete(unsigned code) {
    if (!Accepts(code)) return;
    CKorvaneDoc& doc = *m_pDoc;
    const CMySlide& s = doc.m_slide;
    const unsigned category = InfoCategory(code), sub = InfoSubItem(code);
    const int index = int(InfoIndex(code));
    // Which data set, the mask of what its re-basing chain can change, whether the item is
    // still there to remove, and the removal with the chain. The soil and water chains report
    // as their edits do; the loads' and anchors' fitting lines are not shown.
    int mask = 0;
    bool present = false;
    CKorvaneDoc::EditChange remove;
    if (category == kGeometry && sub == 2 && index > 0) {
        mask = CMySlide::kSoilLineChainMask;
        present = s.m_soil.SoilPntLists.count(index) != 0;
        remove = [index](CMySlide& m, MessageList& lines) {
            m.m_soil.SoilPntLists.erase(index);
            m.RebaseSoilLineChain(lines);
        };
    } else if (category == kGeometry && sub == 3) {
        mask = CMySlide::kWaterChainMask;
        present = !s.m_water.OriginPoints.empty();
        remove = [](CMySlide& m, MessageList& lines) {
            m.m_water.OriginPoints.clear();
            m.RebaseWaterChain(lines);
        };
    } else if (category == kLoads && sub == 2 && index > 0) {
        mask = UNDO_PNTLOAD;
        present = s.m_pntLoad.PntLoadListOrigin.count(index) != 0;
        remove = [index](CMySlide& m, MessageList&) {
            m.m_pntLoad.PntLoadListOrigin.erase(index);
            // The messages from re-basing a load are collected into a local list and dropped.
            MessageList unshown;
            m.RebasePntLoads(unshown);
        };
    } else if (category == kLoads && sub == 3 && index > 0) {
        mask = UNDO_DISTLOAD;
        present = s.m_distLoad.DistLoadListOrigin.count(index) != 0;
        remove = [index](CMySlide& m, MessageList&) {
            m.m_distLoad.DistLoadListOrigin.erase(index);
            MessageList unshown;
            m.RebaseDistLoads(unshown);
        };
    } else if (category == kLoads && sub == 4 && index > 0) {
        mask = UNDO_ANCHOR;
        present = s.m_anchor.AnchorPointOrigin.count(index) != 0;
        remove = [index](CMySlide& m, MessageList&) {
            m.m_anchor.AnchorPointOrigin.erase(index);
            MessageList unshown;
            m.RebaseAnchors(unshown);
        };
    } else {
        return;
    }
    // A removal is an edit like any other: undoable, and the results no longer belong to the
    // section.
    if (present && doc.Edit(mask, remove).outcome != CKorvaneDoc::EditOutcome::Refused) {
        if (CMainFrame* frame = Frame(); frame && frame->OutputWnd()) frame->OutputWnd()->UpdateOutput(&doc);
    }
    // The tree is rebuilt on every path past the category check, so it again matches the section.
    FillInfo(&doc);
    RepaintView();
}

int CInfoView::ContextMenuId(unsigned code) {
    if (code <= kInfoNoData) return 0;
    const unsigned category = InfoCategory(code), sub = InfoSubItem(code), index = InfoIndex(code);
    // Delete is offered only for the items OnTreeDelete can remove: soil lines with a key, the
    // water line, and loads or anchors with a key.
    if ((category == kProject || category == kSoils) && sub > 0) return kModifyMenu;
    if (category == kGeometry && sub == 1) return kModifyMenu;
    if (category == kGeometry && ((sub == 2 && index > 0) || sub == 3)) return kDeleteModifyMenu;
    if (category == kLoads && sub == 1) return kModifyMenu;
    if (category == kLoads && sub >= 2 && sub <= 4 && index > 0) return kDeleteModifyMenu;
    return 0;
}

void CInfoView::ShowContextMenu(QTreeWidgetItem* item, QPoint globalPos) {
    const unsigned code = CViewTree::ItemCode(item);
    // m_menu is set while exec() runs its own event loop, so a second right click during that time
    // opens no second menu.
    if (m_menu || !Accepts(code)) return;
    const int menuId = ContextMenuId(code);
    if (menuId == 0) return;
    m_tree->setFocus();
    // The menu is owned here and deleted when the method returns.
    std::unique_ptr<QMenu> menu = CKorvaneApp::CreateContextMenu(menuId, this);
    if (!menu) return;
    m_menu = menu.get();
    QAction* chosen = menu->exec(globalPos);
    m_menu = nullptr;
    // The chosen action's data is the command id; the item it acts on is the current item set in
    // contextMenuEvent.
    if (chosen) OnItemCommand(chosen->data().toInt());
}

void CInfoView::OnItemCommand(int id) {
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item || !item->isSelected()) return;
    if (id == ID_ITEM_DELETE) OnTreeDelete(CViewTree::ItemCode(item));
    else if (id == ID_ITEM_MODIFY) OnTreeModify(CViewTree::ItemCode(item));
    // ID_ITEM_PASTE: nothing to paste into the tree.
}

CKorvaneDoc* CInfoView::Document() const { return m_pDoc; }
