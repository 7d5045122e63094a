#include "app/CStartView.h"

CStartView::CStartView(QWidget* parent) : QTextBrowser(parent) {
    setObjectName(QStringLiteral("StartView"));
}
