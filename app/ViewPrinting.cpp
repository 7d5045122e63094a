/*
 * Runs Qt's print and preview dialogs around one page painter. PrintWithDialog and the preview
 * both end in PrintDirect, which gives the painter the printable area's size. FitPictureToPage
 * lets a painter place its picture in that area.
 */
#include "app/ViewPrinting.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>

QRectF FitPictureToPage(const QSize& picture, const QRect& page) {
    if (picture.isEmpty() || page.isEmpty()) return {};
    // For example, a 400x200 picture on a 1000x1000 page scales by min(2.5, 5) = 2.5 to 1000x500,
    // and its corner lands at (0, 250).
    const double scale = std::min(double(page.width()) / picture.width(), double(page.height()) / picture.height());
    const QSizeF size(picture.width() * scale, picture.height() * scale);
    const QPointF corner(page.x() + (page.width() - size.width()) / 2.0, page.y() + (page.height() - size.height()) / 2.0);
    return {corner, size};
}

bool PrintWithDialog(QPrinter& printer, QWidget* parent, const PagePainter& paint) {
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    return PrintDirect(printer, paint);
}

bool PrintDirect(QPrinter& printer, const PagePainter& paint) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // The painter's origin is the printable area's corner.
    const QSize printable = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    paint(painter, QRect(QPoint(0, 0), printable));
    return painter.end();
}

void PrintPreview(QPrinter& printer, QWidget* parent, const PagePainter& paint) {
    QPrintPreviewDialog preview(&printer, parent);
    // The painter is captured by reference; that is enough because exec blocks until the window
    // closes.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&paint](QPrinter* target) {
        PrintDirect(*target, paint);
    });
    preview.exec();
}
