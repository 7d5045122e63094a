/*
 * Splits the arguments into at most one document path and a list of everything ignored, keeping
 * their order.
 */
#include "app/CommandLine.h"

#include <QDir>

namespace {

bool IsShellSwitch(const QString& arg) {
    static const QStringList kSwitches = {"/p",        "/pt",       "/dde",       "/automation", "/embedding",
                                          "/register", "/regserver", "/unregister", "/unregserver"};
    return kSwitches.contains(arg, Qt::CaseInsensitive);
}

}  // namespace

CCommandLineInfo ParseCommandLine(const QStringList& args, const QString& workingFolder) {
    CCommandLineInfo info;
    for (const QString& arg : args) {
        // Once a document is found, every later argument is ignored. E.g. {"/P", "a.slp", "b.slp"}
        // in /w gives /w/a.slp and ignores /P and b.slp. An empty argument is ignored too.
        if (arg.isEmpty() || arg.startsWith('-') || IsShellSwitch(arg) || !info.fileName.isEmpty()) {
            info.ignored.append(arg);
            continue;
        }
        info.fileName = QDir::cleanPath(QDir(workingFolder).absoluteFilePath(arg));
    }
    return info;
}
