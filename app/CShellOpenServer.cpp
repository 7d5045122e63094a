#include "app/CShellOpenServer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <memory>

namespace {

constexpr int kLengthBytes = 4;
// A connection to a socket file that nobody listens at is refused at once; one that a program
// listens at is accepted by the system before that program runs any code.
constexpr int kProbeTimeoutMs = 1000;

// True when the other end of `socket` runs as this program's user.
bool PeerIsThisUser(const QLocalSocket& socket) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    const int fd = static_cast<int>(socket.socketDescriptor());
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           size == sizeof credentials && credentials.uid == ::geteuid();
}

// True when a program accepts connections at `socketPath`.
bool SomeoneListens(const QString& socketPath) {
    QLocalSocket probe;
    probe.connectToServer(socketPath);
    const bool up = probe.waitForConnected(kProbeTimeoutMs);
    probe.abort();
    return up;
}

int Remaining(const QDeadlineTimer& deadline) {
    return static_cast<int>(std::max<qint64>(0, deadline.remainingTime()));
}

// The path a message's path bytes name, or an empty text when they name none we could open:
// not absolute, a NUL inside, or bytes the file system's encoding does not give back as they came.
QString PathOfMessage(const QByteArray& bytes) {
    if (!bytes.startsWith('/') || bytes.contains('\0')) return {};
    const QString path = QFile::decodeName(bytes);
    return QFile::encodeName(path) == bytes ? path : QString();
}

}  // namespace

CShellOpenServer::CShellOpenServer(int messageTimeoutMs, QObject* parent)
    : QObject(parent), m_server(new QLocalServer(this)), m_messageTimeoutMs(messageTimeoutMs) {
    connect(m_server, &QLocalServer::newConnection, this, &CShellOpenServer::OnNewConnection);
}

CShellOpenServer::~CShellOpenServer() {
    m_server->close();
}

QString CShellOpenServer::SocketPath() {
    // Qt's runtime folder is $XDG_RUNTIME_DIR when that is a folder of this user with mode 0700,
    // else a private folder of the same kind that it makes below the temporary folder.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QString::fromLatin1(kSocketName));
}

bool CShellOpenServer::OfferDocument(const QString& socketPath, const QString& absolutePath, int timeoutMs) {
    if (socketPath.isEmpty()) return false;
    const QByteArray name = QFile::encodeName(absolutePath);
    if (name.size() > kMaxPathBytes || PathOfMessage(name).isEmpty()) return false;

    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(Remaining(deadline))) return false;
    if (!PeerIsThisUser(socket)) return false;  // never tell another user which document is opened

    QByteArray message(kLengthBytes, '\0');
    qToLittleEndian<quint32>(static_cast<quint32>(name.size()), message.data());
    message += name;
    if (socket.write(message) != message.size()) return false;
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(Remaining(deadline))) return false;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(Remaining(deadline))) return false;
    char answer = 0;
    return socket.getChar(&answer) && answer == kAccepted;
}

CShellOpenServer::ListenResult CShellOpenServer::Listen(const QString& socketPath) {
    if (socketPath.isEmpty()) return ListenResult::Failed;
    // Two programs starting at the same moment would both find a leftover socket, and the later
    // one would delete the earlier one's new socket; the lock makes the check and the listening
    // one step. Without the lock (it could not be had in time) the start still goes on.
    QLockFile lock(socketPath + QStringLiteral(".lock"));
    lock.tryLock(kTimeoutMs);
    if (SomeoneListens(socketPath)) return ListenResult::AnotherProgramListens;
    // Listening with access options puts the new socket in place by renaming over whatever has
    // the name, so the check above is what keeps a running program's socket.
    QLocalServer::removeServer(socketPath);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    return m_server->listen(socketPath) ? ListenResult::Listening : ListenResult::Failed;
}

bool CShellOpenServer::IsListening() const {
    return m_server->isListening();
}

void CShellOpenServer::OnNewConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsThisUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto message = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, message] { OnReadyRead(socket, *message); });
        // A sender that stops before its message is complete is not waited for any longer.
        QTimer::singleShot(m_messageTimeoutMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        if (socket->bytesAvailable() > 0) OnReadyRead(socket, *message);
    }
}

void CShellOpenServer::OnReadyRead(QLocalSocket* socket, QByteArray& message) {
    constexpr qint64 kLongestMessage = kLengthBytes + kMaxPathBytes;
    // One byte beyond the longest message is enough to refuse it; the rest is never read.
    message += socket->read(kLongestMessage + 1 - message.size());
    auto refuse = [this, socket] {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    };
    if (message.size() < kLengthBytes) return;
    const quint32 length = qFromLittleEndian<quint32>(message.constData());
    if (length == 0 || length > kMaxPathBytes) return refuse();
    if (message.size() < kLengthBytes + qint64(length)) return;
    if (message.size() > kLengthBytes + qint64(length) || socket->bytesAvailable() > 0) return refuse();
    const QString path = PathOfMessage(message.mid(kLengthBytes));
    if (path.isEmpty()) return refuse();

    socket->disconnect(this);
    const bool busy = Busy();
    const char answer = busy ? kBusy : kAccepted;
    // Opened only when the answer reached the sender: a sender that has given up goes on to open
    // the document itself.
    const bool answered = socket->write(&answer, 1) == 1 && socket->flush() &&
                          socket->state() == QLocalSocket::ConnectedState;
    socket->disconnectFromServer();
    socket->deleteLater();
    if (busy || !answered) return;
    m_serving = true;
    QMetaObject::invokeMethod(
        this,
        [this, path] {
            const QPointer<CShellOpenServer> self(this);
            Q_EMIT OpenRequested(path);
            if (self) m_serving = false;
        },
        Qt::QueuedConnection);
}

bool CShellOpenServer::Busy() const {
    return m_serving || QApplication::activeModalWidget() != nullptr;
}
