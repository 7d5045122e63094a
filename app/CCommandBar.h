// The command bar at the top of the main window, built from the command table
// (app/CommandTable.h): the quick-access row, then the tab row (the "文件" button that opens the
// application menu, the categories "计算状态" and "查询状态", and at its right end the "样式"
// drop-down of looks and the about button), then the panels of the current category. Every
// button runs its command's action and greys out with it.
//
// Keys: Alt+F opens the application menu, Alt+S the looks, Alt+A runs the about command.
#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>

class QAction;
class QStackedWidget;
class QTabBar;
class QToolButton;
class CAppMenu;
class CBarButton;
class CBarPanel;

class CCommandBar : public QWidget {
    Q_OBJECT
public:
    // `actionFor` gives the action of a command id; `recent` gives the recent documents' menu
    // texts and full paths each time the application menu opens.
    CCommandBar(const std::function<QAction*(int)>& actionFor,
                const std::function<std::pair<QStringList, QStringList>()>& recent, QWidget* parent = nullptr);

    // The colour of the "文件" button and of the current category's tab; an invalid colour draws
    // both in the plain window colours (the classic look).
    void SetAccent(const QColor& accent);
    QColor Accent() const { return m_accent; }

    // Opens the application menu below its button.
    void ShowAppMenu();

    // The categories' places on the tab row: the input state's and the query state's.
    static constexpr int kInputCategory = 0;  // "计算状态"
    static constexpr int kQueryCategory = 1;  // "查询状态"
    // Shows category `index` as a click on its tab would; other values change nothing.
    void ShowCategory(int index);

    QTabBar* CategoryTabs() const { return m_tabs; }
    // The panels of category `index`, left to right.
    QList<CBarPanel*> Panels(int index) const;
    const QList<CBarButton*>& QuickAccessButtons() const { return m_quickAccess; }
    QToolButton* AppButton() const { return m_appButton; }
    CAppMenu* AppMenuPopup() const { return m_appMenu; }
    QToolButton* LookButton() const { return m_lookButton; }
    CBarButton* AboutButton() const { return m_aboutButton; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyAccent();
    void FitPagesHeight();

    std::function<std::pair<QStringList, QStringList>()> m_recent;
    QList<CBarButton*> m_quickAccess;
    QToolButton* m_appButton = nullptr;
    CAppMenu* m_appMenu = nullptr;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_pages = nullptr;
    QList<QList<CBarPanel*>> m_panels;
    QToolButton* m_lookButton = nullptr;
    CBarButton* m_aboutButton = nullptr;
    QColor m_accent;
};
