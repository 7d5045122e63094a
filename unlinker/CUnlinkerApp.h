// Unlinker's application object: runs CUnlinkerDlg modally and ends the program when it closes.
#pragma once

class CUnlinkerApp {
public:
    // Needs the QApplication. Sets the program's icon, runs the dialog until it closes (by its
    // button or its close box) and returns the exit status, 0: the dialog has told the user
    // what happened.
    int InitInstance();
};
