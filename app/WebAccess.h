// The program's few web requests (the start page's probe and page, the about box's version
// query): where they go, and how they are made.
//
// The three addresses are string values of "Software\Veltrasoft\Korvane\Web": ProbeUrl (the
// maker's home page, only asked whether it answers), StartPageUrl (the page the start view shows)
// and VersionUrl (the product-information page the about box reads the newest version from).
// A value that is missing, or of another kind than a string, is written with its default. The
// defaults lie under the reserved domain "veltrasoft.example", which never resolves, so an
// unconfigured program shows its built-in start page.
//
// Every request is asynchronous on the UI thread (nothing waits for the network), goes through
// the user's proxy settings, is always answered by the network (no cache is read or written),
// and is ended by a deadline. Callers own the manager; destroying it, or aborting a reply, ends
// the request.
#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QObject;

inline constexpr const wchar_t* kWebKeyPath = L"Software\\Veltrasoft\\Korvane\\Web";
inline constexpr const wchar_t* kProbeUrlName = L"ProbeUrl";
inline constexpr const wchar_t* kStartPageUrlName = L"StartPageUrl";
inline constexpr const wchar_t* kVersionUrlName = L"VersionUrl";

inline constexpr const char* kDefaultProbeUrl = "https://www.veltrasoft.example/";
inline constexpr const char* kDefaultStartPageUrl = "https://www.veltrasoft.example/korvane/start.htm";
inline constexpr const char* kDefaultVersionUrl = "https://www.veltrasoft.example/korvane/version.htm";

// How long one request may take in all, from the request to the last byte.
inline constexpr int kWebTimeoutMs = 10000;

struct WebAddresses {
    QUrl probe;
    QUrl startPage;
    QUrl version;
};

// Reads the three addresses, writing the default of each one that is missing or not a string.
// When the store cannot be written the defaults are still returned.
WebAddresses ReadWebAddresses();

// A manager for the requests above: the user's proxy settings (the environment's http_proxy,
// https_proxy and no_proxy on this platform), no cache.
QNetworkAccessManager* CreateWebAccess(QObject* parent);

// Starts a GET of `url` with the User-Agent `userAgent`, forced to the network and kept out of
// any cache. Redirects are followed (never from https to http) when `followRedirects`; otherwise
// a redirect is itself the answer. After `timeoutMs` the reply is aborted and TimedOut() is true
// for it. The reply belongs to `manager`.
QNetworkReply* GetFromNetwork(QNetworkAccessManager& manager, const QUrl& url, const QByteArray& userAgent,
                              bool followRedirects, int timeoutMs = kWebTimeoutMs);

// Ends a request under way: `receiver` hears nothing more from the reply, which is aborted and
// released; `reply` is null afterwards. Nothing when it is null already.
void CancelReply(QPointer<QNetworkReply>& reply, const QObject* receiver);

// True when the deadline of GetFromNetwork ended the reply.
bool TimedOut(const QNetworkReply& reply);
// True when a web server answered (an HTTP status arrived), whatever the status.
bool HasHttpAnswer(const QNetworkReply& reply);
// True when the reply finished with a whole answer: an HTTP status and a body that was neither
// cut off by the deadline nor by a failure of the connection. The status may be an error status.
bool EndedWithWholeAnswer(const QNetworkReply& reply);
