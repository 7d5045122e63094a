// Unlinker's only window, "取消文件关联": one default button that removes the current user's
// association of ".kvan" documents, reports what happened and closes. Closing it with the
// close box removes nothing. Its context menu holds "关于 Unlinker(&A)...", which a window
// manager's own window menu cannot carry.
#pragma once

#include <QDialog>
#include <QIcon>

class QAction;
class QPushButton;

class CUnlinkerDlg : public QDialog {
    Q_OBJECT
public:
    explicit CUnlinkerDlg(QWidget* parent = nullptr);

    // The window command of the about entry; other commands are the window manager's own.
    static constexpr int IDM_ABOUTBOX = 0x0010;
    // Runs a window command: the about entry opens CAboutDlg modally.
    void OnSysCommand(int nID);
    // The button: removes the association from the user's folders (UnregisterFileType), reports
    // under "文件关联" and closes the dialog as accepted. "成功取消文件关联" with the
    // information icon when nothing of the association is left, else a warning that lists the
    // paths that stayed.
    void OnRemoveAssociation();

    QIcon m_hIcon;                    // the program's icon, the window's icon
    QPushButton* m_remove = nullptr;  // "取消.kvan文件关联", the default button
    QAction* m_about = nullptr;       // the context menu's about entry
};
