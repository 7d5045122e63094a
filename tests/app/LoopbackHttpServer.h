// A small web server on the loopback interface for the tests of the program's web requests: it
// answers each request with the page set for its path (or the default page), records every
// request it gets, and can stay silent to play a server that never answers. Nothing leaves the
// machine.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

struct HttpPage {
    int status = 200;
    QByteArray contentType = "text/html; charset=utf-8";
    QByteArray body;
};

struct HttpRequestSeen {
    QByteArray method, path;
    QMap<QByteArray, QByteArray> headers;  // names in lower case
};

class LoopbackHttpServer : public QObject {
public:
    LoopbackHttpServer() {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++connections;
                socket->setParent(this);
                QObject::connect(socket, &QTcpSocket::disconnected, this, [this] { ++disconnects; });
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnData(socket); });
            }
        });
    }

    bool IsListening() const { return m_server.isListening(); }
    quint16 Port() const { return m_server.serverPort(); }
    QUrl Url(const QString& path = QStringLiteral("/")) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(Port()).arg(path));
    }

    void SetPage(const QByteArray& path, HttpPage page) { m_pages[path] = std::move(page); }
    void SetDefaultPage(HttpPage page) { m_default = std::move(page); }
    // Silent: connections are accepted and requests read, but never answered.
    void SetSilent(bool silent) { m_silent = silent; }

    int connections = 0;
    int disconnects = 0;  // connections the other side (or this server) ended
    QList<HttpRequestSeen> requests;

private:
    void OnData(QTcpSocket* socket) {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        HttpRequestSeen seen;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        seen.method = first.value(0);
        seen.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0) seen.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
        }
        buffer.clear();
        requests.append(seen);
        if (m_silent) return;
        const HttpPage& page = m_pages.contains(seen.path) ? m_pages[seen.path] : m_default;
        QByteArray answer = "HTTP/1.1 " + QByteArray::number(page.status) + " Status\r\n";
        answer += "Content-Type: " + page.contentType + "\r\n";
        answer += "Content-Length: " + QByteArray::number(page.body.size()) + "\r\n";
        answer += "Connection: close\r\n\r\n";
        answer += page.body;
        socket->write(answer);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QMap<QByteArray, HttpPage> m_pages;
    HttpPage m_default;
    QMap<QTcpSocket*, QByteArray> m_buffers;
    bool m_silent = false;
};

// An address on the loopback interface where nothing listens: a TCP socket is bound to a free
// port and kept bound, without listening, for the life of the test program. A connection there
// is refused at once, and no server (or outgoing connection) can take the port in the meantime.
inline QUrl ClosedLoopbackUrl(const QString& path = QStringLiteral("/")) {
    static const quint16 port = [] {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return quint16(0);  // port 0: the connection fails all the same
        return quint16(ntohs(address.sin_port));  // the descriptor stays open, holding the port
    }();
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path));
}
