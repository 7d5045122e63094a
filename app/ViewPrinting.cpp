#include "app/ViewPrinting.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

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
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&paint](QPrinter* target) {
        PrintDirect(*target, paint);
    });
    preview.exec();
}
