#include "app/CMainFrame.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <utility>

#include "app/AppLooks.h"
#include "app/CChildFrame.h"
#include "app/CCommandBar.h"
#include "app/CDialogPrompts.h"
#include "app/CInfoView.h"
#include "app/CKorvaneApp.h"
#include "app/CKorvaneView.h"
#include "app/CListCtrlMLine.h"
#include "app/COutputWnd.h"
#include "app/CRecentFileList.h"
#include "app/CWindowsDlg.h"
#include "app/CommandIcons.h"
#include "app/CommandTable.h"
#include "app/DesktopShortcut.h"
#include "platform/SettingsStore.h"

namespace {

constexpr int kInfoPaneId = 133;
constexpr int kOutputPaneId = 149;
constexpr int kInfoPaneWidth = 200;    // pixels, the first layout
constexpr int kOutputPaneHeight = 100;
constexpr int kCommandRefreshMs = 250;  // how often idle command states are brought up to date
constexpr const wchar_t* kStateValue = L"MainFrameState";
constexpr const wchar_t* kGeometryValue = L"MainFrameGeometry";

// The look stored in the profile; no value, or one of another type, counts as the default.
int StoredLook() {
    SettingsKey key;
    if (!key.Open(CMainFrame::kWorkspaceKey)) return kDefaultLook;
    const SettingsValue v = key.Query(CMainFrame::kLookValue);
    if (v.type != SettingsType::Dword) return kDefaultLook;
    return UsableLook(static_cast<int>(v.dword));
}

QByteArray StoredBytes(const wchar_t* name) {
    SettingsKey key;
    if (!key.Open(CMainFrame::kWorkspaceKey)) return QByteArray();
    const SettingsValue v = key.Query(name);
    if (v.type != SettingsType::String) return QByteArray();
    return QByteArray::fromBase64(QString::fromStdWString(v.text).toLatin1());
}

}  // namespace

QString CMainFrame::CoordinatePaneReserve() {
    return QStringLiteral("坐标") + QString(62, QChar(' ')) + QStringLiteral(".");
}

QString CMainFrame::DatePaneText(const QDate& date) {
    const QString year = date.toString(QStringLiteral("yyyy"));
    const QString month = date.toString(QStringLiteral("MM"));
    const QString day = date.toString(QStringLiteral("dd"));
    return QStringLiteral("%1年%2月%3日").arg(year, month, day);
}

CMainFrame::CMainFrame(CKorvaneApp* app, CFrameOptions options)
    : m_app(app), m_options(std::move(options)), m_appLook(StoredLook()) {
    setObjectName(QStringLiteral("MainFrame"));
    setWindowIcon(ProgramIcon());
    setWindowTitle(QString::fromLatin1(CKorvaneApp::kAppTitle));
    CreateActions();
}

CMainFrame::~CMainFrame() {
    // Tabs first: their views may still reach the panes while they go.
    if (m_mdiArea) {
        for (QMdiSubWindow* w : m_mdiArea->subWindowList()) delete w;
    }
    // The base class closes and hides the children after this class's members are gone: none of
    // their signals may reach this object any more.
    for (QObject* child : findChildren<QObject*>()) QObject::disconnect(child, nullptr, this, nullptr);
}

