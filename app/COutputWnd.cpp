#include "app/COutputWnd.h"

#include <QApplication>
#include <QListWidget>
#include <QVBoxLayout>

#include "app/CKorvaneDoc.h"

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

void COutputWnd::UpdateOutput(const CKorvaneDoc& document) {
    m_messages->clear();
    for (const std::wstring& line : document.m_slide.m_messages) m_messages->addItem(QString::fromStdWString(line));
    m_messages->scrollToBottom();
}
