#include "app/WebAccess.h"

#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <string>

#include "platform/SettingsStore.h"

namespace {

constexpr const char* kTimedOutProperty = "korvaneTimedOut";

// The proxy the user configured for this query; installed per manager, so nothing else in the
// process changes its proxy.
class UserProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        return systemProxyForQuery(query);
    }
};

QUrl ReadOrCreate(SettingsKey& key, const wchar_t* name, const char* fallback) {
    const SettingsValue stored = key.Query(name);
    if (stored.type == SettingsType::String) return QUrl(QString::fromStdWString(stored.text));
    const QString value = QString::fromUtf8(fallback);
    key.SetString(name, value.toStdWString());  // a store that cannot be written keeps the default in use
    return QUrl(value);
}

}  // namespace

WebAddresses ReadWebAddresses() {
    SettingsKey key;
    key.Create(kWebKeyPath);
    WebAddresses addresses;
    addresses.probe = ReadOrCreate(key, kProbeUrlName, kDefaultProbeUrl);
    addresses.startPage = ReadOrCreate(key, kStartPageUrlName, kDefaultStartPageUrl);
    addresses.version = ReadOrCreate(key, kVersionUrlName, kDefaultVersionUrl);
    return addresses;
}

QNetworkAccessManager* CreateWebAccess(QObject* parent) {
    auto* manager = new QNetworkAccessManager(parent);
    manager->setProxyFactory(new UserProxyFactory);  // the manager owns it
    return manager;
}

QNetworkReply* GetFromNetwork(QNetworkAccessManager& manager, const QUrl& url, const QByteArray& userAgent,
                              bool followRedirects, int timeoutMs) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         followRedirects ? QNetworkRequest::NoLessSafeRedirectPolicy
                                         : QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = manager.get(request);
    // The callers read as the answer arrives; this bounds what waits in memory between reads.
    reply->setReadBufferSize(256 * 1024);
    // The transfer timeout of the request only measures silence; this bounds the whole request.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply] {
        if (reply->isFinished()) return;
        reply->setProperty(kTimedOutProperty, true);
        reply->abort();
    });
    deadline->start(timeoutMs);
    return reply;
}

void CancelReply(QPointer<QNetworkReply>& reply, const QObject* receiver) {
    if (!reply) return;
    QNetworkReply* r = reply;
    reply = nullptr;
    r->disconnect(receiver);
    r->abort();
    r->deleteLater();
}

bool TimedOut(const QNetworkReply& reply) {
    return reply.property(kTimedOutProperty).toBool();
}

bool HasHttpAnswer(const QNetworkReply& reply) {
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

bool EndedWithWholeAnswer(const QNetworkReply& reply) {
    if (!reply.isFinished() || !HasHttpAnswer(reply) || TimedOut(reply)) return false;
    const QNetworkReply::NetworkError error = reply.error();
    // An error status of the server (4xx, 5xx) still comes with its whole body; failures of the
    // connection, the proxy or the protocol (and an abort) leave the body cut off.
    const bool contentError = error >= QNetworkReply::ContentAccessDenied && error < QNetworkReply::ProtocolUnknownError;
    const bool serverError = error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError;
    return error == QNetworkReply::NoError || contentError || serverError;
}
