// The program's main window: the command bar at the top, the document windows as tabs in the
// middle (each tab a CChildFrame with a close button; a menu at the tab row's right end lists the
// documents and opens "窗口(&W)..."), the docks "边坡信息" (left) and "输出" (bottom), and the status
// bar with the coordinates pane (120) and the date pane (121). Its title is "<document> - Korvane".
//
// Commands: every command of the table (app/CommandTable.h) is one action of this window with the
// command's keys. A command runs through the route of app/CCommandTarget.h: the active tab's
// view, its document, the tab, this window, the application. The frame's own commands are the
// looks (205..219), the two dock toggles, the desktop launcher and the windows dialog. Command
// states are brought up to date after every command, on every change of the active tab and a
// few times a second while the program runs, as a person would expect of greyed buttons.
//
// Settings (per user, "Software\Veltrasoft\Korvane\Workspace"): ApplicationLook (the look's
// command id, written whenever a look is applied, so the first start writes 215), and the
// window's size and dock layout, kept when the window closes. The window opens at 1280 x 800, or
// as it was left, brought inside the available area of its screen (FitIntoScreen).
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QMargins>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>

#include "app/CCommandTarget.h"

class QAction;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QTimer;
class QToolButton;
class CChildFrame;
class CCommandBar;
class CFrameDoc;
class CInfoView;
class CKorvaneApp;
class COutputWnd;

// What the main frame takes from its surroundings; tests replace them.
struct CFrameOptions {
    std::function<QDateTime()> now;  // the clock of the date pane; null: the system's
    QString desktopFolder;           // where "快捷方式" puts the launcher; empty: the user's desktop
    QString programPath;             // the program the launcher starts; empty: this program
};

class CMainFrame : public QMainWindow, public CCommandTarget {
    Q_OBJECT
public:
    static constexpr const wchar_t* kWorkspaceKey = L"Software\\Veltrasoft\\Korvane\\Workspace";
    static constexpr const wchar_t* kLookValue = L"ApplicationLook";
    static constexpr int kCoordinatePane = 120;
    static constexpr int kDatePane = 121;
    // The coordinates pane's first text: it reserves the width the coordinates need.
    static QString CoordinatePaneReserve();
    // The date pane's text: "2026年03月08日".
    static QString DatePaneText(const QDate& date);

    // Reads the stored look. `app` receives the application's commands and opens dropped files;
    // null leaves those commands disabled (a frame on its own, in tests).
    explicit CMainFrame(CKorvaneApp* app = nullptr, CFrameOptions options = CFrameOptions());
    ~CMainFrame() override;

    // Builds the window: command bar, tabbed document area, status bar, docks, the stored layout,
    // and applies the look. False when a part could not be made (the program then ends).
    bool LoadFrame();

    // ---- documents -----------------------------------------------------------------------------
    // A new tab for `document` shown in `view`; it becomes the active tab.
    CChildFrame* AddDocumentWindow(std::unique_ptr<CFrameDoc> document, QWidget* view);
    // The current tab (also while a dialog has the focus), or null.
    CChildFrame* ActiveChild() const;
    // Open tabs in their order on the tab row (closed ones awaiting deletion left out).
    QList<CChildFrame*> ChildFrames() const;
    void ActivateChild(CChildFrame* child);
    QMdiArea* MdiArea() const { return m_mdiArea; }

    // ---- commands ------------------------------------------------------------------------------
    QAction* CommandAction(int id) const { return m_actions.value(id); }
    // Runs `id` through the route when a target claims it and leaves it enabled. True when it ran.
    bool ExecuteCommand(int id);
    // The state the route gives `id` now (disabled when no target claims it).
    CCmdUI CommandState(int id) const;
    // Brings every action's enabled and checked state up to date, and shows the command bar's
    // category for the active document's state when the state or the active document changed
    // since the last time (a category the person picked stays until then).
    void UpdateCommandStates();

    // ---- look ----------------------------------------------------------------------------------
    int AppLook() const { return m_appLook; }
    // Applies look `id` (205..219) to the whole program, refreshes the output pane's fonts and
    // stores the id as ApplicationLook.
    void OnApplicationLook(int id);

