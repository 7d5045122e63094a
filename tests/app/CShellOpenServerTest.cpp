// A document handed from a new start of the program to the one already running: the messages the
// receiver takes and refuses, who listens at the socket, and the built program started as a user
// starts it, several times over.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

#include "FrameTestSupport.h"
#include "app/CKorvaneView.h"
#include "app/CRecentFileList.h"
#include "app/CShellOpenServer.h"
#include "app/CommandTable.h"
#include "platform/SettingsStore.h"
#include "tests/HiddenMarkupTexts.h"
#include "xfio/xfio.h"

namespace {

// A message as the program writes one: little-endian length, then the bytes.
QByteArray Message(quint32 length, const QByteArray& bytes) {
    QByteArray message(4, '\0');
    qToLittleEndian(length, message.data());
    return message + bytes;
}
QByteArray Message(const QByteArray& path) {
    return Message(static_cast<quint32>(path.size()), path);
}

enum class Then { Wait, HangUp };

// Sends `bytes` to the listener at `socketPath` from this thread (the listener runs in its event
// loop meanwhile) and returns what came back before the listener closed, or "timeout" when it
// neither answered nor closed within `waitMs`. A sender that hangs up learns nothing: the call
// then returns once `listener` has taken the connection and is done with it (its connections'
// sockets are its children until it deletes them), or "listener busy" after `waitMs`.
QByteArray Exchange(const QString& socketPath, const QByteArray& bytes, Then then,
                    const CShellOpenServer* listener = nullptr, int waitMs = 3000) {
    QLocalServer* server = listener ? listener->findChild<QLocalServer*>() : nullptr;
    if (then == Then::HangUp && !server) return "no listener to watch";
    bool taken = false;
    QObject watch;
    if (server) QObject::connect(server, &QLocalServer::newConnection, &watch, [&taken] { taken = true; });
    QLocalSocket client;
    client.connectToServer(socketPath);
    if (!client.waitForConnected(1000)) return "not connected";
    client.write(bytes);
    client.flush();
    if (then == Then::HangUp) {
        client.disconnectFromServer();
        const bool done =
            QTest::qWaitFor([&] { return taken && server->findChildren<QLocalSocket*>().isEmpty(); }, waitMs);
        return done ? QByteArray() : QByteArray("listener busy");
    }
    QByteArray answer;
    const bool closed = QTest::qWaitFor(
        [&] {
            answer += client.readAll();
            return client.state() == QLocalSocket::UnconnectedState;
        },
        waitMs);
    answer += client.readAll();
    return closed ? answer : QByteArray("timeout");
}

// Leaves a socket file at `path` that nobody listens at, as a program killed while it listened
// leaves its socket.
bool MakeLeftoverSocket(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.size() >= static_cast<qsizetype>(sizeof address.sun_path)) return false;
    std::memcpy(address.sun_path, name.constData(), name.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::listen(fd, 1) == 0;
    if (fd >= 0) ::close(fd);
    return bound;
}

QString SocketIn(const TempFolder& folder) {
    return QString::fromStdString((folder / "korvane.socket").string());
}

}  // namespace

