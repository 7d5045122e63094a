// The data page, the first page of the plug-in's palette: a preview of what has been picked in
// the host's current drawing, a tree of every item that can be picked, with a red tick on each
// item that holds data, and the buttons that pick, delete, export to the program and import its
// result drawing. Everything it shows and changes is the record of the host's current drawing,
// fetched anew for every operation; with no drawing open the tree is empty and the preview
// white.
//
// The page is 180 × 320 dialog units (DialogUnits.h); the preview keeps its place and size, the
// buttons under it follow it, the export and import buttons keep to the bottom edge and the tree
// takes the height between. Enter and Esc change nothing, whatever holds the page.
#pragma once

#include <QIcon>
#include <QWidget>

#include <array>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace harvil {

class CDocData;
class CDocDataManager;
class IHost;

class CDataDlg : public QWidget {
    Q_OBJECT
public:
    // The tree's item data: the DataItemCode of an item, 0 for a group; and its image index
    // (DataPageImage).
    static constexpr int kCodeRole = Qt::UserRole;
    static constexpr int kImageRole = Qt::UserRole + 1;

    // `host` and `records` must outlive the page. Refreshes at once.
    CDataDlg(IHost& host, CDocDataManager& records, QWidget* parent = nullptr);

    // Brings the page up to date with the host's current drawing: the preview's size into the
    // record, the stored limits into the record, the tree rebuilt and its images updated, the
    // pick, multi-point and delete buttons disabled, the preview repainted. The selection stays.
    void Refresh();
    // Rebuilds the tree on the current drawing's limits (at most 100 soil lines and 500 of each
    // other indexed kind), expands every group and selects the root.
    void BuildTree();
    // Gives each item below `node` the tick when it holds data and the blank page when not;
    // groups keep their folder, also when a limit of 0 leaves them empty.
    void UpdateImages(QTreeWidgetItem* node);
    // Whether the item `code` holds data in `doc`. Looks up indexed entries without adding any.
    static bool ItemHasData(const CDocData& doc, int code);
    // True while the host's user coordinate system is the world system; otherwise the host shows
    // why nothing can be picked.
    bool IsWorldUcs();

    // The page's commands, as its buttons and the tree run them.
    void OnPickEntity();   // "拾取线型"
    void OnPickPoints();   // "多点连线"
    void OnDeleteItem();   // "删除数据"
    void OnDeleteAll();    // "全部删除"
    void OnExportData();   // "导出数据": the section stream onto the system clipboard
    void OnImportDrawing();  // "导入图形": the result drawing from the system clipboard (DrawingImport.h)
    // A click and a double click at a point of the tree's viewport. Only a hit on an item's icon
    // or label counts: anywhere else, the expand button included, clears the selection.
    void OnTreeClick(const QPoint& pos);
    void OnTreeDoubleClick(const QPoint& pos);

    // The item under a point of the tree's viewport, counting its icon and label only.
    QTreeWidgetItem* HitItem(const QPoint& pos) const;
    static int ImageOf(const QTreeWidgetItem* item);
    static int CodeOf(const QTreeWidgetItem* item);
    QTreeWidgetItem* Root() const;

    // Category (code / 1000 × 1000) and index (code mod 1000) of the item last clicked; -1 none.
    int selCategory = -1;
    int selIndex = -1;

    QWidget* preview = nullptr;          // the picture of the picked data, with a black frame
    QTreeWidget* tree = nullptr;
    QPushButton* pickEntityButton = nullptr;
    QPushButton* pickPointsButton = nullptr;
    QPushButton* deleteItemButton = nullptr;
    QPushButton* deleteAllButton = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* importButton = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The current drawing's record with the preview's size given to its transform; nullptr when
    // no drawing is open.
    CDocData* CurrentDoc();
    void PaintPreview(QPainter& painter, const QSize& size);
    void SetImage(QTreeWidgetItem* item, int image) const;
    void SetSelection(int code);
    void EnableItemButtons(bool pickEntity, bool pickPoints, bool deleteItem);

    IHost& host_;
    CDocDataManager& records_;
    std::array<QIcon, 3> icons_;
    bool swallowNextRelease_ = false;  // the release that ends a double click is no click
};

}  // namespace harvil
