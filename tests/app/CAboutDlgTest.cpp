/*
 * Runs the about dialog offscreen against a loopback HTTP server. Each test points the version
 * address setting at a server page, or at a closed port, then shows a dialog, presses "查询" and
 * reads the status text once queryFinished has been emitted. The cases cover the labels and the
 * two ways to close, an unreachable address, the request's method and headers, how the answer page
 * becomes the status line, the deadline, cancelling by closing, a screenshot, and the about
 * command run inside the program's modal loop.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "AppTestSupport.h"
#include "FrameTestSupport.h"
#include "LoopbackHttpServer.h"
#include "WebTestSupport.h"
#include "app/CAboutDlg.h"
#include "app/CommandTable.h"
#include "tests/TempFolder.h"

namespace {

class AboutTest : public ::testing::Test {
protected:
    // Presses "查询" and waits for the query to end (the server answers in milliseconds; the
    // wait allows for a loaded machine).
    void Query(CAboutDlg& dlg) {
        // The spy is made before the click, so a signal emitted during the click itself is counted
        // and count() > 0 skips the wait.
        QSignalSpy finished(&dlg, &CAboutDlg::queryFinished);
        ClickButton(dlg, QStringLiteral("查询"));
        ASSERT_TRUE(finished.count() > 0 || finished.wait(15000));
    }

    ScopedSettingsFolder settings;
    LoopbackHttpServer server;
};

// Gives a marker text instead of dereferencing null when no label has that object name, so a
// missing label shows up as a failed comparison rather than a crash.
QString LabelText(QWidget& dlg, const char* name) {
    auto* label = dlg.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<no label>");
}

TEST_F(AboutTest, ShowsNameDateAndPictureAndClosesByButtonOrEscape) {
    CAboutDlg dlg;
    ASSERT_TRUE(ShowDialog(dlg));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("关于 Korvane"));
    EXPECT_EQ(LabelText(dlg, "ProgramName"), QStringLiteral("软件名称: Korvane V3.4"));
    EXPECT_EQ(LabelText(dlg, "ReleaseDate"), QStringLiteral("发布日期: 20260308"));
    EXPECT_EQ(dlg.StatusText(), QStringLiteral("点击查询软件最新版本-->"));
    auto* picture = dlg.findChild<QLabel*>(QStringLiteral("ProgramPicture"));
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->pixmap().isNull());
    EXPECT_NE(FindButton(dlg, QStringLiteral("查询")), nullptr);

    ClickButton(dlg, QStringLiteral("关闭"));
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    ASSERT_TRUE(ShowDialog(dlg));
    // Escape goes through QDialog's reject path, so the dialog hides without any button being
    // pressed.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(AboutTest, NoServerShowsNotConnected) {
    // Nothing listens at this address, so the connection fails and the status must end as "未联网成功".
    SetWebAddress(kVersionUrlName, ClosedLoopbackUrl(QStringLiteral("/version.htm")));
    CAboutDlg dlg;
    ASSERT_TRUE(ShowDialog(dlg));
    QSignalSpy finished(&dlg, &CAboutDlg::queryFinished);
    ClickButton(dlg, QStringLiteral("查询"));
    // The dialog does not wait for the answer: the button is off until the query has ended.
    if (finished.isEmpty()) {
        EXPECT_FALSE(FindButton(dlg, QStringLiteral("查询"))->isEnabled());
    }
    ASSERT_TRUE(finished.count() > 0 || finished.wait(15000));
    EXPECT_EQ(dlg.StatusText(), QStringLiteral("未联网成功"));
    EXPECT_TRUE(FindButton(dlg, QStringLiteral("查询"))->isEnabled());
}

TEST_F(AboutTest, AsksTheVersionAddressFromTheNetworkAsKorvane) {
    server.SetPage("/info/version.htm", {200, "text/html; charset=utf-8", "<p>边坡 <span>Korvane V3.5</span></p>\n"});
    SetWebAddress(kVersionUrlName, server.Url(QStringLiteral("/info/version.htm")));
    CAboutDlg dlg;
    ASSERT_TRUE(ShowDialog(dlg));
    Query(dlg);
    // One press of "查询" makes exactly one request to the configured path.
    ASSERT_EQ(server.requests.size(), 1);
    const HttpRequestSeen& seen = server.requests.front();
    EXPECT_EQ(seen.method, "GET");
    EXPECT_EQ(seen.path, "/info/version.htm");
    EXPECT_EQ(seen.headers.value("user-agent"), "Korvane");
    EXPECT_EQ(seen.headers.value("cache-control"), "no-cache");  // never answered from a cache
    EXPECT_EQ(dlg.StatusText(), QStringLiteral("最新版本：Korvane V3.5"));

    // Asked again, it asks the network again.
    Query(dlg);
    EXPECT_EQ(server.requests.size(), 2);
}

// What the status shows for each page the product-information address may answer with.
TEST_F(AboutTest, VersionLineOfTheAnswer) {
    const QByteArray filler(1500, 'x');
    // kMaxAnswerBytes dots come before the first line break, so the keyword line starts past the
    // read limit and the status must stay at its opening text.
    const QByteArray beyondLimit = QByteArray(CAboutDlg::kMaxAnswerBytes, '.') + "\n边坡<span>Korvane V9</span>\n";
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        QString expected;
    };
    const QString unchanged = QStringLiteral("点击查询软件最新版本-->");
    // The version is taken from the first line holding "边坡". It runs from that line's first K up
    // to the next "</span>". With no K it runs from the line's start, and an end marker missing
    // after the K leaves only the prefix. A 404 body is read like a 200 one.
    const Case cases[] = {
        {"product name, version, end marker", 200,
         "<html>\n<title>Korvane</title>\n<td>边坡稳定分析 <span>Korvane V3.5</span></td>\n</html>\n",
         QStringLiteral("最新版本：Korvane V3.5")},
        {"no line with the keyword", 200, "<span>Korvane V3.5</span>\n<p>slope</p>\n", unchanged},
        {"empty answer", 200, "", unchanged},
        {"no K: from the line's start through '<'", 200, "<td>边坡 <span>v3.5</span></td>\n",
         QStringLiteral("最新版本：<td>边坡 <span>v3.5<")},
        {"no end marker: nothing after the prefix", 200, "<td>边坡 Korvane V3.5</td>\n", QStringLiteral("最新版本：")},
        {"end marker before the K", 200, "边坡</span> Korvane\n", QStringLiteral("最新版本：")},
        {"markup inside the version stays text", 200, "<p>边坡<span>Korvane <b>V3.5</b></span></p>\n",
         QStringLiteral("最新版本：Korvane <b>V3.5</b>")},
        {"the first keyword line decides", 200,
         "边坡 one\n边坡 <span>Korvane V2</span>\n", QStringLiteral("最新版本：")},
        {"CRLF lines, version on the last line without a break", 200,
         "<p>intro</p>\r\n<p>边坡<span>Korvane V3.6</span></p>", QStringLiteral("最新版本：Korvane V3.6")},
        {"a line longer than 1023 characters is one line", 200,
         "边坡" + filler + "Korvane V3.7</span>\n", QStringLiteral("最新版本：Korvane V3.7")},
        {"keyword only after 1 MiB: not read", 200, beyondLimit, unchanged},
        {"error status with such a body", 404, "边坡<span>Korvane V3.8</span>\n",
         QStringLiteral("最新版本：Korvane V3.8")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The default page answers any path, so the "/version.htm" address below is served with
        // this case's body.
        server.SetDefaultPage({c.status, "text/html; charset=utf-8", c.body});
        SetWebAddress(kVersionUrlName, server.Url(QStringLiteral("/version.htm")));
        // Each case uses a new dialog, so the status starts from the unchanged text and only this
        // case's answer can change it.
        CAboutDlg dlg;
        ASSERT_TRUE(ShowDialog(dlg));
        Query(dlg);
        EXPECT_EQ(dlg.StatusText(), c.expected);
        auto* status = dlg.findChild<QLabel*>(QStringLiteral("QueryStatus"));
        ASSERT_NE(status, nullptr);
        // A plain-text label shows markup from the answer literally, as the "<b>V3.5</b>" case
        // expects.
        EXPECT_EQ(status->textFormat(), Qt::PlainText);
    }
}

TEST_F(AboutTest, ServerThatNeverAnswersEndsAtTheDeadline) {
    server.SetSilent(true);
    SetWebAddress(kVersionUrlName, server.Url());
    CAboutDlg dlg;
    // The silent server never answers, so only this 300 ms deadline ends the query; the test then
    // expects the failure text and the button enabled again.
    dlg.SetQueryTimeout(300);
    ASSERT_TRUE(ShowDialog(dlg));
    Query(dlg);
    EXPECT_EQ(dlg.StatusText(), QStringLiteral("未联网成功"));
    EXPECT_TRUE(FindButton(dlg, QStringLiteral("查询"))->isEnabled());
}

TEST_F(AboutTest, ClosingTheDialogCancelsTheQuery) {
    server.SetSilent(true);
    SetWebAddress(kVersionUrlName, server.Url());
    CAboutDlg dlg;  // the full deadline: only the cancel ends the connection soon
    ASSERT_TRUE(ShowDialog(dlg));
    ClickButton(dlg, QStringLiteral("查询"));
    ASSERT_TRUE(dlg.IsQuerying());
    // The test waits until the server has seen the request, so the Escape below hits an open
    // connection; disconnects still at 0 shows the dialog holds it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requests.empty(); }, 15000));
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.disconnects, 0);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(dlg.IsQuerying());
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.disconnects > 0; }, 5000));
    EXPECT_EQ(server.disconnects, 1);
    // A cancelled query leaves the opening text, not the failure text.
    EXPECT_EQ(dlg.StatusText(), QStringLiteral("点击查询软件最新版本-->"));
}

// The screenshot after a query that found the newest version.
TEST_F(AboutTest, ScreenshotAfterQuery) {
    server.SetDefaultPage({200, "text/html; charset=utf-8", "<td>边坡稳定分析软件 <span>Korvane V3.5</span></td>\n"});
    SetWebAddress(kVersionUrlName, server.Url());
    CAboutDlg dlg;
    ASSERT_TRUE(ShowDialog(dlg));
    Query(dlg);
    ASSERT_EQ(dlg.StatusText(), QStringLiteral("最新版本：Korvane V3.5"));
    EXPECT_TRUE(SaveScreenshot(dlg, QStringLiteral("KorvaneAbout.png")));
}

// The about command of the running program shows the box, and its query works inside the modal
// loop.
class AboutCommandTest : public FrameTest {};

TEST_F(AboutCommandTest, AboutCommandShowsTheBoxAndItsQuery) {
    LoopbackHttpServer server;
    server.SetDefaultPage({200, "text/html; charset=utf-8", "边坡<span>Korvane V4.0</span>\n"});
    Start();
    SetWebAddress(kVersionUrlName, server.Url());
    QString title, status;
    // The lambda runs once the command opens the dialog modally. It starts the query directly with
    // OnQuery and waits inside the modal loop, then accepts the dialog so OnCommand can return.
    auto answer = AnswerNextModal<CAboutDlg>([&](CAboutDlg* dlg) {
        title = dlg->windowTitle();
        QSignalSpy finished(dlg, &CAboutDlg::queryFinished);
        dlg->OnQuery();
        if (finished.isEmpty()) finished.wait(15000);
        status = dlg->StatusText();
        dlg->accept();
    });
    // Title and status are read only after the command returns, because the lambda fills them
    // while the dialog is open.
    app->OnCommand(ID_APP_ABOUT);
    EXPECT_EQ(title, QStringLiteral("关于 Korvane"));
    EXPECT_EQ(status, QStringLiteral("最新版本：Korvane V4.0"));
}

}  // namespace
