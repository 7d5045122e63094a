// The desktop program Korvane: "Korvane [file.kvan]" opens the start page, then the document.
#include <QApplication>
#include <QDir>
#include <QFile>

#include "app/CKorvaneApp.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(CKorvaneApp::kAppTitle));
    QApplication::setOrganizationName(QStringLiteral("Veltrasoft"));
    // Qt has taken its own options out of argv; file names are bytes in the file system's encoding.
    QStringList args;
    for (int i = 1; i < argc; ++i) args.append(QFile::decodeName(argv[i]));
    CKorvaneApp app;
    if (!app.InitInstance(args, QDir::currentPath())) return 1;
    const int code = QApplication::exec();
    const int exitCode = app.ExitInstance();
    return code != 0 ? code : exitCode;
}
