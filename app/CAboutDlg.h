// "关于 Korvane": the program's name, version and release date, its picture, and a query of the
// maker's product-information page for the newest version.
//
// "查询" asks the VersionUrl address (app/WebAccess.h) with the User-Agent "Korvane". The dialog
// stays responsive while it waits; the button is disabled until the query ends, and closing the
// dialog ends it. Outcomes in the status label (plain text, so markup in an answer shows as it
// stands):
//   - no HTTP answer (no connection, refused, the deadline): "未联网成功";
//   - an answer: its body, at most kMaxAnswerBytes, is read as whole UTF-8 lines; at the first line
//     that contains "边坡" the label becomes "最新版本：" + VersionFromLine(line) and reading stops;
//     without such a line the label keeps its text.
#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "关于 Korvane";
    static constexpr const char* kProgramText = "软件名称: Korvane V3.4";
    static constexpr const char* kReleaseText = "发布日期: 20260308";
    static constexpr const char* kPromptText = "点击查询软件最新版本-->";
    static constexpr const char* kOfflineText = "未联网成功";
    static constexpr const char* kNewestPrefix = "最新版本：";
    static constexpr const char* kUserAgent = "Korvane";
    // The product-information page is a small page; an answer longer than this is not read further.
    static constexpr qint64 kMaxAnswerBytes = 1024 * 1024;

    explicit CAboutDlg(QWidget* parent = nullptr);
    ~CAboutDlg() override;

    // The version text of a line that contains "边坡": from the first "K" (the product name's
    // initial) up to, not including, the first "</span>". The length is taken from the two
    // positions as found (-1 when missing); then a negative start counts as 0 and a negative
    // length as 0. So without "K" the text runs from the line's start through the "<" of
    // "</span>", and without "</span>" it is empty.
    static QString VersionFromLine(const QString& line);

    QString StatusText() const;
    bool IsQuerying() const { return !m_reply.isNull(); }
    // Tests shorten the query's deadline.
    void SetQueryTimeout(int milliseconds) { m_timeoutMs = milliseconds; }

public Q_SLOTS:
    // "查询": starts the version query; nothing while one runs.
    void OnQuery();

Q_SIGNALS:
    // The query has ended, whatever its outcome.
    void queryFinished();

protected:
    void done(int result) override;

private:
    void OnReadyRead();
    void OnFinished();
    // Looks at one line (without its line break); true when it was the version line.
    bool TakeLine(const QByteArray& line);
    void EndQuery();

    QLabel* m_status = nullptr;
    QPushButton* m_query = nullptr;
    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_pending;  // the answer's bytes after its last complete line
    qint64 m_bytesRead = 0;
    int m_timeoutMs;
};
