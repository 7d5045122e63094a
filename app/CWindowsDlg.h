// "窗口": the list of open document windows, to activate one or close some. Closing goes through
// each document's save prompt; a window that refuses stays in the list.
#pragma once

#include <QDialog>

class QListWidget;
class QMdiArea;
class QPushButton;

class CWindowsDlg : public QDialog {
    Q_OBJECT
public:
    explicit CWindowsDlg(QMdiArea* area, QWidget* parent = nullptr);

    QListWidget* List() const { return m_list; }
    QPushButton* ActivateButton() const { return m_activate; }
    QPushButton* CloseWindowsButton() const { return m_closeWindows; }

private:
    void Fill();
    void ActivateSelected();
    void CloseSelected();
    void UpdateButtons();

    QMdiArea* m_area;
    QListWidget* m_list;
    QPushButton* m_activate;
    QPushButton* m_closeWindows;
};
