#include "app/DesktopShortcut.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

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
    text += QStringLiteral("Exec=%1\n").arg(DesktopExecValue(programPath));
    text += QStringLiteral("TryExec=%1\n").arg(DesktopEntryValue(programPath));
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
    if (desktopFolder.isEmpty() || !QFileInfo(desktopFolder).isDir())
        return fail(QStringLiteral("no desktop folder %1").arg(desktopFolder));
    if (programPath.isEmpty()) return fail(QStringLiteral("the program's path is unknown"));
    const QString target = QDir(desktopFolder).filePath(QString::fromLatin1(kShortcutFileName));
    const QByteArray bytes = DesktopEntryText(programPath).toUtf8();
    AtomicFile file(QFile::encodeName(target).toStdString(), 0755);
    if (!file.Open() || !file.Write(bytes.constData(), static_cast<size_t>(bytes.size())))
        return fail(QString::fromStdString(file.Error()));
    // A replaced launcher keeps its old mode; whatever it was, it must be executable.
    if (fchmod(file.Descriptor(), 0755) != 0) return fail(QStringLiteral("cannot make the launcher executable"));
    if (!file.Commit()) return fail(QString::fromStdString(file.Error()));
    return true;
}
