/*
 * Sets the application icon, then runs the unlinker dialog modally and always returns 0.
 */
#include "unlinker/CUnlinkerApp.h"

#include <QApplication>

#include "unlinker/CUnlinkerDlg.h"
#include "unlinker/UnlinkerIcon.h"

int CUnlinkerApp::InitInstance() {
    QApplication::setWindowIcon(UnlinkerIcon());
    CUnlinkerDlg dlg;
    dlg.exec();
    return 0;
}
