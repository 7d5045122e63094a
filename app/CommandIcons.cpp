/*
 * Paints every picture with QPainter on a transparent pixmap, with all coordinates scaled from the
 * pixmap's size. CommandIcon looks the command up in the command table and puts a small and a
 * large tile into one QIcon, which picks the nearer size when asked. ProgramIcon puts four sizes
 * of the slope picture into one icon the same way.
 */
#include "app/CommandIcons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "app/CommandTable.h"

namespace {

QPixmap Tile(QChar glyph, QColor colour, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The box is inset by half a pixel so the one-pixel border lands on whole pixels rather than
    // spreading over two.
    const QRectF box(0.5, 0.5, size - 1.0, size - 1.0);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0.0, colour.lighter(125));
    fill.setColorAt(1.0, colour);
    p.setPen(QPen(colour.darker(130), 1.0));
    p.setBrush(fill);
    p.drawRoundedRect(box, size / 6.0, size / 6.0);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setBold(true);
    // At 16 pixels the glyph fills all but 4 pixels (12 px). Larger tiles use five eighths of the
    // size, e.g. 20 px at 32.
    font.setPixelSize(size <= kSmallIconSize ? size - 4 : size * 5 / 8);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, QString(glyph));
    return pixmap;
}

QPixmap SlopePicture(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    p.setPen(QPen(QColor(0x2F6DB5).darker(120), s / 32.0));
    p.setBrush(QColor(0xEAF2FB));
    p.drawRoundedRect(QRectF(0.5, 0.5, s - 1, s - 1), s / 6, s / 6);
    // The ground: a level crest, the slope, a level toe.
    QPainterPath ground;
    ground.moveTo(s * 0.06, s * 0.30);
    ground.lineTo(s * 0.38, s * 0.30);
    ground.lineTo(s * 0.70, s * 0.72);
    ground.lineTo(s * 0.94, s * 0.72);
    ground.lineTo(s * 0.94, s * 0.94);
    ground.lineTo(s * 0.06, s * 0.94);
    ground.closeSubpath();
    p.setPen(QPen(QColor(0x6B4F2A), s / 32.0));
    p.setBrush(QColor(0xC9A66B));
    p.drawPath(ground);
    // A slip circle through the crest and the toe.
    p.setPen(QPen(QColor(0xC0392B), s / 16.0));
    p.setBrush(Qt::NoBrush);
    // Qt takes the angles in sixteenths of a degree, counter-clockwise from three o'clock. The arc
    // runs from 200° to 295° on an ellipse centred at (0.60s, 0.19s), so it ends near (0.17s,
    // 0.39s) and (0.79s, 0.72s), the second point on the toe's level.
    p.drawArc(QRectF(s * 0.14, s * -0.40, s * 0.92, s * 1.18), 200 * 16, 95 * 16);
    return pixmap;
}

}  // namespace

QIcon CommandIcon(int id) {
    QIcon icon;
    // A command without a glyph, or an unknown id, leaves the icon empty.
    if (const CommandInfo* info = FindCommand(id); info && !info->glyph.isNull()) {
        icon.addPixmap(Tile(info->glyph, QColor::fromRgba(info->colour), kSmallIconSize));
        icon.addPixmap(Tile(info->glyph, QColor::fromRgba(info->colour), kLargeIconSize));
    }
    return icon;
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 128}) icon.addPixmap(SlopePicture(size));
    return icon;
}
