// Hand-off of a document between starts of the program. A start that is given a document first
// offers it to a Korvane of the same user that is already running (OfferDocument); that program
// opens it, or activates its tab, and comes to the front, and the new start ends. Every start that
// goes on listens (Listen), so the next double-clicked document finds it.
//
// The channel is the local socket SocketPath(): korvane.socket in the user's runtime folder
// ($XDG_RUNTIME_DIR, or Qt's private per-user folder when the variable is unset). The socket file
// is readable and writable by its owner only, and both ends also check the other end's user id,
// so neither a path nor an open request crosses from one user to another.
//
// One message per connection: the path's length in bytes, a 4-byte unsigned little-endian number
// from 1 to kMaxPathBytes, then the absolute path in the file system's encoding (no NUL). The
// receiver answers a message it takes with the single byte kAccepted and closes. Anything else
// (another length, bytes missing when the time is up, bytes beyond the message, a relative path,
// bytes that are no file name, another user) is closed without an answer and opens nothing.
//
// The receiver takes one document at a time, and none while the program waits on the user: a
// good message that comes while a document it took is still being opened, or while a modal box
// or dialog is open, is answered with the single byte kBusy and opens nothing; the sender then
// opens the document itself. A document opened inside a box's event loop could show a box of its
// own there, inside which the next message would be served: a stream of documents that fail to
// open would nest boxes until the stack ran out.
//
// UI thread only.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

class CShellOpenServer : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxPathBytes = 4096;
    static constexpr char kAccepted = 1;
    static constexpr char kBusy = 2;
    static constexpr const char* kSocketName = "korvane.socket";
    // How long a sender may take over its message, and a starting program over its offer
    // (connect, send, answer): a running program that is busy (a modal loop, a long repaint)
    // still answers well within it.
    static constexpr int kTimeoutMs = 5000;

    enum class ListenResult {
        Listening,            // this program now receives the offers
        AnotherProgramListens,  // a running program answers at the socket: it keeps them
        Failed,               // no runtime folder, or the socket could not be made
    };

    explicit CShellOpenServer(int messageTimeoutMs = kTimeoutMs, QObject* parent = nullptr);
    // Stops listening; the socket file goes with it.
    ~CShellOpenServer() override;

    // The socket's path; empty when the user has no private runtime folder.
    static QString SocketPath();

    // Offers `absolutePath` to the program listening at `socketPath` and waits for its answer.
    // True only when that program answered that it takes the document; false when nobody listens
    // there, the listener is another user or busy, the path is not absolute or longer than
    // kMaxPathBytes in the file system's encoding, or no answer came within `timeoutMs`. Blocks:
    // for the start, before any window exists.
    static bool OfferDocument(const QString& socketPath, const QString& absolutePath, int timeoutMs = kTimeoutMs);

    // Listens at `socketPath` unless a program answers there already. A socket file that nobody
    // answers at is what a program left behind when it ended abruptly: it is removed first.
    ListenResult Listen(const QString& socketPath);
    bool IsListening() const;

Q_SIGNALS:
    // A message was taken and answered: open the document at `absolutePath`. Queued after the
    // connection is done with, so the receiver may run modal loops; until the receivers return,
    // every other message is answered kBusy.
    void OpenRequested(const QString& absolutePath);

private:
    void OnNewConnection();
    // Reads what `socket` has sent into `message` and takes or refuses it once that decides.
    void OnReadyRead(QLocalSocket* socket, QByteArray& message);

    // True while a message is taken and its document not yet opened (or refused), or a modal
    // window waits on the user.
    bool Busy() const;

    QLocalServer* m_server;  // owned as a child
    int m_messageTimeoutMs;
    bool m_serving = false;  // a document taken is being opened
};