// One absolute path of 1 to 4096 bytes is taken and answered with the byte 1, and then asked to
// open; everything else is closed unanswered and opens nothing, and the listener goes on taking
// good messages after any of it.
TEST(CShellOpenServer, TakesOnePathAndRefusesEverythingElse) {
    TempFolder runtime("korvane-run");
    const QString socketPath = SocketIn(runtime);
    constexpr int kShortTimeoutMs = 300;  // the silent senders below are dropped after this
    CShellOpenServer server(kShortTimeoutMs);
    ASSERT_EQ(server.Listen(socketPath), CShellOpenServer::ListenResult::Listening);
    QSignalSpy requests(&server, &CShellOpenServer::OpenRequested);

    const QByteArray longest = "/" + QByteArray(4095, 'a');  // 4096 bytes
    struct Case {
        const char* name;
        QByteArray bytes;
        Then then;
        const char* opened;  // the path asked for, or null
    };
    const Case cases[] = {
        {"a path", Message("/data/slope.kvan"), Then::Wait, "/data/slope.kvan"},
        {"Chinese name with blanks", Message("/数据/边坡 1.kvan"), Then::Wait, "/数据/边坡 1.kvan"},
        {"4096 bytes", Message(longest), Then::Wait, longest.constData()},
        {"4097 bytes", Message(longest + "b"), Then::Wait, nullptr},
        {"length beyond 4096, nothing follows", Message(0xFFFFFFFFu, ""), Then::Wait, nullptr},
        {"length 0", Message(0, ""), Then::Wait, nullptr},
        {"relative path", Message("data/slope.kvan"), Then::Wait, nullptr},
        {"NUL inside", Message(QByteArray("/a\0b.kvan", 9)), Then::Wait, nullptr},
        {"bytes that are no UTF-8 name", Message("/a\xff.kvan"), Then::Wait, nullptr},
        {"a byte beyond the message", Message("/a.kvan") + "x", Then::Wait, nullptr},
        {"two messages", Message("/a.kvan") + Message("/b.kvan"), Then::Wait, nullptr},
        {"length cut short, sender silent", QByteArray("\x07\x00", 2), Then::Wait, nullptr},
        {"path cut short, sender silent", Message(10, "/abc"), Then::Wait, nullptr},
        {"nothing, sender silent", QByteArray(), Then::Wait, nullptr},
        {"path cut short, sender gone", Message(10, "/abc"), Then::HangUp, nullptr},
        // Nobody is left to learn that it was taken: the sender opens it itself when it can.
        {"whole message, sender gone at once", Message("/a.kvan"), Then::HangUp, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        requests.clear();
        const QByteArray answer = Exchange(socketPath, c.bytes, c.then, &server);
        Settle();
        if (c.opened) {
            EXPECT_EQ(answer, QByteArray(1, CShellOpenServer::kAccepted));
            ASSERT_EQ(requests.size(), 1);
            EXPECT_EQ(requests[0][0].toString(), QString::fromUtf8(c.opened));
        } else {
            EXPECT_TRUE(answer.isEmpty()) << answer.left(40).toStdString();
            EXPECT_EQ(requests.size(), 0);
        }
        // Still listening, and a good sender after any of it is served.
        requests.clear();
        EXPECT_EQ(Exchange(socketPath, Message("/after.kvan"), Then::Wait), QByteArray(1, CShellOpenServer::kAccepted));
        Settle();
        EXPECT_EQ(requests.size(), 1);
    }
}

// A program that finds another one answering at the socket leaves it alone; one that finds only
// a leftover socket takes its place; the socket is its user's alone and goes when the program does.
TEST(CShellOpenServer, ListensUnlessAnotherProgramAnswers) {
    TempFolder runtime("korvane-run");
    const QString socketPath = SocketIn(runtime);
    {
        CShellOpenServer first;
        ASSERT_EQ(first.Listen(socketPath), CShellOpenServer::ListenResult::Listening);
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        EXPECT_EQ(QFile::permissions(socketPath) & others, QFile::Permissions());

        CShellOpenServer second;
        EXPECT_EQ(second.Listen(socketPath), CShellOpenServer::ListenResult::AnotherProgramListens);
        EXPECT_FALSE(second.IsListening());
        QSignalSpy firstRequests(&first, &CShellOpenServer::OpenRequested);
        EXPECT_EQ(Exchange(socketPath, Message("/a.kvan"), Then::Wait), QByteArray(1, CShellOpenServer::kAccepted));
        Settle();
        EXPECT_EQ(firstRequests.size(), 1);
    }
    EXPECT_FALSE(QFile::exists(socketPath));

    ASSERT_TRUE(MakeLeftoverSocket(socketPath));
    ASSERT_TRUE(QFile::exists(socketPath));
    CShellOpenServer next;
    EXPECT_EQ(next.Listen(socketPath), CShellOpenServer::ListenResult::Listening);
    QSignalSpy requests(&next, &CShellOpenServer::OpenRequested);
    EXPECT_EQ(Exchange(socketPath, Message("/b.kvan"), Then::Wait), QByteArray(1, CShellOpenServer::kAccepted));
    Settle();
    EXPECT_EQ(requests.size(), 1);

    EXPECT_EQ(CShellOpenServer().Listen(QString()), CShellOpenServer::ListenResult::Failed);
}

namespace {

// The built program, offscreen, with the environment of this test program unless told otherwise;
// killed if it still runs when the object goes.
class KorvaneProcess {
public:
    KorvaneProcess(const QStringList& args, const QString& workingFolder,
                   const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
        QProcessEnvironment env = environment;
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(workingFolder);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(QStringLiteral(KORVANE_PROGRAM), args);
    }
    ~KorvaneProcess() { Kill(); }

    // Waits, running this program's events, until it ends; false when it still runs after `ms`.
    bool WaitForEnd(int ms = kStartMs) {
        return QTest::qWaitFor([this] { return m_process.state() == QProcess::NotRunning; }, ms);
    }
    bool EndedWithZero() const {
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    bool Running() const { return m_process.state() != QProcess::NotRunning; }
    // As a crash or the task manager ends it: nothing of its own runs, its socket file stays.
    void Kill() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    // A loaded machine starts the program slowly (every core runs tests).
    static constexpr int kStartMs = 30000;

private:
    QProcess m_process;
};

class ShellOpenTest : public FrameTest {};

}  // namespace

// The second start, from another working folder with a relative path, hands the document to the
// running program and ends with 0; the running program shows it as the active tab and comes out
// of the task bar. Handed over again while another tab is active, its tab comes back: no second
// copy.
TEST_F(ShellOpenTest, ASecondStartHandsItsDocumentOverAndEnds) {
    Start();
    // The default window, whatever the test screen holds: zoom to all must show the section at
    // the share the view asks of a stored view, which a much smaller view need not give.
    Frame().resize(1280, 800);
    ASSERT_TRUE(app->ReceivesHandedDocuments());
    const QString document = SectionCopy(QStringLiteral("边坡 one.kvan"));
    Frame().showMinimized();
    Settle();

    KorvaneProcess second({QStringLiteral("边坡 one.kvan")}, QString::fromStdString(documents.Path().string()));
    ASSERT_TRUE(second.WaitForEnd());
    EXPECT_TRUE(second.EndedWithZero());
    Settle();
    ASSERT_EQ(TabTexts().size(), 2);
    ASSERT_TRUE(Frame().ActiveChild());
    EXPECT_EQ(Frame().ActiveChild()->GetDocument()->GetPathName(), document);
    EXPECT_FALSE(Frame().isMinimized());
    EXPECT_TRUE(SaveScreenshot(Frame(), QStringLiteral("ShellOpenHandedDocument.png")));
    // Its stored view (one metre a pixel from the origin: small, in the lower left) gave way to
    // zoom to all.
    auto* view = qobject_cast<CKorvaneView*>(Frame().ActiveChild()->GetActiveView());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->StoredViewChecked(); }, 5000));
    const CMySlide& handed = view->GetDocument()->m_slide;
    EXPECT_NE(handed.m_convert.blc, 1.0);
    EXPECT_TRUE(CKorvaneView::ShowsSection(handed.m_convert, handed.m_ground.OutlinePoints));

    Frame().ActivateChild(Frame().ChildFrames().front());  // the start page
    Settle();
    const QString roundabout = QStringLiteral("../") + QFileInfo(documents.Path().c_str()).fileName() +
                               QStringLiteral("/./边坡 one.kvan");
    KorvaneProcess third({roundabout}, QString::fromStdString(documents.Path().string()));
    ASSERT_TRUE(third.WaitForEnd());
    EXPECT_TRUE(third.EndedWithZero());
    Settle();
    EXPECT_EQ(TabTexts().size(), 2);
    EXPECT_EQ(Frame().ActiveChild()->GetDocument()->GetPathName(), document);
}

