#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QListWidget>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

#include "AppTestSupport.h"
#include "FrameTestSupport.h"
#include "LoopbackHttpServer.h"
#include "WebTestSupport.h"
#include "app/CInfoView.h"
#include "app/COutputWnd.h"
#include "app/CStartView.h"
#include "tests/TempFolder.h"

// Stands in for the user's browser: records the addresses it is asked to open.
class RecordingUrlHandler : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void Open(const QUrl& url) { opened.append(url); }
};

namespace {

// While it lives, http and https addresses go to `handler` instead of the user's browser.
class ScopedUrlHandler {
public:
    explicit ScopedUrlHandler(RecordingUrlHandler& handler) {
        for (const char* scheme : {"http", "https"}) QDesktopServices::setUrlHandler(scheme, &handler, "Open");
    }
    ~ScopedUrlHandler() {
        for (const char* scheme : {"http", "https"}) QDesktopServices::unsetUrlHandler(scheme);
    }
};

class StartViewTest : public ::testing::Test {
protected:
    // Waits for the view's decision (generous: the server answers in milliseconds).
    static bool WaitShown(CStartView& view) {
        QSignalSpy shown(&view, &CStartView::pageShown);
        return view.ShownPage() != CStartView::Page::None || shown.wait(15000);
    }

    // Clicks the first link whose text is `text`.
    static void ClickLink(CStartView& view, const QString& text) {
        const QTextCursor found = view.document()->find(text);
        ASSERT_FALSE(found.isNull()) << text.toStdString();
        QTextCursor inside(view.document());
        inside.setPosition(found.selectionStart() + 1);
        const QPoint at = view.cursorRect(inside).center();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        Settle();
    }

    ScopedSettingsFolder settings;
};

TEST_F(StartViewTest, NoAnswerShowsTheBuiltInPageWithoutWaiting) {
    SetAllWebAddresses(ClosedLoopbackUrl());
    CStartView view;
    view.resize(800, 600);
    view.show();
    // The constructor returns before any answer: the page comes later, from the event loop.
    EXPECT_EQ(view.ShownPage(), CStartView::Page::None);
    ASSERT_TRUE(WaitShown(view));
    EXPECT_EQ(view.ShownPage(), CStartView::Page::BuiltIn);
    EXPECT_EQ(view.documentTitle(), QStringLiteral("软件一览表"));
    const QString text = view.toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Korvane"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Harvil"))) << text.toStdString();

    // Its product cells link to the maker's pages, which open in the user's browser.
    RecordingUrlHandler browser;
    ScopedUrlHandler route(browser);
    ClickLink(view, QStringLiteral("Korvane CAD 插件 Harvil"));
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened.front(), QUrl(QStringLiteral("https://www.veltrasoft.example/korvane/harvil/")));
    EXPECT_EQ(view.documentTitle(), QStringLiteral("软件一览表")) << "the view itself stays on its page";
}

TEST_F(StartViewTest, ASilentServerLeavesTheWindowWorkingUntilTheDeadline) {
    LoopbackHttpServer server;
    server.SetSilent(true);
    SetAllWebAddresses(server.Url());
    int ticks = 0;
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&ticks] { ++ticks; });
    clock.start(10);
    CStartView view(nullptr, 1500);  // well past the few ticks looked at, even on a loaded machine
    // The probe has reached the server and the clock goes on ticking: the constructor did not
    // wait for an answer, and events are handled while the probe waits.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks > 5 && !server.requests.empty(); }, 1500))
        << ticks << " ticks, " << server.requests.size() << " requests";
    EXPECT_EQ(view.ShownPage(), CStartView::Page::None);
    ASSERT_TRUE(WaitShown(view));
    EXPECT_EQ(view.ShownPage(), CStartView::Page::BuiltIn);
    EXPECT_EQ(server.requests.size(), 1) << "only the probe; the start page is not asked";
}

