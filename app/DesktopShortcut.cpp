/*
 * Builds the text of a desktop entry that launches the program and writes it as an executable
 * launcher into a given desktop folder. DesktopEntryText assembles the keys line by line through
 * the escaping helpers. CreateDesktopShortcut checks its inputs, then takes AtomicFile through
 * open, write, a mode change on the open descriptor and commit, in that order. It stops at the
 * first failure, with a message in `error`.
 */
#include "app/DesktopShortcut.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "app/DesktopEntry.h"
#include "platform/AtomicFile.h"

QString DesktopEntryText(const QString& programPath) {
    const QString folder = QFileInfo(programPath).absolutePath();
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Version=1.0\n");
    text += QStringLiteral("Name=Korvane\n");
    text += QStringLiteral("Comment=边坡稳定分析\n");
    // Exec gets the program as one quoted command-line argument plus the file field code; TryExec
    // and Path are plain values, so they only get string escaping.
    text += QStringLiteral("Exec=%1\n").arg(DesktopExecValue(programPath));
    text += QStringLiteral("TryExec=%1\n").arg(DesktopEntryValue(programPath));
    // Path makes the program start in its own folder.
    text += QStringLiteral("Path=%1\n").arg(DesktopEntryValue(folder));
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("Categories=Science;Engineering;\n");
    return text;
}

bool CreateDesktopShortcut(const QString& desktopFolder, const QString& programPath, QString* error) {
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (desktopFolder.isEmpty()) return fail(QStringLiteral("找不到桌面文件夹"));
    if (!QFileInfo(desktopFolder).isDir()) return fail(QStringLiteral("桌面文件夹“%1”不存在").arg(desktopFolder));
    if (programPath.isEmpty()) return fail(QStringLiteral("无法确定本程序的路径"));
    const QString target = QDir(desktopFolder).filePath(QString::fromLatin1(kShortcutFileName));
    // The step that failed in words, and the system's own reason after it.
    auto notWritten = [&](const std::string& detail) {
        return fail(QStringLiteral("无法写入“%1”（%2）").arg(target, QString::fromStdString(detail)));
    };
    const QByteArray bytes = DesktopEntryText(programPath).toUtf8();
    AtomicFile file(QFile::encodeName(target).toStdString(), 0755);
    // Write is not tried when Open fails; either way the AtomicFile's own error text goes in the
    // parentheses.
    if (!file.Open() || !file.Write(bytes.constData(), static_cast<size_t>(bytes.size()))) return notWritten(file.Error());
    // A replaced launcher keeps its old mode; whatever it was, it must be executable.
    if (fchmod(file.Descriptor(), 0755) != 0)
        return fail(QStringLiteral("无法将“%1”设为可执行（%2）").arg(target, QString::fromStdString(std::strerror(errno))));
    // Commit comes last, after the content and the mode are set, and its failure is reported like
    // a failed write.
    if (!file.Commit()) return notWritten(file.Error());
    return true;
}
