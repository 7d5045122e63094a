// Printing a view: the three print commands a view answers, over Qt's print dialogs. The view
// gives a painter of one page; the printer (its choice, paper and orientation) is the
// application's, shared by every view and set by print setup.
//
//     ID_FILE_PRINT          the print dialog, then the page
//     ID_FILE_PRINT_DIRECT   the page, straight to the printer as last chosen
//     ID_FILE_PRINT_PREVIEW  Qt's preview window, which prints from its own button
#pragma once

#include <QRect>
#include <QSize>

#include <functional>

class QPainter;
class QPrinter;
class QWidget;

// Paints one page: `page` is the printable area in the painter's device pixels.
using PagePainter = std::function<void(QPainter& painter, const QRect& page)>;

// Where a picture of `picture` pixels goes in the printable area `page`: as large as fits, its
// proportions kept, centred in the other direction. Empty when either has no area.
QRectF FitPictureToPage(const QSize& picture, const QRect& page);

// The print dialog over `parent`; prints when it is accepted. True when a page was printed.
bool PrintWithDialog(QPrinter& printer, QWidget* parent, const PagePainter& paint);
// Prints at once. False when the printer could not start a page.
bool PrintDirect(QPrinter& printer, const PagePainter& paint);
// The preview window over `parent`, modal.
void PrintPreview(QPrinter& printer, QWidget* parent, const PagePainter& paint);
