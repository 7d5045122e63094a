// "关于 Korvane" (placeholder): the program's name and a button to close. The about box's own
// change replaces it with the version query.
#pragma once

#include <QDialog>

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