TEST_F(StartViewTest, AnsweringServerShowsItsStartPageAsTextOnly) {
    LoopbackHttpServer server;
    LoopbackHttpServer elsewhere;  // any request here would come from something the page named
    TempFolder local;
    const QString picture = QString::fromStdString((local / "local.png").string());
    QImage(4, 4, QImage::Format_RGB32).save(picture);
    const QByteArray other = elsewhere.Url().toString().toUtf8();
    server.SetPage("/", {404, "text/html", "not here"});  // any HTTP answer counts
    server.SetPage("/start.htm",
                   {200, "text/html; charset=utf-8",
                    "<html><head><title>Korvane 起始页</title>"
                    "<link rel=\"stylesheet\" href=\"" + other + "style.css\"></head><body>"
                    "<script>document.title = 'ran'; window.location = '" + other + "script';</script>"
                    "<p>欢迎</p><img src=\"" + other + "image.png\" width=\"20\" height=\"20\">"
                    "<img src=\"" + QUrl::fromLocalFile(picture).toEncoded() + "\" width=\"20\" height=\"20\">"
                    "<p><a href=\"/news.htm?id=3\">新闻</a> <a href=\"file:///usr/bin/env\">本机</a></p>"
                    "</body></html>"});
    SetWebAddress(kProbeUrlName, server.Url());
    SetWebAddress(kStartPageUrlName, server.Url(QStringLiteral("/start.htm")));

    CStartView view;
    view.resize(800, 600);
    view.show();
    ASSERT_TRUE(WaitShown(view));
    ASSERT_EQ(view.ShownPage(), CStartView::Page::Remote);
    EXPECT_EQ(view.documentTitle(), QStringLiteral("Korvane 起始页"));
    EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("欢迎")));
    EXPECT_FALSE(view.toPlainText().contains(QStringLiteral("document.title"))) << "script text is not page text";

    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_EQ(server.requests[0].path, "/");
    EXPECT_EQ(server.requests[0].headers.value("user-agent"), "Testing");
    EXPECT_EQ(server.requests[0].headers.value("cache-control"), "no-cache");
    EXPECT_EQ(server.requests[1].path, "/start.htm");

    // The page is laid out and painted; nothing it names is fetched or read.
    view.grab();
    QTest::qWait(200);
    EXPECT_EQ(elsewhere.connections, 0) << "no image, style sheet or script address was asked";
    const QVariant localImage = view.document()->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(picture));
    EXPECT_FALSE(localImage.canConvert<QImage>() && !localImage.value<QImage>().isNull());
    EXPECT_TRUE(localImage.toByteArray().isEmpty()) << "a local file named by the page was read";

    // Links go to the user's browser, resolved against the page's address; other kinds of
    // address are not opened at all.
    RecordingUrlHandler browser;
    ScopedUrlHandler route(browser);
    ClickLink(view, QStringLiteral("新闻"));
    ClickLink(view, QStringLiteral("本机"));
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened.front(), server.Url(QStringLiteral("/news.htm?id=3")));
    EXPECT_EQ(view.documentTitle(), QStringLiteral("Korvane 起始页"));
    EXPECT_EQ(server.requests.size(), 2) << "the view did not navigate";
}

// A start page that fails, after a probe that was answered, leaves the built-in page.
TEST_F(StartViewTest, AFailingStartPageShowsTheBuiltInPage) {
    struct Case {
        const char* name;
        HttpPage page;
    };
    const Case cases[] = {
        {"server error", {500, "text/html", "<title>oops</title>"}},
        {"not found", {404, "text/html", "<title>missing</title>"}},
        {"larger than 2 MiB", {200, "text/html", "<title>big</title>" + QByteArray(CStartView::kMaxPageBytes, 'x')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server;
        server.SetPage("/", {200, "text/html", "home"});
        server.SetPage("/start.htm", c.page);
        SetWebAddress(kProbeUrlName, server.Url());
        SetWebAddress(kStartPageUrlName, server.Url(QStringLiteral("/start.htm")));
        CStartView view;
        ASSERT_TRUE(WaitShown(view));
        EXPECT_EQ(view.ShownPage(), CStartView::Page::BuiltIn);
        EXPECT_EQ(view.documentTitle(), QStringLiteral("软件一览表"));
        EXPECT_EQ(server.requests.size(), 2);
    }
    // The probe answered, but nothing listens at the start page's address.
    LoopbackHttpServer server;
    SetWebAddress(kProbeUrlName, server.Url());
    SetWebAddress(kStartPageUrlName, ClosedLoopbackUrl(QStringLiteral("/start.htm")));
    CStartView view;
    ASSERT_TRUE(WaitShown(view));
    EXPECT_EQ(view.ShownPage(), CStartView::Page::BuiltIn);
}

TEST_F(StartViewTest, APageInAnotherCharsetIsDecodedByItsHeader) {
    LoopbackHttpServer server;
    // "边坡" in GBK.
    server.SetPage("/start.htm", {200, "text/html; charset=GBK", "<title>\xB1\xDF\xC6\xC2</title><p>x</p>"});
    SetWebAddress(kProbeUrlName, server.Url());
    SetWebAddress(kStartPageUrlName, server.Url(QStringLiteral("/start.htm")));
    CStartView view;
    ASSERT_TRUE(WaitShown(view));
    ASSERT_EQ(view.ShownPage(), CStartView::Page::Remote);
    EXPECT_EQ(view.documentTitle(), QStringLiteral("边坡"));
}

TEST_F(StartViewTest, DestroyingTheViewCancelsItsRequest) {
    LoopbackHttpServer server;
    server.SetSilent(true);
    SetAllWebAddresses(server.Url());
    auto view = std::make_unique<CStartView>();  // the full deadline: only a cancel ends it soon
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requests.empty(); }, 15000));
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.disconnects, 0);
    view.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.disconnects > 0; }, 5000));
    EXPECT_EQ(server.disconnects, 1);
}

