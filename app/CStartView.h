// The start page's view (placeholder): an empty page. The start page's own change replaces it
// with the built-in page and the maker's web page.
#pragma once

#include <QTextBrowser>

class CStartView : public QTextBrowser {
    Q_OBJECT
public:
    explicit CStartView(QWidget* parent = nullptr);
};
