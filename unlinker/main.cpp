// Unlinker: removes the current user's association of ".kvan" documents with Korvane.
#include <QApplication>

#include "unlinker/CUnlinkerApp.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Unlinker"));
    return CUnlinkerApp().InitInstance();
}
