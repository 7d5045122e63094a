// The start page's view: a text browser that shows the maker's start page when the maker's site
// answers, and the built-in product list ":/kvn.htm" (titled "软件一览表") otherwise.
//
// On construction it probes the ProbeUrl address (app/WebAccess.h) with the User-Agent
// "Testing": any HTTP answer, whatever its status, means the site is reachable, and the
// StartPageUrl address is then fetched and shown. No answer within the deadline, or a start page
// that fails (no whole answer, a status other than 2xx, more than kMaxPageBytes), shows the
// built-in page. Nothing blocks: the view stays empty until the decision is carried out, and
// destroying the view (closing its tab) cancels the requests under way.
//
// A remote page is outside input and is shown as HTML text only: nothing it names is loaded
// (images, style sheets, local files), nothing in it runs, and a click on a link opens http,
// https and mailto addresses in the user's browser (QDesktopServices) instead of navigating
// here; links to anchors of the page itself scroll to them.
//
// Each time its tab becomes the active one, the view empties the project tree and the output
// pane, leaving only the welcome line in the message list and only the message tab shown. It
// ignores WM_UPDATE_PANES, the refill that its tab posts on activation for views with a document.
#pragma once

#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

class QMdiSubWindow;
class QNetworkAccessManager;
class QNetworkReply;

class CStartView : public QTextBrowser {
    Q_OBJECT
public:
    static constexpr const char* kBuiltInPage = ":/kvn.htm";
    static constexpr const char* kProbeUserAgent = "Testing";
    // The start page is fetched as the program itself.
    static constexpr const char* kPageUserAgent = "Korvane";
    static constexpr qint64 kMaxPageBytes = 2 * 1024 * 1024;
    static constexpr const char* kWelcomeLine = ">>欢迎使用边坡计算软件Korvane，请点击“新建”开始使用";

    enum class Page { None, BuiltIn, Remote };

    // `timeoutMs` bounds the probe and the fetch of the start page, each.
    explicit CStartView(QWidget* parent = nullptr, int timeoutMs = -1);
    ~CStartView() override;

    // Which page the view shows; None while the probe or the fetch runs.
    Page ShownPage() const { return m_shown; }

    // Called when the view's tab becomes active (true) or stops being active (false): on
    // activation the panes of the main window are emptied and the welcome line written.
    void OnActivateView(bool activate);

Q_SIGNALS:
    // The decision has been carried out: a page is shown.
    void pageShown();

protected:
    QVariant loadResource(int type, const QUrl& name) override;
    bool event(QEvent* e) override;

private:
    void StartProbe();
    void OnProbeProgress();
    void OnProbeFinished();
    void FetchStartPage();
    void OnPageReadyRead();
    void OnPageFinished();
    void ShowBuiltInPage();
    void ShowRemotePage(const QUrl& url, const QByteArray& body, const QByteArray& contentType);
    void OnAnchorClicked(const QUrl& link);
    // Follows the activation of the tab the view has been placed in.
    void FollowFrame();
    void OnFrameStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState);

    int m_timeoutMs;
    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_probe;
    QPointer<QNetworkReply> m_page;
    QUrl m_startPageUrl;
    QByteArray m_pageBytes;
    Page m_shown = Page::None;
    QUrl m_pageUrl;
    QPointer<QMdiSubWindow> m_frame;
};
