/*
 * Draws each tree icon on a transparent 16 × 16 pixmap with QPainter, using no image files;
 * DataPageIcon picks the drawing by image index.
 */
#include "cadplugin/ui/DataPageIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace harvil {

namespace {

constexpr int kIconSize = 16;

QPixmap Folder() {
    QPixmap pm(kIconSize, kIconSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // The folder stays unsmoothed so its lines fall on whole pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(128, 96, 0));
    p.setBrush(QColor(240, 200, 80));
    p.drawPolygon(QPolygon({{1, 4}, {6, 4}, {7, 2}, {2, 2}}));  // the tab
    p.drawRect(1, 4, 13, 9);
    p.setPen(QColor(255, 236, 160));
    // A lighter line just inside the top edge of the body.
    p.drawLine(2, 5, 13, 5);
    return pm;
}

QPixmap Page(bool tick) {
    QPixmap pm(kIconSize, kIconSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(96, 96, 96));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygon({{3, 1}, {10, 1}, {13, 4}, {13, 14}, {3, 14}}));
    p.drawPolyline(QPolygon({{10, 1}, {10, 4}, {13, 4}}));  // the folded corner
    if (tick) {
        // Smoothing is switched on only for the thick tick; the page outline is already drawn by
        // then and stays on the pixel grid.
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(220, 0, 0), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({{4.5, 8.5}, {7.0, 11.5}, {12.5, 5.0}}));
    }
    return pm;
}

}  // namespace

QIcon DataPageIcon(int image) {
    switch (image) {
    case kFolderImage: return QIcon(Folder());
    case kBlankImage: return QIcon(Page(false));
    case kTickImage: return QIcon(Page(true));
    // Any other index, such as -1 or 3, gives a null icon.
    default: return QIcon();
    }
}

}  // namespace harvil
