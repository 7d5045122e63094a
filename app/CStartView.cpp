#include "app/CStartView.h"

#include <QDesktopServices>
#include <QFile>
#include <QMdiSubWindow>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>

#include "app/AppMessages.h"
#include "app/CInfoView.h"
#include "app/CMainFrame.h"
#include "app/COutputWnd.h"
#include "app/WebAccess.h"

namespace {

// Decodes a page by the charset its server names, else by the one it declares itself; UTF-8
// when neither is known.
QString DecodePage(const QByteArray& body, const QByteArray& contentType) {
    const qsizetype at = contentType.toLower().indexOf("charset=");
    if (at >= 0) {
        QByteArray name = contentType.mid(at + 8);
        if (const qsizetype end = name.indexOf(';'); end >= 0) name.truncate(end);
        name = name.trimmed();
        if (name.startsWith('"') && name.endsWith('"') && name.size() >= 2) name = name.mid(1, name.size() - 2);
        QStringDecoder decoder(name.constData());
        if (decoder.isValid()) return decoder.decode(body);
    }
    QStringDecoder decoder = QStringDecoder::decoderForHtml(body);
    if (decoder.isValid()) return decoder.decode(body);
    return QString::fromUtf8(body);
}

}  // namespace

CStartView::CStartView(QWidget* parent, int timeoutMs)
    : QTextBrowser(parent), m_timeoutMs(timeoutMs > 0 ? timeoutMs : kWebTimeoutMs) {
    setObjectName(QStringLiteral("StartView"));
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &CStartView::OnAnchorClicked);
    m_network = CreateWebAccess(this);
    StartProbe();
}

CStartView::~CStartView() {
    CancelReply(m_probe, this);
    CancelReply(m_page, this);
}

void CStartView::StartProbe() {
    const WebAddresses addresses = ReadWebAddresses();
    m_startPageUrl = addresses.startPage;
    // A redirect is an answer too: the probe does not follow it.
    m_probe = GetFromNetwork(*m_network, addresses.probe, kProbeUserAgent, false, m_timeoutMs);
    connect(m_probe, &QNetworkReply::metaDataChanged, this, &CStartView::OnProbeProgress);
    connect(m_probe, &QNetworkReply::readyRead, this, &CStartView::OnProbeProgress);
    connect(m_probe, &QNetworkReply::finished, this, &CStartView::OnProbeFinished);
}

void CStartView::OnProbeProgress() {
    // The status line is all the probe needs; the home page itself is not read.
    if (!m_probe || !HasHttpAnswer(*m_probe)) return;
    CancelReply(m_probe, this);
    FetchStartPage();
}

void CStartView::OnProbeFinished() {
    if (!m_probe) return;
    const bool answered = HasHttpAnswer(*m_probe);
    CancelReply(m_probe, this);
    if (answered) FetchStartPage();
    else ShowBuiltInPage();
}

void CStartView::FetchStartPage() {
    m_pageBytes.clear();
    m_page = GetFromNetwork(*m_network, m_startPageUrl, kPageUserAgent, true, m_timeoutMs);
    connect(m_page, &QNetworkReply::readyRead, this, &CStartView::OnPageReadyRead);
    connect(m_page, &QNetworkReply::finished, this, &CStartView::OnPageFinished);
}

void CStartView::OnPageReadyRead() {
    if (!m_page) return;
    const QByteArray chunk = m_page->read(kMaxPageBytes + 1 - m_pageBytes.size());
    m_pageBytes += chunk;
    if (m_pageBytes.size() > kMaxPageBytes) {
        CancelReply(m_page, this);  // a page this large is not the start page
        m_pageBytes.clear();
        ShowBuiltInPage();
    }
}

void CStartView::OnPageFinished() {
    if (!m_page) return;
    while (m_page && m_page->bytesAvailable() > 0) OnPageReadyRead();
    if (!m_page) return;
    const int status = m_page->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = EndedWithWholeAnswer(*m_page) && status >= 200 && status < 300;
    const QUrl url = m_page->url();
    const QByteArray contentType = m_page->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    CancelReply(m_page, this);
    const QByteArray body = std::exchange(m_pageBytes, QByteArray());
    if (ok) ShowRemotePage(url, body, contentType);
    else ShowBuiltInPage();
}

void CStartView::ShowBuiltInPage() {
    QFile file(QString::fromLatin1(kBuiltInPage));
    const QByteArray page = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    m_pageUrl = QUrl();
    setHtml(QString::fromUtf8(page));
    m_shown = Page::BuiltIn;
    Q_EMIT pageShown();
}

void CStartView::ShowRemotePage(const QUrl& url, const QByteArray& body, const QByteArray& contentType) {
    m_pageUrl = url;
    setHtml(DecodePage(body, contentType));
    m_shown = Page::Remote;
    Q_EMIT pageShown();
}

QVariant CStartView::loadResource(int type, const QUrl& name) {
    // Only the program's own resources load. Anything a page names on the network or on this
    // machine stays unloaded; an empty value (not a null one) also keeps the document from
    // reading local files on its own.
    if (name.scheme() == QLatin1String("qrc")) return QTextBrowser::loadResource(type, name);
    return QVariant(QByteArray());
}

void CStartView::OnAnchorClicked(const QUrl& link) {
    const QUrl target = m_pageUrl.isEmpty() ? link : m_pageUrl.resolved(link);
    if (link.isRelative() && link.path().isEmpty() && link.hasFragment()) {
        scrollToAnchor(link.fragment());  // an anchor of the page itself
        return;
    }
    const QString scheme = target.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
        QDesktopServices::openUrl(target);
}

bool CStartView::event(QEvent* e) {
    // The tab's activation message is for views that fill the panes from a document.
    if (e->type() == WM_UPDATE_PANES) return true;
    if (e->type() == QEvent::ParentChange) FollowFrame();
    return QTextBrowser::event(e);
}

void CStartView::FollowFrame() {
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (frame == m_frame) return;
    if (m_frame) disconnect(m_frame, nullptr, this, nullptr);
    m_frame = frame;
    if (m_frame) connect(m_frame, &QMdiSubWindow::windowStateChanged, this, &CStartView::OnFrameStateChanged);
}

void CStartView::OnFrameStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState) {
    const bool was = oldState.testFlag(Qt::WindowActive);
    const bool is = newState.testFlag(Qt::WindowActive);
    if (was != is) OnActivateView(is);
}

void CStartView::OnActivateView(bool activate) {
    if (!activate) return;
    auto* mainFrame = qobject_cast<CMainFrame*>(window());
    if (!mainFrame) return;
    if (CInfoView* tree = mainFrame->InfoView()) tree->ClearInfo();
    // ShowMessages empties the list and the result tables and leaves only the message tab.
    if (COutputWnd* output = mainFrame->OutputWnd()) output->ShowMessages({QString::fromUtf8(kWelcomeLine)});
}
