/*
 * Implements the Clipboard interface on Qt's system clipboard, always in QClipboard::Clipboard
 * mode. Every read goes through Current(), which gives null when Qt has no clipboard, so reads
 * then yield nothing or nullopt. Both text reads require a real text/plain format and cut the text
 * at its first NUL. SetContent builds a fresh QMimeData holding every byte format plus the
 * optional text, then hands it to Qt in place of the previous content.
 */
#include "platform/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>

namespace {

// QClipboard::Clipboard selects the ordinary clipboard, as opposed to the mouse selection.
const QMimeData* Current() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
}

// Qt reports a list of URLs as text too; only a real plain text counts as the clipboard's text.
bool HasPlainText(const QMimeData* data) {
    if (!data) return false;
    for (const QString& f : data->formats())
        if (f == u"text/plain" || f.startsWith(u"text/plain;")) return true;
    return false;
}

std::string UpToNul(const QByteArray& bytes) {
    // Bytes after the first NUL are dropped: "ab\0cd" gives "ab"; with no NUL the whole array is
    // kept.
    const qsizetype nul = bytes.indexOf('\0');
    return nul < 0 ? bytes.toStdString() : std::string(bytes.constData(), static_cast<std::size_t>(nul));
}

}  // namespace

std::vector<std::string> QtClipboard::Formats() const {
    std::vector<std::string> names;
    if (const QMimeData* data = Current())
        for (const QString& f : data->formats()) names.push_back(f.toStdString());
    return names;
}

std::optional<std::vector<std::uint8_t>> QtClipboard::Data(const std::string& mimeType) const {
    const QMimeData* data = Current();
    const QString type = QString::fromStdString(mimeType);
    // A missing format gives nullopt, while a present but empty format gives an empty vector.
    if (!data || !data->hasFormat(type)) return std::nullopt;
    const QByteArray bytes = data->data(type);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::optional<std::wstring> QtClipboard::UnicodeText() const {
    const QMimeData* data = Current();
    if (!HasPlainText(data)) return std::nullopt;
    QString text = data->text();
    // Cut at the first NUL in the same way as Text8.
    if (const qsizetype nul = text.indexOf(QChar(u'\0')); nul >= 0) text.truncate(nul);
    return text.toStdWString();
}

std::optional<std::string> QtClipboard::Text8() const {
    const QMimeData* data = Current();
    if (!HasPlainText(data)) return std::nullopt;
    // The stored text/plain bytes are used as they are; with only a parameterised text type
    // present, Qt's decoded text is re-encoded as UTF-8.
    if (data->hasFormat(QStringLiteral("text/plain"))) return UpToNul(data->data(QStringLiteral("text/plain")));
    return UpToNul(data->text().toUtf8());
}

bool QtClipboard::SetContent(const ClipboardContent& content) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    auto* data = new QMimeData;  // the clipboard takes ownership
    for (const auto& [name, bytes] : content.formats)
        data->setData(QString::fromStdString(name),
                      QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    // setText writes text/plain, so text given here overrides a text/plain entry from formats.
    if (content.text) data->setText(QString::fromStdWString(*content.text));
    // setMimeData replaces the whole previous clipboard content with this one object.
    clipboard->setMimeData(data, QClipboard::Clipboard);
    return true;
}

void QtClipboard::Clear() {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->clear(QClipboard::Clipboard);
}
