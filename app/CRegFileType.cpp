/*
 * Writes the per-user document-type association at start-up. RegisterFileType writes the MIME
 * package (and then runs the database tool), adds the default to mimeapps.list, and then writes
 * the desktop file and the icon. The helpers in the anonymous namespace read, parse and write
 * files whole. The static text builders produce the exact bytes that RegisterFileType writes and
 * compares.
 */
#include "app/CRegFileType.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>

#include "app/DesktopEntry.h"
#include "app/DocumentIcon.h"
#include "platform/AssociationNames.h"
#include "platform/AtomicFile.h"
#include "platform/XdgFolders.h"

namespace fs = std::filesystem;
using namespace association;

namespace {

// The MIME database rebuild is short; this only keeps a hung tool from hanging the start.
constexpr int kUpdateMimeTimeoutMs = 60000;

// Passes the length explicitly, so a view that does not end in a NUL still converts in full.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Only space, tab and CR count as blanks. The CR that ends a CRLF line after a split on '\n' is
// removed here.
std::string_view Trimmed(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as present
    // and is not rewritten.
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadWhole(const fs::path& p) {
    std::error_code ec;
    // A path that is not a regular file, or whose type cannot be read, gives nothing rather than
    // an empty string.
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes `bytes` to `target` whole or not at all, making its folder first. 0 or an errno.
int WriteWhole(const fs::path& target, std::string_view bytes) {
    std::error_code ec;
    // Errors here are ignored; a folder that could not be made shows up as a failed Open below.
    fs::create_directories(target.parent_path(), ec);
    AtomicFile file(target);
    // errno may still be 0 after a failure; EIO then takes its place, so a failed write never
    // returns 0.
    if (!file.Open() || !file.Write(bytes.data(), bytes.size()) || !file.Commit()) return errno ? errno : EIO;
    return 0;
}

void UpdateMimeDatabase(const fs::path& mimeFolder) {
    QProcess tool;
    // The tool's output is discarded and its exit status is not checked; only the run itself
    // matters.
    tool.setStandardOutputFile(QProcess::nullDevice());
    tool.setStandardErrorFile(QProcess::nullDevice());
    tool.start(Q(kUpdateMimeDatabase), {QFile::decodeName(mimeFolder.c_str())});
    // A tool that fails to start is not waited for. One that outlasts the timeout is killed and
    // then waited on, so no process is left behind.
    if (tool.waitForStarted() && !tool.waitForFinished(kUpdateMimeTimeoutMs)) {
        tool.kill();
        tool.waitForFinished();
    }
}

// The Exec value of the first group ([Desktop Entry]) of a desktop file's text; empty when none.
std::string_view ExecOf(std::string_view text) {
    bool inFirstGroup = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        // A last line without '\n' consumes the rest of the text, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.starts_with('[')) {
            if (inFirstGroup) break;
            // A header before [Desktop Entry] only switches groups. Once inside [Desktop Entry],
            // the next header stops the search: "[A]\nExec=x\n[Desktop
            // Entry]\nExec=y\n[B]\nExec=z" gives "y".
            inFirstGroup = line == "[Desktop Entry]";
            continue;
        }
        // The five characters of "Exec=" are cut off. A key with spaces before '=' is not matched.
        if (inFirstGroup && line.starts_with("Exec=")) return line.substr(5);
    }
    return {};
}

}  // namespace

QString CRegFileType::GetModulePath() { return QCoreApplication::applicationFilePath(); }

void CRegFileType::Register() {
    const QString program = GetModulePath();
    if (!program.isEmpty()) (void)RegisterFileType(program);
}

QByteArray CRegFileType::MimePackageText() {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                          "  <mime-type type=\"%1\">\n"
                          "    <comment>%2</comment>\n"
                          "    <glob pattern=\"%3\"/>\n"
                          "  </mime-type>\n"
                          "</mime-info>\n")
        .arg(Q(kMimeType), Q(kDescription), Q(kGlob))
        .toUtf8();
}

QByteArray CRegFileType::DesktopFileText(const QString& programPath) {
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=%1\n").arg(Q(kAppName));
    text += QStringLiteral("Comment=%1\n").arg(Q(kDescription));
    text += QStringLiteral("Exec=%1\n").arg(DesktopExecValue(programPath));
    text += QStringLiteral("MimeType=%1;\n").arg(Q(kMimeType));
    text += QStringLiteral("Icon=%1\n").arg(Q(kIconName));
    // Only for opening documents: it stays out of the desktop's menus.
    text += QStringLiteral("NoDisplay=true\n");
    return text.toUtf8();
}

