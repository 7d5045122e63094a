/*
 * Implements the data page: the constructor lays out a framed preview, a one-column tree and six
 * buttons, wires each button to its handler and refreshes once. Every handler fetches the current
 * drawing's record anew through CurrentDoc, which also gives the preview's size to that record's
 * transform. A left click on the tree's viewport reaches the event filter. HitItem turns it into
 * an item code, and SetSelection keeps that code as selCategory and selIndex. That selection
 * decides which buttons are enabled and what pick and delete act on. After each change,
 * UpdateImages re-ticks the leaves and the preview repaints.
 */
#include "cadplugin/ui/CDataDlg.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <utility>

#include "cadplugin/CDocData.h"
#include "cadplugin/CDocDataManager.h"
#include "cadplugin/DataItemCode.h"
#include "cadplugin/DrawingImport.h"
#include "cadplugin/IHost.h"
#include "cadplugin/StoredLimits.h"
#include "cadplugin/ui/DataPageIcons.h"
#include "cadplugin/ui/DialogUnits.h"
#include "platform/Clipboard.h"
#include "platform/QtGraphics.h"

namespace harvil {

namespace {

// Shown by IsWorldUcs whenever the host's WORLDUCS cannot be read as 1.
constexpr const wchar_t* kNotWorldUcs =
    L"图件不是世界坐标系(WCS)，请转换后继续\n方法：输入命令'UCS'回车，选择'W'回车";

// Gaps of the layout, pixels: between the preview, the button row and the tree, and from the
// bottom buttons to the page's lower edge.
constexpr int kRowGap = 3;
constexpr int kBottomGap = 6;
// Side of the tree's icons in pixels; HitItem reads it back through tree->iconSize() when
// measuring an item.
constexpr int kIconSize = 16;

// Items picked by clicked points only.
bool PointsOnly(int category) {
    // For these kinds a click enables only the multi-point button, not the entity pick, and a
    // double click runs OnPickPoints instead of OnPickEntity.
    return category == ITEM_LEFT || category == ITEM_RIGHT || category == ITEM_PNTLOAD ||
           category == ITEM_DISTLOAD || category == ITEM_ANCHOR;
}

// The preview control: paints what the page gives it, then its black frame.
class PreviewBox final : public QWidget {
public:
    // The callback gets a painter on an off-screen image already filled white, along with the
    // widget's size.
    PreviewBox(std::function<void(QPainter&, const QSize&)> paint, QWidget* parent)
        : QWidget(parent), paint_(std::move(paint)) {
        // The copied image covers every pixel, so Qt need not clear the background before each
        // paint.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Drawn off the screen first, then copied in one piece.
        QImage picture(size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        {
            // The inner scope ends this painter before the image is copied, so the picture is
            // finished when the widget draws it.
            QPainter p(&picture);
            paint_(p, size());
        }
        QPainter p(this);
        p.drawImage(0, 0, picture);
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        // With a one-pixel pen, width()-1 and height()-1 put the frame on the last column and row;
        // for a 200 × 150 preview it runs through x = 199 and y = 149.
        p.drawRect(0, 0, width() - 1, height() - 1);
    }

private:
    std::function<void(QPainter&, const QSize&)> paint_;
};

}  // namespace

CDataDlg::CDataDlg(IHost& host, CDocDataManager& records, QWidget* parent)
    : QWidget(parent), host_(host), records_(records) {
    const QRect page = DialogRect(0, 0, 180, 320);
    resize(page.size());

    // The preview is a child of the page, so the captured this outlives every paint it triggers.
    preview = new PreviewBox([this](QPainter& p, const QSize& s) { PaintPreview(p, s); }, this);
    preview->setObjectName("preview");
    preview->setGeometry(DialogRect(5, 4, 170, 130));

    tree = new QTreeWidget(this);
    tree->setObjectName("tree");
    tree->setGeometry(DialogRect(5, 155, 170, 139));
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setRootIsDecorated(true);
    tree->setIconSize(QSize(kIconSize, kIconSize));
    // A tree widget's mouse events arrive at its viewport, not at the tree itself, so the filter
    // watches the viewport.
    tree->viewport()->installEventFilter(this);

    auto button = [this](const char* name, const QString& text, QRect rect) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setGeometry(rect);
        b->setAutoDefault(false);
        return b;
    };
    pickEntityButton = button("pickEntity", QStringLiteral("拾取线型"), DialogRect(5, 136, 41, 17));
    pickPointsButton = button("pickPoints", QStringLiteral("多点连线"), DialogRect(48, 136, 41, 17));
    deleteItemButton = button("deleteItem", QStringLiteral("删除数据"), DialogRect(91, 136, 41, 17));
    deleteAllButton = button("deleteAll", QStringLiteral("全部删除"), DialogRect(134, 136, 41, 17));
    exportButton = button("exportData", QStringLiteral("导出数据"), DialogRect(30, 298, 50, 17));
    importButton = button("importDrawing", QStringLiteral("导入图形"), DialogRect(97, 298, 50, 17));
    connect(pickEntityButton, &QPushButton::clicked, this, [this] { OnPickEntity(); });
    connect(pickPointsButton, &QPushButton::clicked, this, [this] { OnPickPoints(); });
    connect(deleteItemButton, &QPushButton::clicked, this, [this] { OnDeleteItem(); });
    connect(deleteAllButton, &QPushButton::clicked, this, [this] { OnDeleteAll(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { OnExportData(); });
    connect(importButton, &QPushButton::clicked, this, [this] { OnImportDrawing(); });

    // The tree is filled before the page is first shown.
    Refresh();
}

CDocData* CDataDlg::CurrentDoc() {
    CDocData* doc = records_.DocData();
    // Set on each fetch, so the transform follows the preview after every resize.
    if (doc) doc->convert.SetScreenSize(preview->width(), preview->height());
    return doc;
}

// The size argument goes unused; CurrentDoc takes the preview's size itself.
void CDataDlg::PaintPreview(QPainter& painter, const QSize&) {
    CDocData* doc = CurrentDoc();
    if (!doc) return;  // white
    QtGraphics g(&painter);
    doc->DrawPreview(g);
}

void CDataDlg::Refresh() {
    // The limits must be read before BuildTree, since the group sizes come from the record's
    // soilNum, pntLoadNum, distLoadNum and anchorNum.
    if (CDocData* doc = CurrentDoc()) ReadLimits(*doc);
    BuildTree();
    if (QTreeWidgetItem* root = Root()) UpdateImages(root);
    // selCategory and selIndex survive the refresh, but the buttons stay off until the next click
    // on an item.
    EnableItemButtons(false, false, false);
    update();
    preview->update();
}

QTreeWidgetItem* CDataDlg::Root() const { return tree->topLevelItemCount() > 0 ? tree->topLevelItem(0) : nullptr; }

void CDataDlg::SetImage(QTreeWidgetItem* item, int image) const {
    // Kept in kImageRole so ImageOf can read it back; `image` must index the three icons.
    item->setData(0, kImageRole, image);
    item->setIcon(0, icons_[size_t(image)]);
}

// -1 for no item, while CodeOf gives 0, which callers treat like a group.
int CDataDlg::ImageOf(const QTreeWidgetItem* item) { return item ? item->data(0, kImageRole).toInt() : -1; }

int CDataDlg::CodeOf(const QTreeWidgetItem* item) { return item ? item->data(0, kCodeRole).toInt() : 0; }

void CDataDlg::BuildTree() {
    for (int k = 0; k < int(icons_.size()); ++k) icons_[size_t(k)] = DataPageIcon(k);
    // Cleared before the record check, so with no drawing open the tree is left empty.
    tree->clear();
    CDocData* doc = CurrentDoc();
    if (!doc) return;

    auto add = [this](QTreeWidgetItem* parent, const QString& text, int code, int image) {
        auto* item = new QTreeWidgetItem(parent, QStringList(text));
        item->setData(0, kCodeRole, code);
        SetImage(item, image);
        return item;
    };
    auto addItem = [&](QTreeWidgetItem* parent, int code) {
        return add(parent, QString::fromStdWString(DataItemLabel(code)), code, kBlankImage);
    };

    // The root and every group carry code 0, so clicking them clears the selection.
    auto* root = new QTreeWidgetItem(tree, QStringList(QStringLiteral("边坡特征数据")));
    root->setData(0, kCodeRole, 0);
    SetImage(root, kFolderImage);
    QFont bold = root->font(0);
    bold.setBold(true);
    root->setFont(0, bold);

    addItem(root, ITEM_GROUND);
    addItem(root, ITEM_WATER);
    QTreeWidgetItem* slip = add(root, QStringLiteral("指定滑面数据"), 0, kFolderImage);
    addItem(slip, ITEM_ARC);
    addItem(slip, ITEM_PLINE);
    addItem(slip, ITEM_CENTRE);
    QTreeWidgetItem* segments = add(slip, QStringLiteral("指定滑面剪出入口"), 0, kFolderImage);
    addItem(segments, ITEM_LEFT);
    addItem(segments, ITEM_RIGHT);
    segments->setExpanded(true);
    slip->setExpanded(true);

    // Adds items category + 1 through category + n, where n is the smaller of the limit and
    // ItemCap; a limit of 3 gives three children, and a limit of 0 leaves the group as an empty
    // folder.
    auto group = [&](const QString& text, int category, int limit) {
        QTreeWidgetItem* g = add(root, text, 0, kFolderImage);
        const int n = std::min(limit, ItemCap(category));
        for (int i = 1; i <= n; ++i) addItem(g, category + i);
        g->setExpanded(true);
    };
    group(QStringLiteral("岩土层数据"), ITEM_SOIL, doc->soilNum);
    group(QStringLiteral("点荷载数据"), ITEM_PNTLOAD, doc->pntLoadNum);
    group(QStringLiteral("线荷载数据"), ITEM_DISTLOAD, doc->distLoadNum);
    group(QStringLiteral("锚杆数据"), ITEM_ANCHOR, doc->anchorNum);
    root->setExpanded(true);
    tree->setCurrentItem(root);
}

void CDataDlg::UpdateImages(QTreeWidgetItem* node) {
    if (!node) return;
    if (node->childCount() > 0) {
        // Only leaves are judged; any node with children just passes the call down.
        for (int k = 0; k < node->childCount(); ++k) UpdateImages(node->child(k));
        return;
    }
    const int code = CodeOf(node);
    // Item codes are above 900, so a childless leaf with code 0 is an emptied group.
    if (code <= 900) return;  // an empty group keeps its folder
    CDocData* doc = CurrentDoc();
    SetImage(node, doc && ItemHasData(*doc, code) ? kTickImage : kBlankImage);
}

bool CDataDlg::ItemHasData(const CDocData& doc, int code) {
    const int i = ItemIndex(code);
    switch (ItemCategory(code)) {
    // Each test matches what OnDeleteItem clears, so a deleted item loses its tick.
    case ITEM_GROUND: return !doc.ground.points.empty();
    case ITEM_WATER: return !doc.water.points.empty();
    case ITEM_ARC: return doc.surface.arcType != 0;
    case ITEM_PLINE: return !doc.surface.polyline.empty();
    case ITEM_CENTRE: return doc.surface.boxSet != 0;
    case ITEM_LEFT: return doc.surface.leftSet != 0;
    case ITEM_RIGHT: return doc.surface.rightSet != 0;
    case ITEM_SOIL: {
        const auto it = doc.soil.lines.find(i);
        return it != doc.soil.lines.end() && !it->second.points.empty();
    }
    case ITEM_PNTLOAD: {
        const auto it = doc.pntLoad.loads.find(i);
        return it != doc.pntLoad.loads.end() && it->second.valid != 0;
    }
    case ITEM_DISTLOAD: {
        const auto it = doc.distLoad.loads.find(i);
        return it != doc.distLoad.loads.end() && it->second.valid != 0;
    }
    case ITEM_ANCHOR: {
        const auto it = doc.anchor.anchors.find(i);
        return it != doc.anchor.anchors.end() && it->second.valid != 0;
    }
    default: return false;
    }
}

bool CDataDlg::IsWorldUcs() {
    int worldUcs = 0;
    // A failed read counts like a non-world system, and the message is shown too.
    if (host_.GetVar(L"WORLDUCS", worldUcs) == RTNORM && worldUcs == 1) return true;
    host_.MessageBox(kNotWorldUcs);
    return false;
}

void CDataDlg::EnableItemButtons(bool pickEntity, bool pickPoints, bool deleteItem) {
    pickEntityButton->setEnabled(pickEntity);
    pickPointsButton->setEnabled(pickPoints);
    deleteItemButton->setEnabled(deleteItem);
}

void CDataDlg::SetSelection(int code) {
    // Codes of 900 or less (the root, groups, or 0 from a miss) clear both fields to -1; otherwise
    // ItemCategory and ItemIndex split the code, so by the header's rule 3005 would give 3000 and
    // 5.
    if (code > 900) {
        selCategory = ItemCategory(code);
        selIndex = ItemIndex(code);
    } else {
        selCategory = selIndex = -1;
    }
}

void CDataDlg::OnPickEntity() {
    // Checked before the record is fetched, so nothing is picked outside the world system.
    if (!IsWorldUcs()) return;
    if (CDocData* doc = CurrentDoc()) doc->PickEntity(host_, selCategory, selIndex);
    UpdateImages(Root());
    preview->update();
}

void CDataDlg::OnPickPoints() {
    if (!IsWorldUcs()) return;
    if (CDocData* doc = CurrentDoc()) doc->PickPoints(host_, selCategory, selIndex);
    UpdateImages(Root());
    preview->update();
}

// With no selection the switch does nothing and only fitted is reset.
void CDataDlg::OnDeleteItem() {
    CDocData* doc = CurrentDoc();
    if (!doc) return;
    switch (selCategory) {
    case ITEM_GROUND: doc->ground.points.clear(); break;
    case ITEM_WATER: doc->water.points.clear(); break;
    case ITEM_ARC: doc->surface.arcType = 0; break;
    case ITEM_PLINE: doc->surface.polyline.clear(); break;
    case ITEM_CENTRE: doc->surface.boxSet = 0; break;
    case ITEM_LEFT: doc->surface.leftSet = 0; break;
    case ITEM_RIGHT: doc->surface.rightSet = 0; break;
    case ITEM_SOIL:
        // The entry stays, empty: the stream still counts it.
        if (auto it = doc->soil.lines.find(selIndex); it != doc->soil.lines.end()) it->second.points.clear();
        break;
    case ITEM_PNTLOAD:
        if (auto it = doc->pntLoad.loads.find(selIndex); it != doc->pntLoad.loads.end()) it->second.valid = 0;
        break;
    case ITEM_DISTLOAD:
        if (auto it = doc->distLoad.loads.find(selIndex); it != doc->distLoad.loads.end()) it->second.valid = 0;
        break;
    case ITEM_ANCHOR:
        if (auto it = doc->anchor.anchors.find(selIndex); it != doc->anchor.anchors.end()) it->second.valid = 0;
        break;
    default: break;
    }
    // The preview keeps its transform until the next pick refits it.
    doc->fitted = false;
    UpdateImages(Root());
    preview->update();
}

// Unlike OnDeleteItem, indexed entries are removed, not emptied. The tree is then rebuilt on the
// unchanged limits, and every leaf is re-ticked from scratch.
void CDataDlg::OnDeleteAll() {
    CDocData* doc = CurrentDoc();
    if (!doc) return;
    doc->ground.points.clear();
    doc->water.points.clear();
    doc->surface.polyline.clear();
    doc->surface.arcType = 0;
    doc->surface.boxSet = 0;
    doc->surface.leftSet = 0;
    doc->surface.rightSet = 0;
    doc->soil.lines.clear();
    doc->pntLoad.loads.clear();
    doc->distLoad.loads.clear();
    doc->anchor.anchors.clear();
    doc->fitted = false;
    BuildTree();
    UpdateImages(Root());
    preview->update();
}

void CDataDlg::OnExportData() {
    // Does nothing when no drawing is open.
    if (CDocData* doc = CurrentDoc()) doc->ExportData(host_, SystemClipboard());
}

void CDataDlg::OnImportDrawing() {
    // Goes through the record manager, not a single record, so no current record is fetched first.
    ImportDrawing(host_, records_, SystemClipboard());
}

QTreeWidgetItem* CDataDlg::HitItem(const QPoint& pos) const {
    QTreeWidgetItem* item = tree->itemAt(pos);
    if (!item) return nullptr;
    // The cell runs to the tree's right edge; only the icon and the label are the item.
    const QRect cell = tree->visualItemRect(item);
    const int labelWidth = QFontMetrics(item->font(0)).horizontalAdvance(item->text(0));
    const int margin = tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
    // Example: with a focus margin metric of 2 the margin is 3, and with a 16-pixel icon and a
    // 60-pixel label the item ends at cell.left() + 3 + 16 + 6 + 60 + 3, that is 88 pixels in.
    const int right = cell.left() + margin + tree->iconSize().width() + 2 * margin + labelWidth + margin;
    return pos.x() >= cell.left() && pos.x() <= right ? item : nullptr;
}

void CDataDlg::OnTreeClick(const QPoint& pos) {
    const int code = CodeOf(HitItem(pos));
    SetSelection(code);
    if (code <= 900) {
        EnableItemButtons(false, false, false);
        return;
    }
    CDocData* doc = CurrentDoc();
    // Entity pick for all but points-only kinds, multi-point for all but the arc, delete only when
    // the item holds data; a clicked arc item gets the entity pick alone.
    EnableItemButtons(!PointsOnly(selCategory), selCategory != ITEM_ARC, doc && ItemHasData(*doc, code));
}

void CDataDlg::OnTreeDoubleClick(const QPoint& pos) {
    const int code = CodeOf(HitItem(pos));
    SetSelection(code);
    if (code <= 900) {
        EnableItemButtons(false, false, false);
        return;
    }
    // The arc is not points-only, so a double click on it picks an entity.
    if (PointsOnly(selCategory)) OnPickPoints();
    else OnPickEntity();
}

bool CDataDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tree->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            // Qt sends press, release, double click, release: the first release counts as a click
            // and the second is swallowed.
            swallowNextRelease_ = false;  // a new click, whatever became of the last double click
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::LeftButton) {
                swallowNextRelease_ = true;
                OnTreeDoubleClick(e->position().toPoint());
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::LeftButton) {
                if (swallowNextRelease_) swallowNextRelease_ = false;
                else OnTreeClick(e->position().toPoint());
            }
        }
    }
    // Always passed on, so the tree still handles expanding and its own selection.
    return QWidget::eventFilter(watched, event);
}

void CDataDlg::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Guards a resize that arrives before the constructor has made the preview.
    if (!preview) return;
    const QRect p = preview->geometry();
    // Example: a preview at y 6 and 200 high, buttons 26 high and a page 500 high put the row at
    // 209, the bottom buttons at 468, and the tree at 238, 468 − 235 − 6 = 227 high.
    const int rowTop = p.y() + p.height() + kRowGap;
    for (QPushButton* b : {pickEntityButton, pickPointsButton, deleteItemButton, deleteAllButton})
        b->move(b->x(), rowTop);
    for (QPushButton* b : {exportButton, importButton}) b->move(b->x(), height() - b->height() - kBottomGap);
    const int rowBottom = rowTop + pickEntityButton->height();
    const int bottomTop = exportButton->y();
    tree->setGeometry(p.x(), rowBottom + kRowGap, p.width(), bottomTop - rowBottom - 2 * kRowGap);
}

void CDataDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    // Accepted here, these keys do not go on to the page's parents.
    case Qt::Key_Escape: event->accept(); return;  // a page closes nothing
    default: QWidget::keyPressEvent(event);
    }
}

}  // namespace harvil
