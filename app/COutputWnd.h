// The output pane "输出", docked at the bottom of the main window: three tabs at the bottom, the
// message list "输出" (the document's output lines) and, in the query state with slice
// information on, the result tables of the critical slip surface, "条块信息" (slices) and
// "锚杆信息" (anchors). A row click highlights that slice or anchor in the section view and clears
// the other highlight; a slice picked in the view selects its row here (WM_SELECT_SLICE).
//
// The pane shows the document it was last refilled from (the active tab's: the section view
// refills it on WM_UPDATE_PANES). It holds that document through a QPointer and empties itself
// when the document is destroyed. The message list is read as a copy taken under the output
// list's lock, since a calculation worker appends to it while it runs.
//
// UI thread only.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QListWidget;
class QTabWidget;
class CKorvaneDoc;
class CListCtrlMLine;

class COutputWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPaneId = 149;
    static constexpr int kMessageListId = 22;
    static constexpr int kSliceListId = 33;
    static constexpr int kAnchorListId = 44;
    // Tabs in their order.
    static constexpr int kMessageTab = 0;
    static constexpr int kSliceTab = 1;
    static constexpr int kAnchorTab = 2;
    static constexpr int kRowHeight = 20;             // pixels, every row of both tables
    static constexpr double kHeaderHeightFactor = 1.5;  // room for the two-line titles
    // The role of column 0 that keeps a table row's record number (slice index, anchor key).
    static constexpr int kRecordRole = 0x0100;  // Qt::UserRole

    explicit COutputWnd(QWidget* parent = nullptr);
    ~COutputWnd() override;

    // The pane's lists take the application's current regular font.
    void UpdateFonts();
    // Refills the pane from `doc` (null changes nothing): in the query state with slice
    // information on, both tables with tab 0 hidden, tab 1 shown and tab 2 shown only when the
    // section has a fitted anchor; otherwise the message list, scrolled to its last line, with
    // tabs 1 and 2 hidden.
    void UpdateOutput(CKorvaneDoc* doc);
    // Rebuild one table from `doc` (null: nothing).
    void FillSliceTable(CKorvaneDoc* doc);
    void FillAnchorTable(CKorvaneDoc* doc);
    // Empties the message list and both tables, shows only tab 0 and forgets the document.
    void ClearOutput();
    // ClearOutput, then `lines` in the message list (the start page's welcome).
    void ShowMessages(const QStringList& lines);

    // A row click in the slice list (kSliceListId) or the anchor list (kAnchorListId); row -1
    // when no row is selected.
    void OnListSelect(int listId, int row);

    QTabWidget* Tabs() const { return m_tabs; }
    QListWidget* MessageList() const { return m_messages; }
    CListCtrlMLine* SliceList() const { return m_sliceList; }
    CListCtrlMLine* AnchorList() const { return m_anchorList; }
    CKorvaneDoc* Document() const;
    int FontUpdates() const { return m_fontUpdates; }

Q_SIGNALS:
    // The slice table's tab was shown (true) or hidden (false): the table opened or closed.
    void sliceTableShown(bool shown);

protected:
    bool event(QEvent* event) override;

private:
    void SetDocument(CKorvaneDoc* doc);
    void ShowTabs(bool messages, bool slices, bool anchors);
    void SelectSliceRow(int row);

    QTabWidget* m_tabs;
    QListWidget* m_messages;
    CListCtrlMLine* m_sliceList;
    CListCtrlMLine* m_anchorList;
    QPointer<CKorvaneDoc> m_pDoc;
    int m_fontUpdates = 0;  // how often UpdateFonts ran (the frame's calls can be checked)
};