// The start page's tab in the running program: whenever it becomes active the panes show no
// document, only the welcome line.
class StartPageInWindowTest : public FrameTest {
protected:
    QStringList Messages() {
        QStringList lines;
        QListWidget* list = Frame().OutputWnd()->MessageList();
        for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
        return lines;
    }
    int TreeRows() { return Frame().InfoView()->Tree()->topLevelItemCount(); }
    std::vector<bool> VisibleTabs() {
        QTabWidget* tabs = Frame().OutputWnd()->Tabs();
        std::vector<bool> visible;
        for (int i = 0; i < tabs->count(); ++i) visible.push_back(tabs->isTabVisible(i));
        return visible;
    }
    CChildFrame* Tab(const QString& title) {
        for (CChildFrame* child : Frame().ChildFrames())
            if (child->GetDocument() && child->GetDocument()->GetTitle() == title) return child;
        ADD_FAILURE() << "no tab " << title.toStdString();
        return nullptr;
    }
};

TEST_F(StartPageInWindowTest, ActivatingTheStartPageEmptiesTheTreeAndLeavesTheWelcomeLine) {
    const QStringList welcome{QStringLiteral(">>欢迎使用边坡计算软件Korvane，请点击“新建”开始使用")};
    Start();
    EXPECT_EQ(Messages(), welcome) << "the start page is the first active tab";
    EXPECT_EQ(TreeRows(), 0);

    const QString path = SectionCopy();
    ASSERT_NE(app->OpenDocumentFile(path), nullptr);
    Settle();
    ASSERT_EQ(ActiveTitle(), QStringLiteral("two_soils.kvan"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return TreeRows() > 0; }, 5000));  // the section's refill
    // The output as a section in the query state leaves it: its lines, the result tables shown.
    COutputWnd* output = Frame().OutputWnd();
    output->MessageList()->addItems({QStringLiteral(">>计算结果"), QStringLiteral("--------")});
    output->Tabs()->setTabVisible(COutputWnd::kSliceTab, true);
    output->Tabs()->setTabVisible(COutputWnd::kAnchorTab, true);
    output->Tabs()->setCurrentIndex(COutputWnd::kSliceTab);

    CChildFrame* start = Tab(QStringLiteral("起始页"));
    ASSERT_NE(start, nullptr);
    Frame().ActivateChild(start);
    Settle();
    EXPECT_EQ(TreeRows(), 0);
    EXPECT_EQ(Messages(), welcome);
    EXPECT_EQ(VisibleTabs(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(output->Tabs()->currentIndex(), COutputWnd::kMessageTab);

    // The refill message its tab posts changes nothing on the start page.
    PostAppMessage(start->GetActiveView(), WM_UPDATE_PANES);
    Settle();
    EXPECT_EQ(TreeRows(), 0);
    EXPECT_EQ(Messages(), welcome);

    // Back and forth: the section fills the panes again, the start page empties them again.
    Frame().ActivateChild(Tab(QStringLiteral("two_soils.kvan")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return TreeRows() > 0; }, 5000));
    Frame().ActivateChild(start);
    Settle();
    EXPECT_EQ(TreeRows(), 0);
    EXPECT_EQ(Messages(), welcome);
}

}  // namespace

#include "CStartViewTest.moc"