// A document whose data.xml hides a million open tags behind a document type
// (tests/HiddenMarkupTexts.h), handed to the running program by a second start: the parser ran
// off the stack and took the program down with every document open in it. Now the program shows
// its box naming the path and the reader's reason and runs on: the document open before stays,
// and the next document handed over opens. The running program is a child under 3 GiB of address space and 90 seconds, so that a
// crash fails this test alone.
TEST_F(ShellOpenTest, AHandedDocumentHidingANestBehindADocumentTypeIsRefused) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string deepData = hidden_markup::DeepBehindDocType("<Korvane fileVer=\"33\">");
    const QString deep = QString::fromStdString((documents / "深 deep.kvan").string());
    const auto handOverTheDocument = [&] {
        // The fixture's folders: the child ends by _exit, never leaving the fixture.
        const RemovedAtEnd removedSettings{settings.Path()}, removedDesktop{desktop.Path()},
            removedDocuments{documents.Path()};
        ASSERT_TRUE(xfio::SaveFileEntries(deep.toStdString(), {xfio::SaveEntry::Text("data.xml", deepData)}).ok);
        const QString open = SectionCopy(QStringLiteral("open before.kvan"));
        Start({open});
        ASSERT_TRUE(app->ReceivesHandedDocuments());
        ASSERT_EQ(TabTexts().size(), 2);
        // The user closes each box as it comes.
        QStringList texts;
        auto user = AnswerEveryBox([&texts](QMessageBox* box) {
            texts << box->text();
            box->done(QMessageBox::Ok);
        });

        const QString folder = QString::fromStdString(documents.Path().string());
        KorvaneProcess second({deep}, folder);
        ASSERT_TRUE(second.WaitForEnd());
        EXPECT_TRUE(second.EndedWithZero());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !texts.isEmpty(); }, 30000));
        Settle();
        // The reader's reason follows (the runner's test and the refusal table check its words).
        const QString head = QStringLiteral("打开文档失败。\n") + deep + QLatin1Char('\n');
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(texts[0].startsWith(head) && texts[0].size() > head.size()) << texts[0].toStdString();
        EXPECT_EQ(TabTexts().size(), 2);  // the start page and the document open before

        const QString document = SectionCopy(QStringLiteral("after the refusal.kvan"));
        KorvaneProcess third({document}, folder);
        ASSERT_TRUE(third.WaitForEnd());
        EXPECT_TRUE(third.EndedWithZero());
        ASSERT_TRUE(QTest::qWaitFor([&] { return TabTexts().size() == 3; }, 10000));
        ASSERT_TRUE(Frame().ActiveChild());
        EXPECT_EQ(Frame().ActiveChild()->GetDocument()->GetPathName(), document);
        EXPECT_EQ(texts.size(), 1);
    };
    EXPECT_EXIT(RunBounded(3ull << 30, 90, handOverTheDocument), ::testing::ExitedWithCode(0), "");
}

