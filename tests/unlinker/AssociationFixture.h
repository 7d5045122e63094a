// The user's folders as Unlinker meets them, made in a private temporary folder: the data and
// config folders the XDG variables point at, what the main program writes into them, other
// programs' files, a picture of every file to compare before and after, and what `gio` (the
// desktops' own reader of these files) makes of them.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QString>

#include <filesystem>
#include <map>
#include <string>

#include "app/CRegFileType.h"
#include "platform/AssociationNames.h"
#include "tests/FileTestSupport.h"
#include "tests/ScopedEnv.h"

namespace fs = std::filesystem;

// A private root with "data" and "config" below it, which XDG_DATA_HOME and XDG_CONFIG_HOME
// name while the object lives. The two folders are made only when asked: a user may have
// neither.
class UserFolders {
public:
    explicit UserFolders(bool makeFolders = true) {
        if (makeFolders) {
            fs::create_directories(data);
            fs::create_directories(config);
        }
    }
    fs::path Data(std::string_view rel) const { return data / rel; }
    fs::path Config(std::string_view rel) const { return config / rel; }

    TempFolder root{"korvane-unlinker"};
    const fs::path data = root / "data";
    const fs::path config = root / "config";

private:
    ScopedEnv dataHome_{"XDG_DATA_HOME", data.string()};
    ScopedEnv configHome_{"XDG_CONFIG_HOME", config.string()};
};

inline void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    WriteBytes(path, bytes);
}

// Rebuilds the MIME database below the data folder, as a program does after writing a package.
inline void RebuildMimeDatabase(const UserFolders& f) {
    QProcess tool;
    tool.start(QStringLiteral("update-mime-database"), {QString::fromStdString(f.Data("mime").string())});
    ASSERT_TRUE(tool.waitForFinished(60000)) << "update-mime-database did not run";
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
}

// A desktop file that gio accepts: its program must exist, so it is this test program.
inline std::string DesktopEntry(const std::string& name, const std::string& mimeTypes) {
    const std::string program = QCoreApplication::applicationFilePath().toStdString();
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=\"" + program + "\" %f\nMimeType=" +
           mimeTypes + "\n";
}

// What the main program leaves in the user's folders at a first start, written by its own
// association writer for this test program: the MIME package with the database rebuilt from it,
// the default in mimeapps.list, the desktop file and the icon. Cases that are about the list's
// text write their own over it afterwards.
inline void WriteMainProgramAssociation(const UserFolders&) {
    ASSERT_EQ(CRegFileType().RegisterFileType(QCoreApplication::applicationFilePath()), 0);
}

// Another program's files beside ours: its desktop file, its MIME type (in the database too)
// and its icon.
inline void WriteOtherProgram(const UserFolders& f) {
    WriteFile(f.Data("applications/org.example.Editor.desktop"), DesktopEntry("Editor", "text/x-example-notes;"));
    WriteFile(f.Data("mime/packages/org.example.notes.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
              "  <mime-type type=\"text/x-example-notes\"><glob pattern=\"*.exnotes\"/></mime-type>\n"
              "</mime-info>\n");
    WriteFile(f.Data("icons/hicolor/48x48/mimetypes/text-x-example-notes.png"), "not ours");
    RebuildMimeDatabase(f);
}

// Every file, link and folder below `root` (links not followed): its bytes and when it last
// changed.
struct Entry {
    fs::file_type type;
    std::string bytes;
    fs::file_time_type changed;
    bool operator==(const Entry&) const = default;
};
inline std::map<std::string, Entry> Snapshot(const fs::path& root) {
    std::map<std::string, Entry> all;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const fs::file_type type = e.symlink_status().type();
        std::error_code ec;  // a dangling link has no time of its target
        all[fs::relative(e.path(), root).string()] = {
            type, type == fs::file_type::regular ? ReadBytes(e.path()) : std::string(),
            fs::last_write_time(e.path(), ec)};
    }
    return all;
}

// The desktop id `gio mime` names as the type's default; empty when it names none.
inline std::string GioDefault(std::string_view mimeType) {
    QProcess gio;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    gio.setProcessEnvironment(env);
    gio.start(QStringLiteral("gio"), {QStringLiteral("mime"), QString::fromUtf8(mimeType.data(), mimeType.size())});
    if (!gio.waitForFinished(30000)) return "(gio did not run)";
    const QString first = QString::fromUtf8(gio.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0);
    if (first.startsWith(QStringLiteral("No default application"))) return {};
    if (!first.startsWith(QStringLiteral("Default application"))) return "(gio said: " + first.toStdString() + ")";
    return first.section(QStringLiteral(": "), -1).trimmed().toStdString();
}