    // ---- panes ---------------------------------------------------------------------------------
    CCommandBar* CommandBar() const { return m_wndRibbonBar; }
    CInfoView* InfoView() const { return m_wndInfoView; }
    COutputWnd* OutputWnd() const { return m_wndOutput; }
    QDockWidget* InfoDock() const { return m_infoDock; }
    QDockWidget* OutputDock() const { return m_outputDock; }
    // Shows the output dock with its slice table at least `rows` rows high (fewer when the table
    // has fewer), and never more than half the window: a dock the person made taller stays.
    // The layout settles first, so the height is set once the event loop runs. When it grows
    // the dock, the height it had before is kept, and the dock returns to it when the slice
    // table closes (RestoreOutputHeight).
    void ShowSliceRows(int rows);
    // Pane 120 or 121 of the status bar, or null.
    QLabel* StatusPane(int id) const;
    // The section view's mouse position ("X=%f,Y=%f"). Another active tab puts back the pane's
    // first text (CoordinatePaneReserve): no coordinates.
    void SetCoordinateText(const QString& text);
    QToolButton* DocumentMenuButton() const { return m_docMenuButton; }

    // Writes the desktop launcher; true on success, else false with `error` saying why (see
    // ::CreateDesktopShortcut). "快捷方式" reports the result in a box.
    bool CreateDesktopShortcut(QString* error = nullptr);

    // ---- placement on the screen ---------------------------------------------------------------
    // Where a window whose client area is `client`, inside the window system's frame `frame`,
    // goes so that the framed window lies within the screen's `available` area (the screen less
    // its panels). The client keeps its size where that fits and shrinks to the area less the
    // frame where not. A window the program has not `placed` is left where the window system
    // puts it when its size fits, and centred in the area when it had to shrink; a placed one
    // (a position restored from the last session) moves only as far as needed to come inside.
    // `client` itself for an area too small to hold the frame.
    static QRect FittedGeometry(const QRect& client, const QMargins& frame, const QRect& available, bool placed);

    // ---- command target ------------------------------------------------------------------------
    bool OnUpdateCommand(CCmdUI& ui) override;
    void OnCommand(int id) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateActions();
    bool CreateDockingWindows();
    void CreateStatusBar();
    void CreateDocumentArea();
    void PlaceDocumentMenuButton();
    void FillDocumentMenu();
    void UpdateFrameTitle();
    void FollowDocumentState();
    void TogglePane(QDockWidget* dock);
    // The output dock back at the height ShowSliceRows found it at, once its slice table has
    // closed; nothing when ShowSliceRows did not grow it, or the dock floats or is hidden.
    void RestoreOutputHeight();
    // ShowSliceRows' growth of a dock already shown: when its table shows again with its tab.
    void GrowForSliceRows(int rows);
    void ShowWindowsDialog();
    void SaveWorkspace() const;
    void RestoreWorkspace();
    // Brings the window (the default size or the one restored from the last session) inside
    // its screen's available area, with the frame when the window system has told it; a window
    // shown in the normal state only. LoadFrame calls it before the first show, when no frame is
    // known yet, and again once the frame is known (see event()).
    void FitIntoScreen();
    // The window system's frame around the client area; null before the window is shown, and
    // where the window system draws none.
    QMargins FrameMargins() const;
    QList<CCommandTarget*> Route() const;
    QString DesktopFolder() const;

    CKorvaneApp* m_app;
    CFrameOptions m_options;
    int m_appLook;
    QHash<int, QAction*> m_actions;
    CCommandBar* m_wndRibbonBar = nullptr;
    CInfoView* m_wndInfoView = nullptr;
    COutputWnd* m_wndOutput = nullptr;
    QDockWidget* m_infoDock = nullptr;
    QDockWidget* m_outputDock = nullptr;
    QMdiArea* m_mdiArea = nullptr;
    QToolButton* m_docMenuButton = nullptr;
    QLabel* m_coordinatePane = nullptr;
    QLabel* m_datePane = nullptr;
    QTimer* m_updateTimer = nullptr;
    // What the command bar's category was last chosen for: the active tab and its state (-1 no
    // section document, else the CCommandBar category index).
    QPointer<CChildFrame> m_categoryChild;
    QPointer<CChildFrame> m_coordinateChild;  // the tab whose view the coordinates pane shows
    int m_categoryState = -2;
    bool m_closing = false;        // every document has agreed to close
    bool m_placingTabBar = false;  // guards the tab bar's resize while it is narrowed
    bool m_awaitingFrame = false;  // fitted without the frame, which the window system tells later
    int m_outputHeightBeforeSlices = -1;  // pixels; -1 while the slice table has not grown the dock
};