namespace {

// Sends `message` to the listener at `socketPath` with plain system calls, so from any thread,
// and returns the byte it answered, or -1 when it closed without an answer or none came in 10 s.
// The 10 s also bound the connect: a listener that takes no connections fills its backlog, and a
// connect then waits for room.
int SendFromThread(const QString& socketPath, const QByteArray& message) {
    const QByteArray name = QFile::encodeName(socketPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.size() >= static_cast<qsizetype>(sizeof address.sun_path)) return -1;
    std::memcpy(address.sun_path, name.constData(), name.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int answer = -1;
    const timeval wait{10, 0};
    char byte = 0;
    if (::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait) == 0 &&
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) == 0 &&
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, message.constData(), static_cast<size_t>(message.size()), MSG_NOSIGNAL) == message.size() &&
        ::recv(fd, &byte, 1, 0) == 1)
        answer = static_cast<unsigned char>(byte);
    ::close(fd);
    return answer;
}

}  // namespace

// Hundreds of documents that cannot be opened, handed over one after the other faster than
// anyone answers their boxes. The program takes one at a time and answers the others busy, so
// never more than one box stands (none opened inside another's event loop: nested without end,
// they ran the stack out); every sender has its answer. Afterwards the program is at work: a good
// document handed over opens in its tab, and the window's commands work.
TEST_F(ShellOpenTest, AFloodOfFailingHandOffsNeverNestsBoxes) {
    Start();
    ASSERT_TRUE(app->ReceivesHandedDocuments());
    const QString socketPath = CShellOpenServer::SocketPath();
    constexpr int kHandOffs = 300;

    // The user, slow to answer: every 50 ms the window in front is closed. The most boxes ever
    // seen at once are counted. Every box stands until a tick closes it, so a box opened inside
    // another is always seen beside it. The user stays at work to the end: a box that came with
    // nobody left to close it would hold the test in its event loop.
    int mostBoxes = 0;
    QStringList texts;         // the boxes closed
    QStringList otherWindows;  // modal windows that were no message box
    QTimer user;
    user.setInterval(50);
    QObject::connect(&user, &QTimer::timeout, [&] {
        int boxes = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(w) && w->isVisible()) ++boxes;
        mostBoxes = std::max(mostBoxes, boxes);
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            texts << box->text();
            box->done(QMessageBox::Ok);
            return;
        }
        otherWindows << QString::fromStdString(modal_answer::Describe(modal));
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        else modal->close();
    });
    user.start();

    // The senders, one after the other. One left without an answer fails the test: the sender
    // stops there rather than let each further one wait out its 10 s.
    std::atomic<int> accepted{0}, busy{0}, firstUnanswered{-1};
    std::atomic<bool> sent{false}, stop{false};
    std::thread sender([&] {
        for (int i = 0; i < kHandOffs && !stop; ++i) {
            const QString missing = QString::fromStdString((documents / "gone").string()) +
                                    QStringLiteral("/missing-%1.kvan").arg(i);
            const int answer = SendFromThread(socketPath, Message(QFile::encodeName(missing)));
            if (answer == CShellOpenServer::kAccepted) {
                ++accepted;
            } else if (answer == CShellOpenServer::kBusy) {
                ++busy;
            } else {
                firstUnanswered = i;
                break;
            }
        }
        sent = true;
    });
    // A loaded two-core machine sends them all in well under 10 s.
    const bool done = QTest::qWaitFor([&] { return sent.load(); }, 20000);
    stop = true;
    sender.join();
    ASSERT_TRUE(done) << "the senders were not done in 20 s: " << accepted << " taken, " << busy << " busy";
    ASSERT_EQ(firstUnanswered.load(), -1) << "hand-off " << firstUnanswered << " had no answer";
    EXPECT_EQ(accepted.load() + busy.load(), kHandOffs);
    EXPECT_GE(accepted.load(), 1);

    // A document taken is opened after its sender has the answer, so the last one's box may come
    // after the senders are done. The flood is over once each document taken has shown its box
    // and the user has closed it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return texts.size() >= accepted.load() && QApplication::activeModalWidget() == nullptr; }, 10000))
        << accepted << " documents taken, " << texts.size() << " boxes closed";
    Settle();
    EXPECT_EQ(mostBoxes, 1);
    EXPECT_EQ(otherWindows, QStringList());
    // Each document taken showed its one failure box, naming it.
    EXPECT_EQ(texts.size(), accepted.load());
    for (const QString& text : texts) EXPECT_TRUE(text.contains(QStringLiteral("missing-"))) << text.toStdString();
    EXPECT_EQ(TabTexts().size(), 1);  // the start page only

    const QString document = SectionCopy(QStringLiteral("after the flood.kvan"));
    EXPECT_EQ(Exchange(socketPath, Message(QFile::encodeName(document)), Then::Wait),
              QByteArray(1, CShellOpenServer::kAccepted));
    Settle();
    ASSERT_EQ(TabTexts().size(), 2);
    ASSERT_TRUE(Frame().ActiveChild());
    EXPECT_EQ(Frame().ActiveChild()->GetDocument()->GetPathName(), document);
    app->OnCommand(ID_FILE_NEW);
    Settle();
    EXPECT_EQ(TabTexts().size(), 3);
    Frame().ActivateChild(Frame().ChildFrames()[1]);
    Settle();
    EXPECT_TRUE(SaveScreenshot(Frame(), QStringLiteral("ShellOpenAfterFlood.png")));
    EXPECT_EQ(texts.size(), accepted.load());  // nothing after the flood asked the user
}