void CMainFrame::CreateActions() {
    for (const CommandInfo& info : CommandTable()) {
        auto* action = new QAction(CommandIcon(info.id), info.text, this);
        action->setData(info.id);
        action->setObjectName(QString::fromLatin1(info.name));
        action->setShortcuts(info.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setToolTip(CommandToolTip(info.id));
        action->setEnabled(false);
        const int id = info.id;
        connect(action, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
        addAction(action);  // the keys work wherever the focus is in this window
        m_actions.insert(id, action);
    }
}

bool CMainFrame::LoadFrame() {
    resize(1280, 800);
    m_wndRibbonBar = new CCommandBar(
        [this](int id) { return CommandAction(id); },
        [this] {
            std::pair<QStringList, QStringList> recent;
            if (!m_app) return recent;
            const CRecentFileList& list = m_app->RecentFiles();
            for (int i = 0; i < list.Count(); ++i) {
                recent.first.append(list.MenuText(i));
                recent.second.append(list.Paths()[i]);
            }
            return recent;
        },
        this);
    setMenuWidget(m_wndRibbonBar);
    CreateDocumentArea();
    CreateStatusBar();
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks | QMainWindow::AllowNestedDocks);
    if (!CreateDockingWindows()) return false;
    OnApplicationLook(m_appLook);
    RestoreWorkspace();
    FitIntoScreen();

    m_updateTimer = new QTimer(this);
    m_updateTimer->setInterval(kCommandRefreshMs);
    connect(m_updateTimer, &QTimer::timeout, this, [this] {
        if (isVisible()) UpdateCommandStates();
    });
    m_updateTimer->start();
    UpdateCommandStates();
    return true;
}

void CMainFrame::CreateDocumentArea() {
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("DocumentArea"));
    m_mdiArea->setViewMode(QMdiArea::TabbedView);
    m_mdiArea->setTabsClosable(true);
    m_mdiArea->setTabsMovable(true);
    m_mdiArea->setDocumentMode(true);
    m_mdiArea->setTabShape(QTabWidget::Rounded);
    setCentralWidget(m_mdiArea);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow*) {
        // Coordinates belong to the view they were read in: another document, or the start
        // page, shows none until the mouse moves over it.
        if (CChildFrame* child = ActiveChild(); child != m_coordinateChild) {
            m_coordinateChild = child;
            SetCoordinateText(CoordinatePaneReserve());
        }
        UpdateFrameTitle();
        UpdateCommandStates();
    });

    // The document menu at the right end of the tab row.
    m_docMenuButton = new QToolButton(m_mdiArea);
    m_docMenuButton->setObjectName(QStringLiteral("DocumentMenuButton"));
    m_docMenuButton->setArrowType(Qt::DownArrow);
    m_docMenuButton->setAutoRaise(true);
    m_docMenuButton->setPopupMode(QToolButton::InstantPopup);
    m_docMenuButton->setToolTip(QStringLiteral("已打开的文档"));
    auto* menu = new QMenu(m_docMenuButton);
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::FillDocumentMenu);
    m_docMenuButton->setMenu(menu);
    m_docMenuButton->hide();
    if (auto* tabs = m_mdiArea->findChild<QTabBar*>()) {
        tabs->setExpanding(false);  // tabs as wide as their names, as in any tabbed editor
        // With many documents open an eliding tab bar shrinks every tab down to a bare "…": the
        // names stay whole and the row scrolls instead.
        tabs->setElideMode(Qt::ElideNone);
        tabs->setUsesScrollButtons(true);
        tabs->installEventFilter(this);
    }
}

void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    m_coordinatePane = new QLabel(CoordinatePaneReserve(), bar);
    m_coordinatePane->setObjectName(QStringLiteral("StatusPane120"));
    m_coordinatePane->setMinimumWidth(m_coordinatePane->fontMetrics().horizontalAdvance(CoordinatePaneReserve()));
    bar->addWidget(m_coordinatePane);
    const QDateTime now = m_options.now ? m_options.now() : QDateTime::currentDateTime();
    m_datePane = new QLabel(DatePaneText(now.date()), bar);  // set once: the pane keeps the start's date
    m_datePane->setObjectName(QStringLiteral("StatusPane121"));
    bar->addPermanentWidget(m_datePane);
}

bool CMainFrame::CreateDockingWindows() {
    m_wndInfoView = new CInfoView;
    m_infoDock = new QDockWidget(QStringLiteral("边坡信息"), this);
    m_infoDock->setObjectName(QStringLiteral("InfoPane"));
    m_infoDock->setProperty("paneId", kInfoPaneId);
    m_infoDock->setWidget(m_wndInfoView);
    m_wndOutput = new COutputWnd;
    m_outputDock = new QDockWidget(QStringLiteral("输出"), this);
    m_outputDock->setObjectName(QStringLiteral("OutputPane"));
    m_outputDock->setProperty("paneId", kOutputPaneId);
    m_outputDock->setWidget(m_wndOutput);
    for (QDockWidget* dock : {m_infoDock, m_outputDock}) {
        dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
                          QDockWidget::DockWidgetClosable);
        dock->setAllowedAreas(Qt::AllDockWidgetAreas);
        dock->setWindowIcon(CommandIcon(dock == m_infoDock ? ID_VIEW_PANE : ID_VIEW_OUTPUT));
        connect(dock, &QDockWidget::visibilityChanged, this, [this] { UpdateCommandStates(); });
    }
    // The table goes with its document's tab: hidden, the dock returns to its height; shown again,
    // it has its rows to read again.
    connect(m_wndOutput, &COutputWnd::sliceTableShown, this, [this](bool shown) {
        if (shown)
            GrowForSliceRows(CKorvaneView::kSliceRowsShown);
        else
            RestoreOutputHeight();
    });
    addDockWidget(Qt::LeftDockWidgetArea, m_infoDock);
    addDockWidget(Qt::BottomDockWidgetArea, m_outputDock);
    resizeDocks({m_infoDock}, {kInfoPaneWidth}, Qt::Horizontal);
    resizeDocks({m_outputDock}, {kOutputPaneHeight}, Qt::Vertical);
    return true;
}

