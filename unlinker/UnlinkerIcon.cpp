#include "unlinker/UnlinkerIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace {

// The picture is drawn on a 100 × 100 grid, y down, and scaled to each size.
constexpr double kGrid = 100.0;
constexpr int kSizes[] = {16, 24, 32, 48, 64, 128};

const QColor kPageEdge(90, 90, 90);
const QColor kPageFold(215, 215, 215);
const QColor kLinkColor(30, 100, 200);
const QColor kBreakColor(210, 40, 40);

// One half of the chain: a rounded link along the diagonal, centred on `centre`.
void Link(QPainter& p, QPointF centre) {
    p.save();
    p.translate(centre);
    p.rotate(-45.0);
    QPainterPath link;
    link.addRoundedRect(QRectF(-15, -7, 30, 14), 7, 7);
    p.setPen(QPen(kLinkColor, 6.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(link);
    p.restore();
}

QPixmap Picture(int side) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / kGrid, side / kGrid);

    // The page with its folded top-right corner.
    const QPolygonF page({{20, 6}, {64, 6}, {82, 24}, {82, 94}, {20, 94}});
    p.setPen(QPen(kPageEdge, 4.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::white);
    p.drawPolygon(page);
    p.setBrush(kPageFold);
    p.drawPolygon(QPolygonF({{64, 6}, {64, 24}, {82, 24}}));

    // Two links pulled apart, and the break between them.
    Link(p, QPointF(36, 74));
    Link(p, QPointF(66, 44));
    p.setPen(QPen(kBreakColor, 4.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(38, 48), QPointF(45, 55));
    p.drawLine(QPointF(51, 46), QPointF(51, 53));
    p.drawLine(QPointF(57, 63), QPointF(64, 70));
    p.drawLine(QPointF(51, 65), QPointF(51, 72));
    return pixmap;
}

}  // namespace

QIcon UnlinkerIcon() {
    QIcon icon;
    for (int side : kSizes) icon.addPixmap(Picture(side));
    return icon;
}