// A document handed over while a modal dialog waits on the user is answered busy and opens
// nothing (the sender opens it itself); once the dialog is closed, the same document is taken.
TEST_F(ShellOpenTest, AHandOffWhileADialogIsOpenIsAnsweredBusy) {
    Start();
    ASSERT_TRUE(app->ReceivesHandedDocuments());
    const QString socketPath = CShellOpenServer::SocketPath();
    const QString document = SectionCopy(QStringLiteral("边坡 two.kvan"));

    std::atomic<int> answer{-1};
    std::atomic<bool> sent{false};
    QDialog dialog(&Frame());
    QTimer::singleShot(0, &dialog, [&] {
        std::thread sender([&] {
            answer = SendFromThread(socketPath, Message(QFile::encodeName(document)));
            sent = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return sent.load(); }, 15000));
        sender.join();
        dialog.reject();
    });
    dialog.exec();
    Settle();
    EXPECT_EQ(answer.load(), CShellOpenServer::kBusy);
    EXPECT_EQ(TabTexts().size(), 1);

    EXPECT_EQ(Exchange(socketPath, Message(QFile::encodeName(document)), Then::Wait),
              QByteArray(1, CShellOpenServer::kAccepted));
    Settle();
    ASSERT_EQ(TabTexts().size(), 2);
    EXPECT_EQ(Frame().ActiveChild()->GetDocument()->GetPathName(), document);
}