// ---- documents -------------------------------------------------------------------------------

CChildFrame* CMainFrame::AddDocumentWindow(std::unique_ptr<CFrameDoc> document, QWidget* view) {
    auto* child = new CChildFrame(std::move(document), view);
    m_mdiArea->addSubWindow(child);
    connect(child, &CChildFrame::frameTitleChanged, this, [this, child] {
        if (child == ActiveChild()) UpdateFrameTitle();
    });
    connect(child, &QObject::destroyed, this, [this] {
        QTimer::singleShot(0, this, [this] {
            UpdateFrameTitle();
            UpdateCommandStates();
            PlaceDocumentMenuButton();
        });
    });
    child->show();
    ActivateChild(child);
    PlaceDocumentMenuButton();
    return child;
}

CChildFrame* CMainFrame::ActiveChild() const {
    if (!m_mdiArea) return nullptr;
    auto* child = qobject_cast<CChildFrame*>(m_mdiArea->currentSubWindow());
    return child && !child->isHidden() ? child : nullptr;
}

QList<CChildFrame*> CMainFrame::ChildFrames() const {
    QList<CChildFrame*> frames;
    if (!m_mdiArea) return frames;
    // The document area keeps its creation-order list in step with tabs the person moves.
    for (QMdiSubWindow* w : m_mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (auto* child = qobject_cast<CChildFrame*>(w); child && !child->isHidden()) frames.append(child);
    return frames;
}

void CMainFrame::ActivateChild(CChildFrame* child) {
    if (child) m_mdiArea->setActiveSubWindow(child);
}

void CMainFrame::UpdateFrameTitle() {
    CChildFrame* child = ActiveChild();
    if (!child || !child->GetDocument()) {
        setWindowTitle(QString::fromLatin1(CKorvaneApp::kAppTitle));
        setWindowModified(false);
        return;
    }
    QString title = child->GetDocument()->GetTitle();
    title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(title + QStringLiteral("[*] - ") + QString::fromLatin1(CKorvaneApp::kAppTitle));
    setWindowModified(child->GetDocument()->IsModified());
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    // The tab row is laid out by the document area; it is narrowed here afterwards so the
    // document menu button gets the row's right end.
    if (qobject_cast<QTabBar*>(watched) && (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
                                            event->type() == QEvent::Hide || event->type() == QEvent::Move)) {
        if (!m_placingTabBar) QTimer::singleShot(0, this, &CMainFrame::PlaceDocumentMenuButton);
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::PlaceDocumentMenuButton() {
    if (!m_mdiArea || !m_docMenuButton) return;
    auto* tabs = m_mdiArea->findChild<QTabBar*>();
    if (!tabs || !tabs->isVisible() || ChildFrames().isEmpty()) {
        m_docMenuButton->hide();
        return;
    }
    const QRect area = m_mdiArea->contentsRect();
    const int side = tabs->sizeHint().height();
    QRect bar = tabs->geometry();
    const int right = area.right() - side;
    if (bar.right() > right) {
        m_placingTabBar = true;
        bar.setRight(right);
        tabs->setGeometry(bar);
        m_placingTabBar = false;
    }
    m_docMenuButton->setGeometry(area.right() - side + 1, bar.top(), side, bar.height());
    m_docMenuButton->show();
    m_docMenuButton->raise();
}

void CMainFrame::FillDocumentMenu() {
    QMenu* menu = m_docMenuButton->menu();
    menu->clear();
    CChildFrame* active = ActiveChild();
    for (CChildFrame* child : ChildFrames()) {
        QAction* entry = menu->addAction(child->GetDocument() ? child->GetDocument()->GetTitle() : QString());
        entry->setCheckable(true);
        entry->setChecked(child == active);
        QPointer<CChildFrame> target(child);
        connect(entry, &QAction::triggered, this, [this, target] {
            if (target) ActivateChild(target);
        });
    }
    menu->addSeparator();
    menu->addAction(CommandAction(ID_WINDOW_MANAGER));
}

// ---- commands --------------------------------------------------------------------------------

QList<CCommandTarget*> CMainFrame::Route() const {
    QList<CCommandTarget*> route;
    if (CChildFrame* child = ActiveChild()) {
        if (auto* view = dynamic_cast<CCommandTarget*>(child->GetActiveView())) route.append(view);
        if (child->GetDocument()) route.append(child->GetDocument());
        route.append(child);
    }
    route.append(const_cast<CMainFrame*>(this));
    if (m_app) route.append(m_app);
    return route;
}

CCmdUI CMainFrame::CommandState(int id) const {
    CCmdUI ui;
    ui.id = id;
    for (CCommandTarget* target : Route()) {
        if (target->OnUpdateCommand(ui)) return ui;
        ui = CCmdUI{};
        ui.id = id;
    }
    ui.enabled = false;
    return ui;
}

bool CMainFrame::ExecuteCommand(int id) {
    bool ran = false;
    for (CCommandTarget* target : Route()) {
        CCmdUI ui;
        ui.id = id;
        if (!target->OnUpdateCommand(ui)) continue;
        if (ui.enabled) {
            target->OnCommand(id);
            ran = true;
        }
        break;
    }
    UpdateCommandStates();
    return ran;
}

void CMainFrame::UpdateCommandStates() {
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        const CCmdUI ui = CommandState(it.key());
        QAction* action = it.value();
        action->setEnabled(ui.enabled);
        action->setCheckable(ui.checked.has_value());
        if (ui.checked) action->setChecked(*ui.checked);
    }
    FollowDocumentState();
}

void CMainFrame::FollowDocumentState() {
    if (!m_wndRibbonBar) return;
    // The check of "计算/查询" is the active section's display state; no section claims it on
    // the start page or without a document, where the input category's file commands serve.
    CChildFrame* child = ActiveChild();
    const CCmdUI ui = CommandState(ID_QUERY_STATUS);
    const int state = !ui.checked ? -1 : *ui.checked ? CCommandBar::kQueryCategory : CCommandBar::kInputCategory;
    if (child == m_categoryChild && state == m_categoryState) return;
    m_categoryChild = child;
    m_categoryState = state;
    m_wndRibbonBar->ShowCategory(state == CCommandBar::kQueryCategory ? CCommandBar::kQueryCategory
                                                                       : CCommandBar::kInputCategory);
}

bool CMainFrame::OnUpdateCommand(CCmdUI& ui) {
    const int id = ui.id;
    if (id >= ID_VIEW_APPLOOK_FIRST && id <= ID_VIEW_APPLOOK_LAST) {
        ui.SetRadio(m_appLook == id);
        return true;
    }
    switch (id) {
    case ID_VIEW_PANE: ui.SetCheck(m_infoDock && !m_infoDock->isHidden()); return true;
    case ID_VIEW_OUTPUT: ui.SetCheck(m_outputDock && !m_outputDock->isHidden()); return true;
    case ID_SET_SHOTCUT:
    case ID_WINDOW_MANAGER: return true;
    default: return false;
    }
}

void CMainFrame::OnCommand(int id) {
    if (id >= ID_VIEW_APPLOOK_FIRST && id <= ID_VIEW_APPLOOK_LAST) {
        OnApplicationLook(id);
        return;
    }
    switch (id) {
    case ID_VIEW_PANE: TogglePane(m_infoDock); break;
    case ID_VIEW_OUTPUT: TogglePane(m_outputDock); break;
    case ID_SET_SHOTCUT: {
        QString why;
        CDialogPrompts(this).ShowMessage(CreateDesktopShortcut(&why) ? QStringLiteral("成功设置快捷方式")
                                                                     : QStringLiteral("设置快捷方式失败：") + why);
        break;
    }
    case ID_WINDOW_MANAGER: ShowWindowsDialog(); break;
    default: break;
    }
}

void CMainFrame::TogglePane(QDockWidget* dock) {
    if (!dock) return;
    if (!dock->isHidden()) {
        dock->hide();
        return;
    }
    dock->show();
    dock->raise();
    if (dock->widget()) dock->widget()->setFocus(Qt::OtherFocusReason);
}

void CMainFrame::ShowWindowsDialog() {
    CWindowsDlg dlg(m_mdiArea, this);
    dlg.exec();
}

// ---- look ------------------------------------------------------------------------------------

void CMainFrame::OnApplicationLook(int id) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_appLook = UsableLook(id);
    ApplyLookToApplication(m_appLook);
    if (m_wndRibbonBar) m_wndRibbonBar->SetAccent(LookAccent(m_appLook));
    if (m_wndOutput) m_wndOutput->UpdateFonts();
    update();
    SettingsKey key;
    if (key.Create(kWorkspaceKey)) key.SetDword(kLookValue, static_cast<std::uint32_t>(m_appLook));
    QApplication::restoreOverrideCursor();
}

bool CMainFrame::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ApplicationFontChange:
    case QEvent::ThemeChange:
        // The system's fonts or settings changed: the output pane takes the new regular font.
        if (m_wndOutput) m_wndOutput->UpdateFonts();
        break;
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
        // The window system frames the window after it is shown (at once, or when its window
        // manager has decorated it): the first fit is made again with the title bar and borders.
        if (m_awaitingFrame && !FrameMargins().isNull()) {
            m_awaitingFrame = false;
            QTimer::singleShot(0, this, &CMainFrame::FitIntoScreen);
        }
        break;
    default: break;
    }
    return QMainWindow::event(event);
}

