// The main window as a user meets it: looks kept in the settings, the dock toggles and their
// layout after a restart, the status bar, the desktop launcher, the tabs' activation message and
// the windows dialog.
#include <gtest/gtest.h>

#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <sys/stat.h>

#include <algorithm>

#include "FrameTestSupport.h"
#include "app/AppLooks.h"
#include "app/CCommandBar.h"
#include "app/CKorvaneView.h"
#include "app/COutputWnd.h"
#include "app/CStartDoc.h"
#include "app/CWindowsDlg.h"
#include "app/DesktopShortcut.h"
#include "platform/SettingsStore.h"

// Readable failure messages for geometry.
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.width() << "x" << r.height() << " at " << r.x() << "," << r.y();
}
inline void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << "x" << s.height(); }

namespace {

SettingsValue StoredLook() {
    return SettingsStore::Instance().Query(CMainFrame::kWorkspaceKey, CMainFrame::kLookValue);
}

QColor WindowColour() { return QApplication::palette().color(QPalette::Active, QPalette::Window); }

// Reads the Exec key of a desktop entry back into arguments the way launchers do (GLib's order):
// the string escapes first, then the field codes ("%%" a literal "%", "%f" shown as "<%f>"),
// then the quoting of the arguments.
QStringList ExecArguments(const QString& value) {
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const QChar c = value[++i];
            unescaped += c == 's' ? QChar(' ') : c == 'n' ? QChar('\n') : c == 't' ? QChar('\t') : c;
        } else {
            unescaped += value[i];
        }
    }
    QString expanded;
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        if (unescaped[i] == '%' && i + 1 < unescaped.size()) {
            const QChar code = unescaped[++i];
            expanded += code == '%' ? QStringLiteral("%") : QStringLiteral("<%") + code + '>';
        } else {
            expanded += unescaped[i];
        }
    }
    QStringList args;
    QString arg;
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < expanded.size(); ++i) {
        const QChar c = expanded[i];
        if (quoted) {
            if (c == '\\' && i + 1 < expanded.size()) arg += expanded[++i];
            else if (c == '"') quoted = false;
            else arg += c;
        } else if (c == '"') {
            quoted = any = true;
        } else if (c == ' ') {
            if (any) args.append(arg);
            arg.clear();
            any = false;
        } else {
            arg += c;
            any = true;
        }
    }
    if (any) args.append(arg);
    return args;
}

QString DesktopValue(const QString& text, const QString& key) {
    for (const QString& line : text.split('\n'))
        if (line.startsWith(key + '=')) return line.mid(key.size() + 1);
    return QString();
}

class MainFrameTest : public FrameTest {};

}  // namespace

// First start: the blue look, stored at once. A stored look of the older range is kept with
// Fusion's own palette; anything else becomes the blue look and is stored so.
TEST_F(MainFrameTest, LookFromTheSettings) {
    struct Case {
        const char* name;
        bool stored;
        std::uint32_t value;
        int look;
    };
    const Case cases[] = {{"first start", false, 0, 215},
                          {"older look kept", true, 207, 207},
                          {"classic", true, 219, 219},
                          {"out of range", true, 999, 215},
                          {"below range", true, 204, 215}};
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    const QColor plainWindow = fusion->standardPalette().color(QPalette::Active, QPalette::Window);
    delete fusion;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsStore::Instance().DeleteValue(CMainFrame::kWorkspaceKey, CMainFrame::kLookValue);
        if (c.stored) SettingsStore::Instance().SetDword(CMainFrame::kWorkspaceKey, CMainFrame::kLookValue, c.value);
        Start();
        EXPECT_EQ(Frame().AppLook(), c.look);
        const SettingsValue v = StoredLook();
        EXPECT_EQ(v.type, SettingsType::Dword);
        EXPECT_EQ(v.dword, static_cast<std::uint32_t>(c.look));
        EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
        if (c.look == 207) {
            EXPECT_EQ(WindowColour(), plainWindow);
            EXPECT_FALSE(Frame().CommandBar()->Accent().isValid());
        }
        Quit();
    }
    // A value of the wrong type counts as missing.
    SettingsStore::Instance().SetString(CMainFrame::kWorkspaceKey, CMainFrame::kLookValue, L"216");
    Start();
    EXPECT_EQ(Frame().AppLook(), 215);
    EXPECT_EQ(StoredLook().type, SettingsType::Dword);
}

