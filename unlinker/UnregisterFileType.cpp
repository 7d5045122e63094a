#include "unlinker/UnregisterFileType.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <algorithm>

#include "platform/AssociationNames.h"
#include "platform/XdgFolders.h"

namespace fs = std::filesystem;
using namespace association;

namespace {

// The MIME database rebuild is short; this only keeps a hung tool from hanging the dialog.
constexpr int kUpdateMimeTimeoutMs = 60000;

std::string_view Trimmed(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

QString QtPath(const fs::path& p) { return QFile::decodeName(p.c_str()); }

// Anything at the path, a dangling link included. A path that cannot be looked at counts as
// there: it may be, and the user is better told.
bool Present(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

// Removes the file or link at `p`. A folder in its place is not something the association put
// there, so it stays (and is reported by the caller's final check).
void RemoveFile(const fs::path& p) {
    std::error_code ec;
    const fs::file_type type = fs::symlink_status(p, ec).type();
    if (type == fs::file_type::not_found || type == fs::file_type::directory) return;
    fs::remove(p, ec);
}

// Rebuilds the MIME database of `mimeFolder` from its packages. The result is judged by the
// caller from what the database holds afterwards, not from the tool's exit status.
void UpdateMimeDatabase(const fs::path& mimeFolder) {
    QProcess tool;
    tool.setStandardOutputFile(QProcess::nullDevice());
    tool.setStandardErrorFile(QProcess::nullDevice());
    tool.start(QString::fromUtf8(kUpdateMimeDatabase.data(), qsizetype(kUpdateMimeDatabase.size())),
               {QtPath(mimeFolder)});
    if (tool.waitForStarted() && !tool.waitForFinished(kUpdateMimeTimeoutMs)) {
        tool.kill();
        tool.waitForFinished();
    }
}

// The text of a regular file (through links); false when there is none or it cannot be read.
bool ReadText(const fs::path& p, std::string& text) {
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return false;
    QFile file(QtPath(p));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    text.assign(bytes.constData(), size_t(bytes.size()));
    return true;
}

bool NamesOurIds(const fs::path& list) {
    std::string text;
    return ReadText(list, text) && RemoveDesktopIds(text, kDesktopIds) != text;
}

// Takes our ids out of one mimeapps.list. The new text replaces the old in one step (a crash
// or a full disk leaves the old file, never half of it); a link is followed and the file keeps
// its permissions.
void EditMimeAppsList(const fs::path& list) {
    std::string text;
    if (!ReadText(list, text)) return;
    const std::string edited = RemoveDesktopIds(text, kDesktopIds);
    if (edited == text) return;
    QSaveFile file(QtPath(list));
    if (!file.open(QIODevice::WriteOnly)) return;
    if (file.write(edited.data(), qint64(edited.size())) != qint64(edited.size())) {
        file.cancelWriting();
        return;
    }
    file.commit();
}

}  // namespace

AssociationFolders AssociationFolders::OfUser() {
    return {XdgDataHome(), XdgConfigHome()};
}

std::string RemoveDesktopIds(std::string_view text, std::span<const std::string_view> ids) {
    const auto isOurs = [&ids](std::string_view id) {
        return std::find(ids.begin(), ids.end(), Trimmed(id)) != ids.end();
    };
    std::string out;
    out.reserve(text.size());
    bool inSection = false;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t newline = text.find('\n', pos);
        const size_t next = newline == std::string_view::npos ? text.size() : newline + 1;
        const std::string_view line = text.substr(pos, next - pos);
        pos = next;

        // The line without its end ("\n", "\r\n" or nothing on a last line), kept to write back.
        std::string_view body = line;
        if (!body.empty() && body.back() == '\n') body.remove_suffix(1);
        if (!body.empty() && body.back() == '\r') body.remove_suffix(1);
        const std::string_view end = line.substr(body.size());

        const std::string_view trimmed = Trimmed(body);
        if (!trimmed.empty() && trimmed.front() == '[') inSection = true;
        const size_t eq = body.find('=');
        if (!inSection || trimmed.empty() || trimmed.front() == '#' || trimmed.front() == '[' ||
            eq == std::string_view::npos) {
            out += line;
            continue;
        }

        const std::string_view value = body.substr(eq + 1);
        std::vector<std::string_view> kept;
        bool removed = false;
        for (size_t from = 0; from <= value.size();) {
            size_t semicolon = value.find(';', from);
            if (semicolon == std::string_view::npos) semicolon = value.size();
            const std::string_view id = value.substr(from, semicolon - from);
            if (isOurs(id)) removed = true;
            else if (!Trimmed(id).empty()) kept.push_back(Trimmed(id));
            from = semicolon + 1;
        }
        if (!removed) {
            out += line;
            continue;
        }
        if (kept.empty()) continue;  // a line with no id left says nothing: it goes
        out += body.substr(0, eq + 1);
        for (size_t i = 0; i < kept.size(); ++i) {
            if (i > 0) out += ';';
            out += kept[i];
        }
        if (Trimmed(value).ends_with(';')) out += ';';
        out += end;
    }
    return out;
}

std::vector<fs::path> UnregisterFileType(const AssociationFolders& folders) {
    const fs::path package = folders.dataHome / kMimePackage;
    const fs::path typeEntry = folders.dataHome / kMimeTypeFile;
    const fs::path files[] = {folders.dataHome / kDesktopFile, folders.dataHome / kOtherDesktopFile,
                              folders.dataHome / kIconFile};
    const fs::path lists[] = {folders.configHome / kMimeAppsList, folders.dataHome / kLegacyMimeAppsList};

    // The package first: the rebuild after it is what makes the desktops forget the type. It
    // also runs when only the database still knows the type (a package removed by hand).
    const bool hadPackage = Present(package);
    RemoveFile(package);
    if ((hadPackage && !Present(package)) || Present(typeEntry))
        UpdateMimeDatabase(folders.dataHome / kMimeFolder);
    for (const fs::path& f : files) RemoveFile(f);
    for (const fs::path& list : lists) EditMimeAppsList(list);

    std::vector<fs::path> left;
    for (const fs::path& p : {package, typeEntry})
        if (Present(p)) left.push_back(p);
    for (const fs::path& f : files)
        if (Present(f)) left.push_back(f);
    for (const fs::path& list : lists)
        if (NamesOurIds(list)) left.push_back(list);
    return left;
}
