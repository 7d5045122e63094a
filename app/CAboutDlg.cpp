/*
 * Shows the program's picture, name and release text and, on request, looks up the newest version
 * online. OnQuery starts one request, and OnReadyRead drains it in chunks up to kMaxAnswerBytes,
 * splitting the bytes into lines for TakeLine, which stops at the first line containing 边坡 and
 * shows the version cut from it. OnFinished shows the offline text when no HTTP answer came, and
 * otherwise drains the reply and tries the unterminated last line. EndQuery cancels the reply,
 * clears the buffer, re-enables the button and emits queryFinished; done and the destructor call
 * it as well, and the handlers check m_reply after it.
 */
#include "app/CAboutDlg.h"

#include <algorithm>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/CommandIcons.h"
#include "app/WebAccess.h"

namespace {

constexpr int kPictureSize = 64;

QLabel* PlainLabel(const char* text, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent), m_timeoutMs(kWebTimeoutMs) {
    setWindowTitle(QString::fromUtf8(kCaption));
    setObjectName(QStringLiteral("AboutDlg"));

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("ProgramPicture"));
    picture->setPixmap(ProgramIcon().pixmap(kPictureSize, kPictureSize));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    QLabel* program = PlainLabel(kProgramText, this);
    program->setObjectName(QStringLiteral("ProgramName"));
    QLabel* release = PlainLabel(kReleaseText, this);
    release->setObjectName(QStringLiteral("ReleaseDate"));
    m_status = PlainLabel(kPromptText, this);
    m_status->setObjectName(QStringLiteral("QueryStatus"));
    m_status->setMinimumWidth(220);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_query = new QPushButton(QStringLiteral("查询"), this);
    m_query->setObjectName(QStringLiteral("QueryButton"));
    m_query->setAutoDefault(false);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setDefault(true);

    auto* texts = new QGridLayout;
    texts->addWidget(program, 0, 0, 1, 2);
    texts->addWidget(release, 1, 0, 1, 2);
    texts->addWidget(m_status, 2, 0);
    texts->addWidget(m_query, 2, 1);
    texts->setColumnStretch(0, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addSpacing(12);
    top->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    m_network = CreateWebAccess(this);
    connect(m_query, &QPushButton::clicked, this, &CAboutDlg::OnQuery);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);  // Esc rejects: both close
}

CAboutDlg::~CAboutDlg() {
    EndQuery();
}

QString CAboutDlg::StatusText() const {
    return m_status->text();
}

// Takes the text from the first 'K' up to "</span>": for "v K2.1</span>" first is 2 and end is 6,
// giving "K2.1". With no "</span>", or with the 'K' after it, the count clamps to 0 and the result
// is empty.
QString CAboutDlg::VersionFromLine(const QString& line) {
    const qsizetype first = line.indexOf(QLatin1Char('K'));
    const qsizetype end = line.indexOf(QStringLiteral("</span>"));
    // The length comes from the positions as found, before the start is clamped.
    const qsizetype count = std::max<qsizetype>(end - first, 0);
    const qsizetype start = std::max<qsizetype>(first, 0);
    return line.mid(start, count);
}

void CAboutDlg::OnQuery() {
    // A click while a reply is running does nothing; the buffer and byte count are reset only for
    // a new request.
    if (m_reply) return;
    m_pending.clear();
    m_bytesRead = 0;
    m_query->setEnabled(false);
    m_reply = GetFromNetwork(*m_network, ReadWebAddresses().version, kUserAgent, true, m_timeoutMs);
    connect(m_reply, &QNetworkReply::readyRead, this, &CAboutDlg::OnReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &CAboutDlg::OnFinished);
}

void CAboutDlg::OnReadyRead() {
    while (m_reply) {
        // Reads no more than the room left under kMaxAnswerBytes and no more than 64 KiB at once;
        // with 10 bytes of room only 10 are read, and with none left the query ends.
        const qint64 room = kMaxAnswerBytes - m_bytesRead;
        if (room <= 0) {
            EndQuery();  // the lines within the limit were read; the rest is not
            return;
        }
        const QByteArray chunk = m_reply->read(std::min<qint64>(room, 64 * 1024));
        // An empty read means nothing more is buffered yet; the next readyRead resumes here.
        if (chunk.isEmpty()) return;
        m_bytesRead += chunk.size();
        m_pending += chunk;
        qsizetype from = 0;
        // Only complete lines are handed on: for pending "ab\ncd" the line "ab" is taken, from
        // becomes 3, and "cd" stays buffered for the next chunk.
        for (qsizetype nl = m_pending.indexOf('\n'); nl >= 0; nl = m_pending.indexOf('\n', from)) {
            const QByteArray line = m_pending.mid(from, nl - from);
            from = nl + 1;
            if (TakeLine(line)) {
                EndQuery();
                return;
            }
        }
        m_pending.remove(0, from);
    }
}

void CAboutDlg::OnFinished() {
    if (!m_reply) return;
    // Without an HTTP answer the status shows the offline text instead of a version.
    if (!HasHttpAnswer(*m_reply)) {
        m_status->setText(QString::fromUtf8(kOfflineText));
        EndQuery();
        return;
    }
    // The remaining bytes are read first; since OnReadyRead may already have ended the query,
    // m_reply is checked after it.
    OnReadyRead();
    if (!m_reply) return;
    // The last line has no line break; it counts only when the answer arrived whole and was not
    // cut at the size limit.
    if (EndedWithWholeAnswer(*m_reply) && m_bytesRead < kMaxAnswerBytes) TakeLine(m_pending);
    EndQuery();
}

// Drops one trailing carriage return so CRLF lines match, then decodes UTF-8 and accepts only a
// non-empty line containing 边坡. It returns true once the status shows the version, so the caller
// stops reading.
bool CAboutDlg::TakeLine(const QByteArray& bytes) {
    QByteArray trimmed = bytes;
    if (trimmed.endsWith('\r')) trimmed.chop(1);
    const QString line = QString::fromUtf8(trimmed);
    if (line.isEmpty() || !line.contains(QStringLiteral("边坡"))) return false;
    m_status->setText(QString::fromUtf8(kNewestPrefix) + VersionFromLine(line));
    return true;
}

// Does nothing when no reply is running, so done, the destructor and the read handlers may all
// call it.
void CAboutDlg::EndQuery() {
    if (!m_reply) return;
    CancelReply(m_reply, this);
    m_pending.clear();
    m_query->setEnabled(true);
    Q_EMIT queryFinished();
}

// Accept, reject and Esc all pass through here.
void CAboutDlg::done(int result) {
    EndQuery();  // closing the dialog cancels a query under way
    QDialog::done(result);
}