// Choosing a look from the "样式" drop-down: its palette, its radio mark, the stored value, the
// output pane's fonts; the classic look draws the bar without an accent colour.
TEST_F(MainFrameTest, ChoosingALook) {
    Start();
    COutputWnd* output = Frame().OutputWnd();
    QMenu* menu = Frame().CommandBar()->LookButton()->menu();
    std::vector<QColor> windows;
    for (QAction* entry : menu->actions()) {
        const int id = entry->data().toInt();
        SCOPED_TRACE(id);
        const int fontUpdates = output->FontUpdates();
        entry->trigger();
        Settle();
        EXPECT_EQ(Frame().AppLook(), id);
        EXPECT_EQ(StoredLook().dword, static_cast<std::uint32_t>(id));
        EXPECT_EQ(WindowColour(), LookPalette(id).color(QPalette::Active, QPalette::Window));
        EXPECT_EQ(output->FontUpdates(), fontUpdates + 1);
        for (QAction* other : menu->actions()) {
            EXPECT_TRUE(other->isCheckable());
            EXPECT_EQ(other->isChecked(), other == entry);
        }
        EXPECT_EQ(Frame().CommandBar()->Accent().isValid(), id != 219);
        windows.push_back(WindowColour());
        // Text on white stays black in every look (tables, text boxes, the section view).
        EXPECT_EQ(QApplication::palette().color(QPalette::Base), QColor(Qt::white));
        EXPECT_EQ(QApplication::palette().color(QPalette::Text), QColor(Qt::black));
    }
    for (size_t i = 0; i < windows.size(); ++i)
        for (size_t j = i + 1; j < windows.size(); ++j) EXPECT_NE(windows[i], windows[j]) << i << " " << j;

    // A change of the system's fonts refreshes the output pane too.
    const int fontUpdates = output->FontUpdates();
    QFont font = QApplication::font();
    QApplication::setFont(font);
    font.setPointSize(font.pointSize() + 1);
    QApplication::setFont(font);
    Settle();
    EXPECT_GT(output->FontUpdates(), fontUpdates);
    font.setPointSize(font.pointSize() - 1);
    QApplication::setFont(font);
}

// Where the window goes on its screen: the default size where the available area holds it with
// its frame, else shrunk to the area; a window placed by the program stays as near its place as
// the area allows. Figures by hand; a frame of 4 px borders and a 30 px title bar.
TEST(MainFrameFit, WindowComesInsideTheAvailableArea) {
    const QMargins titled(4, 30, 4, 4);
    struct Case {
        const char* name;
        QRect client;
        QMargins frame;
        QRect available;
        bool placed;
        QRect expected;
    };
    const Case cases[] = {
        {"1280x800 on a large screen: left to the window system", QRect(0, 0, 1280, 800), titled,
         QRect(0, 0, 1920, 1040), false, QRect(0, 0, 1280, 800)},
        // 1366x768 less a 40 px task bar: room 1358 x 694 inside the frame; the frame 1288 x 728
        // centred, its left at (1366 - 1288) / 2 = 39.
        {"1280x800 on 1366x768 with a task bar", QRect(0, 0, 1280, 800), titled, QRect(0, 0, 1366, 728), false,
         QRect(43, 30, 1280, 694)},
        {"the same before the frame is known", QRect(0, 0, 1280, 800), QMargins(), QRect(0, 0, 1366, 728), false,
         QRect(43, 0, 1280, 728)},
        // Panels at the left (48) and the top (27): the area is x 48..1365, y 27..767; the frame
        // 1288 x 741 centred: left 48 + (1318 - 1288) / 2 = 63.
        {"1280x800 beside a side panel and under a top bar", QRect(0, 0, 1280, 800), titled,
         QRect(48, 27, 1318, 741), false, QRect(67, 57, 1280, 707)},
        {"restored inside: kept", QRect(200, 150, 1280, 800), titled, QRect(0, 0, 1920, 1040), true,
         QRect(200, 150, 1280, 800)},
        // The frame 1008 x 634 at most at x 1366 - 1008 = 358.
        {"restored beyond the right edge: moved in", QRect(600, 100, 1000, 600), titled, QRect(0, 0, 1366, 728),
         true, QRect(362, 100, 1000, 600)},
        {"restored with the title bar above the screen", QRect(100, -20, 800, 600), titled, QRect(0, 0, 1920, 1040),
         true, QRect(100, 30, 800, 600)},
        {"restored from a larger screen: shrunk into the corner", QRect(100, 50, 1600, 1000), titled,
         QRect(0, 0, 1366, 728), true, QRect(4, 30, 1358, 694)},
        {"an area smaller than the frame: unchanged", QRect(0, 0, 1280, 800), titled, QRect(0, 0, 6, 20), false,
         QRect(0, 0, 1280, 800)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CMainFrame::FittedGeometry(c.client, c.frame, c.available, c.placed), c.expected);
    }
}

