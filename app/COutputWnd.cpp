#include "app/COutputWnd.h"

#include <QApplication>
#include <QListWidget>
#include <QVBoxLayout>

COutputWnd::COutputWnd(QWidget* parent) : QWidget(parent), m_messages(new QListWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_messages);
    UpdateFonts();
}

void COutputWnd::UpdateFonts() {
    m_messages->setFont(QApplication::font());
    ++m_fontUpdates;
}
