#include "app/AngleIcons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

namespace {

// Both pictures are drawn on a 100 × 100 grid, y down, and scaled to the requested side.
constexpr double kGrid = 100.0;

const QColor kAxisColor(96, 96, 96);
const QColor kLoadColor(220, 0, 0);
const QColor kAnchorColor(0, 0, 0);
const QColor kAngleColor(0, 80, 200);

// The point at `radius` from `centre` in the direction `degrees`, counter-clockwise from +x as
// seen on the screen.
QPointF Polar(QPointF centre, double radius, double degrees) {
    const double a = qDegreesToRadians(degrees);
    return centre + QPointF(radius * std::cos(a), -radius * std::sin(a));
}

// A filled arrow head with its tip at `tip`, pointing in the direction `degrees`.
void ArrowHead(QPainter& p, QPointF tip, double degrees, double length, const QColor& color) {
    const QPointF back = Polar(tip, length, degrees + 180.0);
    const QPointF side = Polar(QPointF(0, 0), length * 0.4, degrees + 90.0);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(QPolygonF({tip, back + side, back - side}));
    p.restore();
}

// The +x direction from a point: a dashed line with an arrow head and the label "x".
void XAxis(QPainter& p, QPointF from, double length) {
    QPen pen(kAxisColor, 1.2, Qt::DashLine);
    p.setPen(pen);
    const QPointF to = from + QPointF(length, 0);
    p.drawLine(from, to - QPointF(4, 0));
    ArrowHead(p, to, 0.0, 6.0, kAxisColor);
    p.setPen(kAxisColor);
    p.drawText(QRectF(to.x() - 14, to.y() + 2, 14, 18), Qt::AlignRight | Qt::AlignTop, QStringLiteral("x"));
}

// The measured angle: an arc counter-clockwise from +x to `degrees`, an arrow head at its end
// and "α" beside its middle.
void AngleArc(QPainter& p, QPointF centre, double radius, double degrees, double labelRadius) {
    p.setPen(QPen(kAngleColor, 1.4));
    p.setBrush(Qt::NoBrush);
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    p.drawArc(box, 0, int(degrees * 16));  // Qt's arcs run counter-clockwise on the screen
    ArrowHead(p, Polar(centre, radius, degrees), degrees + 90.0, 5.0, kAngleColor);
    const QPointF label = Polar(centre, labelRadius, degrees / 2);
    p.setPen(kAngleColor);
    p.drawText(QRectF(label.x() - 10, label.y() - 10, 20, 20), Qt::AlignCenter, QStringLiteral("α"));
}

// The point of action or the anchor's head.
void Dot(QPainter& p, QPointF at, double radius) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(at, radius, radius);
}

// A transparent `side` × `side` picture with `draw` run on the 100 × 100 grid.
template <class Draw>
QPixmap DrawIcon(int side, Draw draw) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / kGrid, side / kGrid);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(16);
    p.setFont(font);
    draw(p);
    p.end();  // before the picture is handed on
    return pixmap;
}

}  // namespace

QPixmap LoadAngleIcon(int side) {
    return DrawIcon(side, [](QPainter& p) {
        constexpr double kShown = 55.0;  // any angle between 0 and 90 reads clearly
        const QPointF point(16, 78);
        XAxis(p, point, 78);
        // The load: from its tail, along the shown direction, onto the point of action.
        const QPointF tail = Polar(point, 74, kShown);
        p.setPen(QPen(kLoadColor, 2.2));
        p.drawLine(tail, Polar(point, 7, kShown));
        ArrowHead(p, point, kShown + 180.0, 10.0, kLoadColor);
        AngleArc(p, point, 24, kShown, 36);
        Dot(p, point, 2.2);
    });
}

QPixmap AnchorAngleIcon(int side) {
    return DrawIcon(side, [](QPainter& p) {
        constexpr double kAnchor = 330.0;  // 30° below +x, into a slope that rises to the right
        const QPointF head(28, 40);
        // The slope: its face rising to the right through the head, then the crest.
        const QPointF crest = Polar(head, 30, 58);
        p.setPen(QPen(kAxisColor, 1.4));
        p.drawPolyline(QPolygonF({Polar(head, 56, 238), crest, QPointF(98, crest.y())}));
        XAxis(p, head, 66);
        // The anchor from its head, the bonded part drawn thick at the far end.
        const QPointF tip = Polar(head, 72, kAnchor);
        const QPointF bondStart = Polar(head, 40, kAnchor);
        p.setPen(QPen(kAnchorColor, 1.6));
        p.drawLine(head, bondStart);
        p.setPen(QPen(kAnchorColor, 5.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(bondStart, tip);
        AngleArc(p, head, 15, kAnchor, 25);
        Dot(p, head, 2.4);
    });
}