// The first window as the program opens it, on the screen the tests run on (the suite's offscreen
// screen, and in entries of their own a 1366 x 768 laptop's and a 1920 x 1080 one's, named by
// KORVANE_TEST_SCREEN): today's 1280 x 800 where the screen holds it, else as large as the
// screen's available area less the window's frame; the whole window, status bar included, on the
// screen.
TEST_F(MainFrameTest, FirstWindowFitsTheScreen) {
    Start();
    Settle();
    QScreen* screen = Frame().screen();
    ASSERT_NE(screen, nullptr);
    const QString wanted = qEnvironmentVariable("KORVANE_TEST_SCREEN");
    if (!wanted.isEmpty()) {
        const QStringList wh = wanted.split('x');
        ASSERT_EQ(screen->geometry().size(), QSize(wh.value(0).toInt(), wh.value(1).toInt()));
    }
    const QRect available = screen->availableGeometry();
    ASSERT_NE(Frame().windowHandle(), nullptr);
    const QMargins frame = Frame().windowHandle()->frameMargins();
    const QSize expected(std::min(1280, available.width() - frame.left() - frame.right()),
                         std::min(800, available.height() - frame.top() - frame.bottom()));
    EXPECT_EQ(Frame().size(), expected);
    EXPECT_TRUE(available.contains(Frame().frameGeometry())) << testing::PrintToString(Frame().frameGeometry());
    QStatusBar* bar = Frame().statusBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_TRUE(available.contains(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size())));
    // The screen as a person sees it: the window, with its status bar, inside.
    const QPixmap shot = screen->grabWindow(0);
    EXPECT_TRUE(shot.save(ScreenshotPath(QStringLiteral("KorvaneFirstWindow-%1x%2.png")
                                             .arg(screen->geometry().width())
                                             .arg(screen->geometry().height()))));
}

