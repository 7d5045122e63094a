/*
 * AddPage only records a page, refusing a null one; Show turns each recorded page that is not yet
 * a tab into one, so a repeated call adds no duplicates, then selects the first.
 */
#include "cadplugin/ui/CTabSheet.h"

namespace harvil {

CTabSheet::CTabSheet(QWidget* parent) : QTabWidget(parent) {}

bool CTabSheet::AddPage(const QString& title, QWidget* page, int resourceId) {
    if (PageCount() >= kMaxPages || !page) return false;
    pages_.push_back({title, page, resourceId});
    return true;
}

void CTabSheet::Show() {
    for (const Page& p : pages_)
        if (indexOf(p.page) < 0) addTab(p.page, p.title);
    setCurrentIndex(0);
}

}  // namespace harvil