// Only built programs: the first, started without a document, takes the second's document (which
// ends with 0). Killed, it leaves its socket behind; the next start with a document opens it
// itself, keeps running and takes over the socket, so the start after it hands over to it.
TEST(ShellOpenProcesses, AStartAfterAKilledProgramOpensItsDocumentAndListens) {
    TempFolder home("korvane-home");
    TempFolder runtime("korvane-run");  // mode 0700, as a runtime folder must be
    const std::filesystem::path config = home / "config";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), QString::fromStdString(home.Path().string()));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(config.string()));
    env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString((home / "data").string()));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.Path().string()));
    const QString socketPath = SocketIn(runtime);
    const QString folder = QString::fromStdString(home.Path().string());
    for (const char* name : {"a.kvan", "b.kvan", "c.kvan"})
        std::filesystem::copy_file(std::filesystem::path(KORVANE_TEST_SECTIONS_DIR) / "two_soils.kvan", home / name);
    auto absolute = [&](const char* name) { return QString::fromStdString((home / name).string()); };

    // The programs' newest recent document: every open, and every activation of an open tab,
    // puts the document there at once.
    SettingsStore settings(config / "Veltrasoft");
    auto newest = [&] { return QString::fromStdWString(settings.Query(CRecentFileList::kKeyPath, L"File1").text); };
    auto listening = [&] {
        QLocalSocket probe;
        probe.connectToServer(socketPath);
        return probe.waitForConnected(200);
    };

    KorvaneProcess first({}, folder, env);
    ASSERT_TRUE(QTest::qWaitFor(listening, KorvaneProcess::kStartMs));
    {
        KorvaneProcess second({QStringLiteral("a.kvan")}, folder, env);
        ASSERT_TRUE(second.WaitForEnd());
        EXPECT_TRUE(second.EndedWithZero());
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return newest() == absolute("a.kvan"); }, 10000)) << newest().toStdString();
    EXPECT_TRUE(first.Running());

    first.Kill();
    ASSERT_TRUE(QFile::exists(socketPath));  // left behind
    ASSERT_FALSE(listening());

    KorvaneProcess third({QStringLiteral("b.kvan")}, folder, env);
    EXPECT_TRUE(QTest::qWaitFor([&] { return newest() == absolute("b.kvan"); }, KorvaneProcess::kStartMs))
        << newest().toStdString();
    ASSERT_TRUE(QTest::qWaitFor(listening, KorvaneProcess::kStartMs));
    EXPECT_TRUE(third.Running());
    {
        KorvaneProcess fourth({QStringLiteral("c.kvan")}, folder, env);
        ASSERT_TRUE(fourth.WaitForEnd());
        EXPECT_TRUE(fourth.EndedWithZero());
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return newest() == absolute("c.kvan"); }, 10000)) << newest().toStdString();
    EXPECT_TRUE(third.Running());
}