// A window left larger than the screen, or partly off it, in the last session comes back inside
// the screen's available area at the next start; one that fits comes back as it was.
TEST_F(MainFrameTest, RestoredWindowComesInsideTheScreen) {
    Start();
    Settle();
    const QRect available = Frame().screen()->availableGeometry();
    const QMargins frame = Frame().windowHandle()->frameMargins();
    struct Case {
        const char* name;
        QRect left;  // the window's geometry at the end of the last session
        QRect expected;
    };
    const QRect small(available.left() + 50, available.top() + 60, available.width() / 2, available.height() / 2);
    const Case cases[] = {
        {"fits: as it was", small, small},
        {"larger than the screen: the whole area", QRect(available.topLeft(), available.size() * 2),
         available.marginsRemoved(frame)},
        {"partly off the right and bottom edges: moved in",
         small.translated(available.width() / 2 + 100, available.height() / 2 + 100),
         QRect(QPoint(available.right() + 1 - frame.right() - small.width(),
                      available.bottom() + 1 - frame.bottom() - small.height()),
               small.size())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        Settle();
        Frame().setGeometry(c.left);
        Settle();
        Quit();
        Start();
        Settle();
        EXPECT_EQ(Frame().geometry(), c.expected);
        EXPECT_TRUE(available.contains(Frame().frameGeometry()));
    }
}

// "信息栏" and "输出栏" each hide their dock and show it again; the check mark follows. The
// layout the window closes with is the one the next start shows.
TEST_F(MainFrameTest, DockTogglesAndTheirLayoutAfterARestart) {
    Start();
    struct Toggle {
        int id;
        QDockWidget* dock;
        const char* title;
        Qt::DockWidgetArea area;
    };
    const Toggle toggles[] = {{32803, Frame().InfoDock(), "边坡信息", Qt::LeftDockWidgetArea},
                              {32804, Frame().OutputDock(), "输出", Qt::BottomDockWidgetArea}};
    for (const Toggle& t : toggles) {
        SCOPED_TRACE(t.title);
        EXPECT_EQ(t.dock->windowTitle(), QString::fromUtf8(t.title));
        EXPECT_EQ(Frame().dockWidgetArea(t.dock), t.area);
        EXPECT_TRUE(t.dock->isVisible());
        EXPECT_TRUE(t.dock->features() & QDockWidget::DockWidgetMovable);
        EXPECT_TRUE(t.dock->features() & QDockWidget::DockWidgetFloatable);
        EXPECT_TRUE(Frame().CommandAction(t.id)->isChecked());
        ASSERT_TRUE(Frame().ExecuteCommand(t.id));
        EXPECT_FALSE(t.dock->isVisible());
        EXPECT_FALSE(Frame().CommandAction(t.id)->isChecked());
        ASSERT_TRUE(Frame().ExecuteCommand(t.id));
        EXPECT_TRUE(t.dock->isVisible());
        EXPECT_TRUE(Frame().CommandAction(t.id)->isChecked());
    }

    // Output hidden, tree floating: kept over a restart.
    Frame().ExecuteCommand(32804);
    Frame().InfoDock()->setFloating(true);
    Quit();
    Start();
    EXPECT_FALSE(Frame().OutputDock()->isVisible());
    EXPECT_FALSE(Frame().CommandAction(32804)->isChecked());
    EXPECT_TRUE(Frame().InfoDock()->isFloating());
}

TEST_F(MainFrameTest, StatusBarPanes) {
    Start();
    QLabel* coordinates = Frame().StatusPane(120);
    QLabel* date = Frame().StatusPane(121);
    ASSERT_TRUE(coordinates && date);
    const QString reserve = coordinates->text();
    EXPECT_EQ(reserve.size(), 65);
    EXPECT_TRUE(reserve.startsWith(QStringLiteral("坐标")));
    EXPECT_EQ(reserve.mid(2, 62), QString(62, ' '));
    EXPECT_TRUE(reserve.endsWith('.'));
    EXPECT_EQ(date->text(), QStringLiteral("2026年03月08日"));
    // The coordinates fit in the width the first text reserved.
    const QString shown = QStringLiteral("X=-12345.678901,Y=98765.432109");
    Frame().SetCoordinateText(shown);
    EXPECT_EQ(coordinates->text(), shown);
    EXPECT_GE(coordinates->width(), coordinates->fontMetrics().horizontalAdvance(shown));
    EXPECT_EQ(CMainFrame::DatePaneText(QDate(2026, 12, 31)), QStringLiteral("2026年12月31日"));
}

// The coordinates pane shows the mouse position in the active view only: a tab switch to another
// document, or to the start page, puts back the pane's first text.
TEST_F(MainFrameTest, CoordinatesClearedOnAnotherTab) {
    Start();
    Frame().resize(1100, 760);
    QLabel* coordinates = Frame().StatusPane(CMainFrame::kCoordinatePane);
    ASSERT_NE(coordinates, nullptr);
    CChildFrame* start = Frame().ActiveChild();
    ASSERT_NE(start, nullptr);
    CChildFrame* first = app->OpenDocumentFile(SectionCopy(QStringLiteral("first.kvan")));
    CChildFrame* second = app->OpenDocumentFile(SectionCopy(QStringLiteral("second.kvan")));
    ASSERT_TRUE(first && second);
    Settle();
    ASSERT_EQ(Frame().ActiveChild(), second);
    const QString none = CMainFrame::CoordinatePaneReserve();

    auto pointAt = [&](CChildFrame* child) {
        QWidget* view = child->GetActiveView();
        // Tabs lie on one another: a move to where the cursor already is makes no event, so it
        // comes from a point beside the centre.
        QTest::mouseMove(view, view->rect().center() + QPoint(9, 9));
        QTest::mouseMove(view, view->rect().center());
        Settle();
        return coordinates->text();
    };
    struct Step {
        const char* name;
        CChildFrame* to;
    };
    const Step steps[] = {{"to the other document", first}, {"back again", second}, {"to the start page", start}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        CChildFrame* from = Frame().ActiveChild();
        if (dynamic_cast<CKorvaneView*>(from->GetActiveView())) {
            ASSERT_TRUE(pointAt(from).startsWith(QStringLiteral("X="))) << coordinates->text().toStdString();
        } else {
            Frame().SetCoordinateText(QStringLiteral("X=1.000000,Y=2.000000"));
        }
        Frame().ActivateChild(step.to);
        Settle();
        EXPECT_EQ(coordinates->text(), none);
    }
    // The same tab again keeps what the mouse last showed.
    Frame().ActivateChild(first);
    Settle();
    const QString shown = pointAt(first);
    ASSERT_TRUE(shown.startsWith(QStringLiteral("X=")));
    Frame().ActivateChild(first);
    Settle();
    EXPECT_EQ(coordinates->text(), shown);
}

// A dozen documents on the tab row: every tab still shows enough of its name to tell it from the
// others, and the row scrolls instead of shrinking the tabs to "…".
TEST_F(MainFrameTest, ADozenTabsStayReadable) {
    Start();
    Frame().resize(1100, 760);
    const int documents = 12;
    for (int i = 1; i <= documents; ++i) {
        const QString name = QStringLiteral("北坡剖面-%1.kvan").arg(i, 2, 10, QLatin1Char('0'));
        ASSERT_NE(app->OpenDocumentFile(SectionCopy(name)), nullptr) << name.toStdString();
    }
    Settle();
    auto* tabs = Frame().MdiArea()->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), documents + 1);  // and the start page
    EXPECT_TRUE(tabs->usesScrollButtons());
    bool scrolls = false;
    for (QToolButton* b : tabs->findChildren<QToolButton*>()) scrolls = scrolls || b->isVisible();
    EXPECT_TRUE(scrolls) << "the row is wider than the window";

    // The text each tab shows, elided into its text rectangle as the tab bar paints it.
    QSet<QString> shown;
    for (int i = 0; i < tabs->count(); ++i) {
        QStyleOptionTab opt;
        opt.initFrom(tabs);
        opt.rect = tabs->tabRect(i);
        opt.text = tabs->tabText(i);
        opt.shape = tabs->shape();
        opt.documentMode = tabs->documentMode();
        if (QWidget* b = tabs->tabButton(i, QTabBar::RightSide)) opt.rightButtonSize = b->size();
        const QRect textRect = tabs->style()->subElementRect(QStyle::SE_TabBarTabText, &opt, tabs);
        const QString text = tabs->fontMetrics().elidedText(tabs->tabText(i), Qt::ElideMiddle, textRect.width());
        SCOPED_TRACE(tabs->tabText(i).toStdString() + " shown as " + text.toStdString());
        if (text != tabs->tabText(i)) {
            EXPECT_GE(text.size() - text.count(QChar(0x2026)), 8);
        }
        shown.insert(text);
    }
    EXPECT_EQ(shown.size(), tabs->count()) << "two tabs look the same";
    EXPECT_TRUE(Frame().grab().save(ScreenshotPath(QStringLiteral("KorvaneDozenTabs.png"))));
}