// ---- panes -----------------------------------------------------------------------------------

QLabel* CMainFrame::StatusPane(int id) const {
    if (id == kCoordinatePane) return m_coordinatePane;
    if (id == kDatePane) return m_datePane;
    return nullptr;
}

void CMainFrame::ShowSliceRows(int rows) {
    if (!m_outputDock || !m_wndOutput) return;
    m_outputDock->show();
    m_outputDock->raise();
    GrowForSliceRows(rows);
}

void CMainFrame::GrowForSliceRows(int rows) {
    if (!m_outputDock || !m_wndOutput) return;
    QPointer<CMainFrame> self(this);
    QTimer::singleShot(0, this, [self, rows] {
        if (!self || !self->m_outputDock->isVisible()) return;
        QTableWidget* list = self->m_wndOutput->SliceList();
        if (!list->isVisible()) return;
        // Everything in the dock that is not table rows (title, tabs, header, frames) stays as it
        // is; the rows take what they need.
        const int chrome = self->m_outputDock->height() - list->viewport()->height();
        int needed = 0;
        for (int i = 0; i < std::min(rows, list->rowCount()); ++i) needed += list->rowHeight(i);
        const int height = std::min(chrome + needed, self->height() / 2);
        if (height <= self->m_outputDock->height()) return;
        // A second growth while the table stays open keeps the height from before the first.
        if (self->m_outputHeightBeforeSlices < 0) self->m_outputHeightBeforeSlices = self->m_outputDock->height();
        self->resizeDocks({self->m_outputDock}, {height}, Qt::Vertical);
    });
}

