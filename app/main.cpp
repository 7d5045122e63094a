// The desktop program Korvane: "Korvane [file.kvan]" opens the start page, then the document.
// When a Korvane of the same user is running already, the document goes to it instead and this
// start ends at once (app/CShellOpenServer.h).
#include <QApplication>
#include <QDir>
#include <QFile>

#include "app/CKorvaneApp.h"
#include "app/CShellOpenServer.h"
#include "app/CommandLine.h"
#include "app/QtTranslations.h"
#include "platform/FileSizeSignal.h"
#include "platform/QtClipboard.h"

int main(int argc, char** argv) {
    // Before anything writes a file or starts a thread: a file-size limit fails a save, it does
    // not end the program with every open document.
    IgnoreFileSizeSignal();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(CKorvaneApp::kAppTitle));
    QApplication::setOrganizationName(QStringLiteral("Veltrasoft"));
    // Qt has taken its own options out of argv; file names are bytes in the file system's encoding.
    QStringList args;
    for (int i = 1; i < argc; ++i) args.append(QFile::decodeName(argv[i]));
    const QString workingFolder = QDir::currentPath();
    const CCommandLineInfo commandLine = ParseCommandLine(args, workingFolder);
    if (!commandLine.fileName.isEmpty() &&
        CShellOpenServer::OfferDocument(CShellOpenServer::SocketPath(), commandLine.fileName))
        return 0;
    // The clipboard every copy and paste of the program goes through.
    QtClipboard systemClipboard;
    const ScopedClipboard installedClipboard(systemClipboard);
    // Qt's own dialogs and buttons speak the program's language; widgets take their texts when
    // they are made, so before the first window.
    InstallQtTranslations(application);
    CKorvaneApp app;
    if (!app.InitInstance(args, workingFolder)) return 1;
    const int code = QApplication::exec();
    const int exitCode = app.ExitInstance();
    return code != 0 ? code : exitCode;
}