// "快捷方式" writes Korvane.desktop into the desktop folder, replacing the first one the second
// time, and says so in a box without an icon; a failure says why: no desktop folder, or a launcher
// that cannot be written (a folder in its place).
TEST_F(MainFrameTest, DesktopLauncherTwiceAndItsFailure) {
    Start();
    const QString file = QString::fromStdString((desktop / "Korvane.desktop").string());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 1) {
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            old.write("stale");
            old.close();
            ASSERT_EQ(chmod(QFile::encodeName(file).constData(), 0600), 0);
        }
        SeenBox box;
        auto answer = AnswerBox(box);
        ASSERT_TRUE(Frame().ExecuteCommand(32891));
        EXPECT_TRUE(box.shown);
        EXPECT_EQ(box.text, QStringLiteral("成功设置快捷方式"));
        EXPECT_EQ(box.title, QStringLiteral("Korvane"));
        EXPECT_EQ(box.icon, QMessageBox::NoIcon);
        QFile entry(file);
        ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
        EXPECT_EQ(DesktopValue(text, "Type"), QStringLiteral("Application"));
        EXPECT_EQ(ExecArguments(DesktopValue(text, "Exec")), QStringList({"/opt/Korvane/Korvane", "<%f>"}));
        EXPECT_EQ(DesktopValue(text, "Path"), QStringLiteral("/opt/Korvane"));
        struct stat st {};
        ASSERT_EQ(stat(QFile::encodeName(file).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0111, 0111u) << "the launcher must be executable";
    }
    // Nothing but the launcher is left in the folder (no temporary files).
    EXPECT_EQ(QDir(QString::fromStdString(desktop.Path().string())).entryList(QDir::Files | QDir::Hidden).size(), 1);

    app.reset();
    CFrameOptions options = Options();
    options.desktopFolder = QString::fromStdString((desktop / "missing").string());
    app = std::make_unique<CKorvaneApp>(options);
    ASSERT_TRUE(app->InitInstance({}, QString()));
    {
        SeenBox box;
        auto answer = AnswerBox(box);
        Frame().ExecuteCommand(32891);
        EXPECT_EQ(box.text, QStringLiteral("设置快捷方式失败：桌面文件夹“%1”不存在").arg(options.desktopFolder));
        EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    }

    app.reset();
    options.desktopFolder = QString::fromStdString((desktop / "taken").string());
    const QString taken = QString::fromStdString((desktop / "taken" / "Korvane.desktop").string());
    ASSERT_TRUE(QDir().mkpath(taken));
    app = std::make_unique<CKorvaneApp>(options);
    ASSERT_TRUE(app->InitInstance({}, QString()));
    SeenBox box;
    auto answer = AnswerBox(box);
    Frame().ExecuteCommand(32891);
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("设置快捷方式失败：无法写入“%1”（").arg(taken))) << box.text.toStdString();
    EXPECT_TRUE(box.text.endsWith(QStringLiteral("not a regular file）"))) << "the system's reason follows";
    EXPECT_TRUE(QFileInfo(taken).isDir()) << "what stands there is left alone";
}

