// The application menu that the "文件" button opens: the file commands on the left ("打印" with
// its own drop-down of quick print, preview and setup), the recently used documents on the right
// under "最近使用的文档", and "退出" at the foot. A popup: a click outside or Esc closes it. While
// it is open a key runs an item: the underlined letter of its text, "P" printing, "W" opening
// the print drop-down, "1" to "6" a recent document.
#pragma once

#include <QFrame>
#include <QList>
#include <QStringList>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class QVBoxLayout;
class CBarButton;

class CAppMenu : public QFrame {
    Q_OBJECT
public:
    CAppMenu(const std::function<QAction*(int)>& actionFor, QWidget* parent = nullptr);

    // Fills the recent documents (menu texts such as "&1 a.kvan" and their full paths, newest
    // first) and shows the menu with its top-left corner at `globalPos`.
    void Popup(const QPoint& globalPos, const QStringList& recentTexts, const QStringList& recentPaths);
    // Fills the recent documents without showing the menu.
    void SetRecent(const QStringList& recentTexts, const QStringList& recentPaths);

    // The left column top to bottom (separators left out), then the foot item.
    const QList<CBarButton*>& Items() const { return m_items; }
    const QList<CBarButton*>& RecentItems() const { return m_recentItems; }
    QLabel* RecentLabel() const { return m_recentLabel; }
    // The print item's drop-down: a heading, then quick print, preview, setup.
    QMenu* PrintMenu() const { return m_printMenu; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<QAction*(int)> m_actionFor;
    QList<CBarButton*> m_items;
    QList<CBarButton*> m_recentItems;
    QLabel* m_recentLabel = nullptr;
    QVBoxLayout* m_recentColumn = nullptr;
    CBarButton* m_printItem = nullptr;
    QMenu* m_printMenu = nullptr;
};
