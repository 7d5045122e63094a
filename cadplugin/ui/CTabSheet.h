// The palette's tab host: pages recorded first (at most 16), then made tabs in one step. The page
// shown follows the selected tab, whether a click or the keyboard selected it.
#pragma once

#include <QTabWidget>

#include <vector>

namespace harvil {

class CTabSheet : public QTabWidget {
    Q_OBJECT
public:
    static constexpr int kMaxPages = 16;

    explicit CTabSheet(QWidget* parent = nullptr);

    // Records a page under its tab title; false, with nothing recorded, when 16 pages are held.
    // The page's number names it for the tab host's owner only.
    bool AddPage(const QString& title, QWidget* page, int resourceId);
    // Makes a tab of each recorded page, in order, and shows the first.
    void Show();
    int PageCount() const { return int(pages_.size()); }

private:
    struct Page {
        QString title;
        QWidget* page;
        int resourceId;
    };
    std::vector<Page> pages_;
};

}  // namespace harvil