// A program folder with characters the desktop entry format gives a meaning (spaces, quotes,
// "$", "`", "%", backslashes) still starts exactly that program.
TEST_F(MainFrameTest, LauncherQuotesAnAwkwardProgramPath) {
    const QString awkward = QStringLiteral("/home/u/my \"apps\" $HOME `x` 100% a\\b/Korvane");
    const QString folder = QString::fromStdString(desktop.Path().string());
    ASSERT_TRUE(CreateDesktopShortcut(folder, awkward));
    QFile entry(QDir(folder).filePath("Korvane.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_EQ(ExecArguments(DesktopValue(text, "Exec")), QStringList({awkward, "<%f>"}));
    EXPECT_FALSE(text.contains('\r'));
    EXPECT_EQ(text.count('\n'), text.split('\n').size() - 1);
}

// A tab that becomes active posts WM_UPDATE_PANES (1225) to its view, once; the tab it leaves
// gets nothing.
TEST_F(MainFrameTest, ActivationPostsUpdatePanes) {
    Start();
    auto* first = new RecordingView;
    auto* second = new RecordingView;
    CChildFrame* a = Frame().AddDocumentWindow(std::make_unique<CStartDoc>(), first);
    Settle();
    EXPECT_EQ(first->updatePanes, 1);
    CChildFrame* b = Frame().AddDocumentWindow(std::make_unique<CStartDoc>(), second);
    Settle();
    EXPECT_EQ(second->updatePanes, 1);
    EXPECT_EQ(first->updatePanes, 1);
    Frame().ActivateChild(a);
    Settle();
    EXPECT_EQ(first->updatePanes, 2);
    EXPECT_EQ(second->updatePanes, 1);
    // Clicking the tab of the other document.
    auto* tabs = Frame().MdiArea()->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 3);
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(2).center());
    Settle();
    EXPECT_EQ(Frame().ActiveChild(), b);
    EXPECT_EQ(second->updatePanes, 2);
    EXPECT_EQ(first->updatePanes, 2);
}

