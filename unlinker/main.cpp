// Unlinker: removes the current user's association of ".kvan" documents with Korvane.
#include <QApplication>

#include "platform/FileSizeSignal.h"
#include "unlinker/CUnlinkerApp.h"

int main(int argc, char** argv) {
    IgnoreFileSizeSignal();  // a list it rewrites past a file-size limit stays as it was
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Unlinker"));
    return CUnlinkerApp().InitInstance();
}
