#include "app/CKorvaneView.h"

#include <QPainter>
#include <QResizeEvent>

#include "app/AppMessages.h"
#include "app/CommandTable.h"
#include "app/ViewPrinting.h"
#include "platform/QtGraphics.h"

CKorvaneView::CKorvaneView(CKorvaneDoc* document, QPrinter* printer, QWidget* parent)
    : QWidget(parent), m_document(document), m_printer(printer) {
    setObjectName(QStringLiteral("SectionView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(100, 100);
}

QImage CKorvaneView::Picture(const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    if (!m_document || size.isEmpty()) return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QtGraphics graphics(&painter);
    m_document->m_slide.Draw(graphics);
    return image;
}

bool CKorvaneView::OnUpdateCommand(CCmdUI& ui) {
    switch (ui.id) {
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_DIRECT:
    case ID_FILE_PRINT_PREVIEW: ui.Enable(m_document && m_printer); return true;
    default: return false;
    }
}

void CKorvaneView::OnCommand(int id) {
    if (!m_document || !m_printer) return;
    const QImage picture = Picture(size());
    const PagePainter paint = [&picture](QPainter& painter, const QRect& page) {
        const QSize fitted = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(page.topLeft(), fitted), picture);
    };
    switch (id) {
    case ID_FILE_PRINT: PrintWithDialog(*m_printer, this, paint); break;
    case ID_FILE_PRINT_DIRECT: PrintDirect(*m_printer, paint); break;
    case ID_FILE_PRINT_PREVIEW: PrintPreview(*m_printer, this, paint); break;
    default: break;
    }
}

bool CKorvaneView::event(QEvent* event) {
    if (event->type() == WM_UPDATE_PANES) return true;  // the panes are not filled yet
    return QWidget::event(event);
}

void CKorvaneView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, Picture(size()));
}

void CKorvaneView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_document) {
        m_document->m_slide.m_convert.Screen.w = event->size().width();
        m_document->m_slide.m_convert.Screen.h = event->size().height();
    }
}
