// The project tree pane "边坡信息", docked on the left of the main window: the section of the
// active document as a tree (project settings, soils, geometry, loads and, in the query state,
// the result), above a one-button toolbar. Each item carries an InfoItemCode saying which data
// it stands for. A click highlights that data in the section view, a double click (or "修改")
// sends the matching edit command to the view, and Delete (or "删除") removes a soil line, the
// water table, a point load, a line load or an anchor as an undoable edit.
//
// The pane shows one document, the one it was last filled from (the active tab's: the section
// view refills it on WM_UPDATE_PANES). It holds that document through a QPointer and empties
// itself when the document is destroyed. Its handlers act only while that document is the
// active tab's, in the input state and its section may change (the document's MayChangeSection:
// no calculation reads it); a removal is the document's Edit.
//
// UI thread only.
#pragma once

#include <QPointer>
#include <QTreeWidget>
#include <QWidget>

#include <memory>
#include <vector>

#include <QIcon>
#include <QImage>

class QAction;
class QMenu;
class QToolBar;
class CKorvaneDoc;
class CMainFrame;

// InfoItemCode = category × 1000000 + sub-item × 1000 + index. Codes not above kInfoNoData (the
// root and the result lines carry 0) stand for no data and every handler ignores them.
inline constexpr unsigned kInfoNoData = 99999999;
inline constexpr unsigned InfoItemCode(unsigned category, unsigned subItem, unsigned index) {
    return category * 1000000 + subItem * 1000 + index;
}
inline constexpr unsigned InfoCategory(unsigned code) { return code / 1000000; }
inline constexpr unsigned InfoSubItem(unsigned code) { return code / 1000 % 1000; }
inline constexpr unsigned InfoIndex(unsigned code) { return code % 1000; }

// The tree's notifications to its pane (WM_NOTIFY codes).
inline constexpr int NM_TREE_SELECT = 1334;
inline constexpr int NM_TREE_MODIFY = 1335;
inline constexpr int NM_TREE_DELETE = 1336;

// The tree control of the pane. A click on an item (icon or text) notifies NM_TREE_SELECT for
// that item, a double click NM_TREE_MODIFY and the Delete key NM_TREE_DELETE for the selected
// item; the tree's own handling runs afterwards (a double click still expands or collapses).
// A context menu from the mouse selects the item under it and asks the pane; one from the
// keyboard shows nothing.
class CViewTree : public QTreeWidget {
    Q_OBJECT
public:
    // The roles of column 0 that hold an item's InfoItemCode and its image number.
    static constexpr int kCodeRole = Qt::UserRole;
    static constexpr int kImageRole = Qt::UserRole + 1;
    static constexpr int kControlId = 4;

    explicit CViewTree(QWidget* parent = nullptr);

    // The InfoItemCode of `item`; 0 for null.
    static unsigned ItemCode(const QTreeWidgetItem* item);
    // The item that carries `code`, or null.
    QTreeWidgetItem* FindItem(unsigned code) const;

Q_SIGNALS:
    void TreeNotify(int notification, unsigned code);
    void ContextMenuOnItem(QTreeWidgetItem* item, QPoint globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

class CInfoView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPaneId = 133;
    static constexpr int kToolBarId = 169;
    static constexpr int kToolBarCommand = 135;  // the toolbar's one button; nothing handles it
    static constexpr int kImageSize = 16;        // the images' width and height in the strip
    static constexpr int kImageCount = 14;       // images 0..13
    // The context menus: "删除(Delete)" and "修改(双击)", or "修改(双击)" alone.
    static constexpr int kDeleteModifyMenu = 119;
    static constexpr int kModifyMenu = 349;

    explicit CInfoView(QWidget* parent = nullptr);
    ~CInfoView() override;

    CViewTree* Tree() const { return m_tree; }
    QToolBar* ToolBar() const { return m_toolBar; }
    QAction* ToolBarAction() const { return m_toolAction; }
    CKorvaneDoc* Document() const;

    // Rebuilds the whole tree from `doc` and remembers it; null changes nothing. Reads the
    // section only (it may run while a calculation reads it too); a surface type or search mode
    // outside the known codes shows as the first of its kind.
    void FillInfo(CKorvaneDoc* doc);
    // Empties the tree and forgets the document (the start page, a closed document).
    void ClearInfo();
    // Places the toolbar at the top and the tree below it, 1 pixel in from the other edges.
    void AdjustLayout();

    // The handlers of the tree's notifications, for the item code `code`.
    void OnTreeSelect(unsigned code);
    void OnTreeModify(unsigned code);
    void OnTreeDelete(unsigned code);
    // The context menus' commands for the selected item: ID_ITEM_DELETE, ID_ITEM_MODIFY,
    // ID_ITEM_PASTE (which does nothing).
    void OnItemCommand(int id);

    // The command a modify of `code` sends to the view; 0 for none.
    static int ModifyCommand(unsigned code);
    // The context menu of an item: kDeleteModifyMenu, kModifyMenu or 0 for none.
    static int ContextMenuId(unsigned code);
    // The context menu while it is open (tests answer it), else null.
    QMenu* OpenMenu() const { return m_menu; }

    // The 16-pixel image strip, magenta (255, 0, 255) where it is transparent, and the icons
    // cut from it with that colour masked.
    static QImage ImageStrip();
    static std::vector<QIcon> CutImages(const QImage& strip);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void OnTreeNotify(int notification, unsigned code);
    void ShowContextMenu(QTreeWidgetItem* item, QPoint globalPos);
    QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, const QString& text, int image, unsigned code);
    void FillResults(QTreeWidgetItem* results);
    // The handlers' common precondition: a code for data, the document of the active tab, the
    // input state and no calculation running.
    bool Accepts(unsigned code) const;
    CMainFrame* Frame() const;
    QWidget* ActiveView() const;
    void RepaintView() const;
    void SetDocument(CKorvaneDoc* doc);

    CViewTree* m_tree;
    std::vector<QIcon> m_images;
    QToolBar* m_toolBar;
    QAction* m_toolAction;
    QPointer<CKorvaneDoc> m_pDoc;
    QMenu* m_menu = nullptr;
};