// The menu at the tab row's right end lists the documents and opens "窗口(&W)...", whose dialog
// activates one or closes the chosen ones.
TEST_F(MainFrameTest, DocumentMenuAndWindowsDialog) {
    Start();
    Frame().AddDocumentWindow(std::make_unique<CStartDoc>(), new RecordingView);
    Frame().AddDocumentWindow(std::make_unique<CStartDoc>(), new RecordingView);
    Settle();
    QToolButton* button = Frame().DocumentMenuButton();
    ASSERT_TRUE(button->isVisible());
    auto* tabs = Frame().MdiArea()->findChild<QTabBar*>();
    EXPECT_LE(tabs->geometry().right(), button->geometry().left()) << "the button covers the tabs";
    QMenu* menu = button->menu();
    QMetaObject::invokeMethod(menu, "aboutToShow");
    const QList<QAction*> entries = menu->actions();
    ASSERT_EQ(entries.size(), 5);  // three documents, a line, the windows dialog
    EXPECT_TRUE(entries[2]->isChecked());
    EXPECT_TRUE(entries[3]->isSeparator());
    EXPECT_EQ(entries[4]->text(), QStringLiteral("窗口(&W)..."));
    EXPECT_EQ(entries[4]->data().toInt(), 131);
    entries[0]->trigger();
    Settle();
    EXPECT_EQ(Frame().ActiveChild(), Frame().ChildFrames()[0]);

    // The dialog: activate the third, then close the first two.
    auto activate = AnswerNextModal<CWindowsDlg>([](CWindowsDlg* dlg) {
        QListWidget* list = dlg->List();
        ASSERT_EQ(list->count(), 3);
        list->clearSelection();
        list->item(2)->setSelected(true);  // stacking order: the active one last
        dlg->ActivateButton()->click();
    });
    ASSERT_TRUE(Frame().ExecuteCommand(131));
    Settle();
    const CChildFrame* activated = Frame().ActiveChild();
    ASSERT_NE(activated, nullptr);

    auto close = AnswerNextModal<CWindowsDlg>([](CWindowsDlg* dlg) {
        QListWidget* list = dlg->List();
        list->clearSelection();
        list->item(0)->setSelected(true);
        list->item(1)->setSelected(true);
        dlg->CloseWindowsButton()->click();
        EXPECT_EQ(list->count(), 1);
        dlg->reject();
    });
    Frame().ExecuteCommand(131);
    Settle();
    EXPECT_EQ(Frame().ChildFrames().size(), 1);
    EXPECT_EQ(Frame().ActiveChild(), activated) << "the active window was listed last and kept";
}