void CMainFrame::RestoreOutputHeight() {
    const int height = std::exchange(m_outputHeightBeforeSlices, -1);
    if (height < 0 || !m_outputDock || m_outputDock->isFloating() || m_outputDock->isHidden()) return;
    resizeDocks({m_outputDock}, {height}, Qt::Vertical);
}

void CMainFrame::SetCoordinateText(const QString& text) {
    if (m_coordinatePane) m_coordinatePane->setText(text);
}

QString CMainFrame::DesktopFolder() const {
    if (!m_options.desktopFolder.isEmpty()) return m_options.desktopFolder;
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

bool CMainFrame::CreateDesktopShortcut(QString* error) {
    const QString program =
        m_options.programPath.isEmpty() ? QCoreApplication::applicationFilePath() : m_options.programPath;
    return ::CreateDesktopShortcut(DesktopFolder(), program, error);
}

// ---- workspace, closing, dropped files -------------------------------------------------------

void CMainFrame::SaveWorkspace() const {
    SettingsKey key;
    if (!key.Create(kWorkspaceKey)) return;
    key.SetString(kStateValue, QString::fromLatin1(saveState().toBase64()).toStdWString());
    key.SetString(kGeometryValue, QString::fromLatin1(saveGeometry().toBase64()).toStdWString());
}

void CMainFrame::RestoreWorkspace() {
    const QByteArray geometry = StoredBytes(kGeometryValue);
    if (!geometry.isEmpty()) restoreGeometry(geometry);
    const QByteArray state = StoredBytes(kStateValue);
    if (!state.isEmpty()) restoreState(state);
}

QRect CMainFrame::FittedGeometry(const QRect& client, const QMargins& frame, const QRect& available, bool placed) {
    const QSize room = available.size().shrunkBy(frame);
    if (room.width() <= 0 || room.height() <= 0) return client;
    const QSize size = client.size().boundedTo(room);
    if (!placed && size == client.size()) return client;
    QRect outer(QPoint(), size.grownBy(frame));
    if (placed) {
        // The frame is no larger than the area now, so each clamp has a range.
        const QPoint corner = client.topLeft() - QPoint(frame.left(), frame.top());
        outer.moveTo(std::clamp(corner.x(), available.left(), available.right() + 1 - outer.width()),
                     std::clamp(corner.y(), available.top(), available.bottom() + 1 - outer.height()));
    } else {
        outer.moveCenter(available.center());
    }
    return outer.marginsRemoved(frame);
}

QMargins CMainFrame::FrameMargins() const {
    const QWindow* handle = windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

void CMainFrame::FitIntoScreen() {
    // A maximised or full-screen window is the window system's to fit; a minimised one is not
    // on the screen.
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    const QScreen* screen = this->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QMargins frame = FrameMargins();
    m_awaitingFrame = frame.isNull();
    const QRect fitted = FittedGeometry(geometry(), frame, screen->availableGeometry(), testAttribute(Qt::WA_Moved));
    if (fitted != geometry()) setGeometry(fitted);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (!m_closing) {
        // Every document is asked before any answer is acted on: one Cancel keeps the program,
        // all its documents and their running calculations as they were, also those of the
        // documents answered Yes before it. Then each document answered Yes has its run stopped
        // and is saved, its tab in front so that a box its save shows is seen over it (the box
        // names the file too). A save that fails, or that could not write the results, keeps
        // the program open with every document: the others answered Yes are saved all the same
        // (what the person asked for, and nothing is lost by it), the ones answered No stay as
        // they were, and the first document that was not saved comes to the front. The other
        // runs stop once the close goes ahead.
        QList<QPointer<CChildFrame>> children;
        for (CChildFrame* child : ChildFrames()) children.append(child);
        for (const QPointer<CChildFrame>& child : children) {
            CFrameDoc* document = child ? child->GetDocument() : nullptr;
            if (!document) continue;
            // The person sees what is asked about.
            if (document->IsModified() || document->CalculationRunning()) ActivateChild(child);
            if (!document->AskClose()) {
                event->ignore();
                return;
            }
        }
        QPointer<CChildFrame> kept;  // the first document whose close did not go ahead
        for (const QPointer<CChildFrame>& child : children) {
            CFrameDoc* document = child ? child->GetDocument() : nullptr;
            // Called for a document answered Yes only, right before its save.
            const auto beforeSave = [this, child] {
                if (!child) return;
                ActivateChild(child);
                child->StopCalculation();
            };
            if (document && !document->CloseAsAnswered(beforeSave) && !kept) kept = child;
        }
        if (kept) {
            ActivateChild(kept);
            event->ignore();
            return;
        }
        m_closing = true;
    }
    for (CChildFrame* child : ChildFrames()) {
        child->StopCalculation();
        child->SetCloseConfirmed();
    }
    SaveWorkspace();
    m_mdiArea->closeAllSubWindows();
    m_updateTimer->stop();
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (!m_app || !event->mimeData()->hasUrls()) return;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            return;
        }
}

void CMainFrame::dropEvent(QDropEvent* event) {
    if (!m_app || !event->mimeData()->hasUrls()) return;
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    activateWindow();
    for (const QUrl& url : urls)
        if (url.isLocalFile()) m_app->OpenDocumentFile(url.toLocalFile());
}