std::string CRegFileType::WithDefaultApplication(const std::string& list) {
    const std::string line = std::string(kMimeType) + "=" + std::string(kDesktopId);
    // Set only at the first matching header, so the new line becomes the first entry of that
    // section even when the section appears twice.
    size_t insertAt = std::string::npos;  // just after our section's header line
    bool inDefaults = false;
    size_t pos = 0;
    while (pos < list.size()) {
        size_t end = list.find('\n', pos);
        const size_t next = end == std::string::npos ? list.size() : end + 1;
        const std::string_view raw = std::string_view(list).substr(pos, next - pos);
        // The newline is stripped before trimming, so a header ending in CR still compares equal.
        const std::string_view text = Trimmed(raw.substr(0, raw.ends_with('\n') ? raw.size() - 1 : raw.size()));
        if (text.starts_with('[')) {
            // Every header resets inDefaults, so only keys inside the defaults section are
            // checked.
            inDefaults = text == kDefaultsSection;
            if (inDefaults && insertAt == std::string::npos) insertAt = next;
        } else if (inDefaults && !text.starts_with('#')) {
            const size_t eq = text.find('=');
            // Comment lines are skipped. Spaces around the key are trimmed before the key is
            // compared with the type.
            if (eq != std::string_view::npos && Trimmed(text.substr(0, eq)) == kMimeType) return list;
        }
        pos = next;
    }
    // New lines follow the file's style: if any CRLF appears anywhere, the added lines end in
    // CRLF.
    const bool crlf = list.find("\r\n") != std::string::npos;
    const std::string nl = crlf ? "\r\n" : "\n";
    std::string out = list;
    if (insertAt != std::string::npos) {
        // A header on the file's last line without a newline.
        if (insertAt == out.size() && !out.ends_with('\n')) {
            out += nl;
            insertAt = out.size();
        }
        out.insert(insertAt, line + nl);
        return out;
    }
    // A file whose last line lacks a newline has that line ended before the new section is
    // appended.
    if (!out.empty() && !out.ends_with('\n')) out += nl;
    out += std::string(kDefaultsSection) + nl + line + nl;
    return out;
}

int CRegFileType::RegisterFileType(const QString& programPath) {
    const fs::path data = XdgDataHome();
    const fs::path config = XdgConfigHome();

    // The type and its default first, each only when missing.
    if (!Exists(data / kMimePackage)) {
        const QByteArray package = MimePackageText();
        if (WriteWhole(data / kMimePackage, std::string_view(package.constData(), size_t(package.size()))) == 0)
            UpdateMimeDatabase(data / kMimeFolder);
    }
    const fs::path mimeApps = config / kMimeAppsList;
    // A missing list counts as empty text, so the section and the entry are created. An existing
    // but unreadable list gives nullopt.
    const std::optional<std::string> list = Exists(mimeApps) ? ReadWhole(mimeApps) : std::string();
    if (list) {  // an unreadable list is never overwritten
        const std::string withDefault = WithDefaultApplication(*list);
        // The file is written only when the text changed, so an already present default costs no
        // write.
        if (withDefault != *list) (void)WriteWhole(mimeApps, withDefault);
    }

    // The program that opens them: left alone when it already starts this program.
    const QByteArray desktop = DesktopFileText(programPath);
    const std::optional<std::string> current = ReadWhole(data / kDesktopFile);
    // The Exec value is compared with the one this program would write now. A missing or
    // unreadable desktop file, or a program that moved, means the file is rewritten.
    const bool ours = current && ExecOf(*current) == DesktopExecValue(programPath).toStdString();
    if (!ours) {
        // A failed desktop write returns its error at once, before the icon is tried.
        if (int rc = WriteWhole(data / kDesktopFile, std::string_view(desktop.constData(), size_t(desktop.size()))))
            return rc;
    }
    if (!ours || !Exists(data / kIconFile)) {
        const QByteArray png = DocumentIconPng(kIconSize);
        // An empty rendered icon counts as an I/O failure and nothing is written.
        if (png.isEmpty()) return EIO;
        return WriteWhole(data / kIconFile, std::string_view(png.constData(), size_t(png.size())));
    }
    return 0;
}
