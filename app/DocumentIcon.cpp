/*
 * Paints the document icon with QPainter onto a transparent square image and, on request, encodes
 * it as PNG. Every coordinate and pen width is a fraction of the size, so one drawing serves all
 * sizes. The sheet, its fold, the ground and the slip arc are drawn in that order, each over the
 * last.
 */
#include "app/DocumentIcon.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>

QImage DocumentIconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    // At size 64 the fold cuts 16 pixels off the top edge and 16 off the right edge.
    const double fold = s * 0.25;
    // The sheet: portrait, its upper right corner folded over.
    QPainterPath sheet;
    sheet.moveTo(s * 0.14, s * 0.04);
    sheet.lineTo(s * 0.86 - fold, s * 0.04);
    sheet.lineTo(s * 0.86, s * 0.04 + fold);
    sheet.lineTo(s * 0.86, s * 0.96);
    sheet.lineTo(s * 0.14, s * 0.96);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(0x2F6DB5).darker(120), s / 32.0));
    p.setBrush(QColor(0xF7FAFD));
    p.drawPath(sheet);
    QPainterPath corner;
    corner.moveTo(s * 0.86 - fold, s * 0.04);
    corner.lineTo(s * 0.86 - fold, s * 0.04 + fold);
    corner.lineTo(s * 0.86, s * 0.04 + fold);
    corner.closeSubpath();
    p.setBrush(QColor(0xCFE0F3));
    p.drawPath(corner);
    // The slope on the sheet: crest, face, toe, and a slip circle through them.
    QPainterPath ground;
    ground.moveTo(s * 0.20, s * 0.52);
    ground.lineTo(s * 0.40, s * 0.52);
    ground.lineTo(s * 0.62, s * 0.78);
    ground.lineTo(s * 0.80, s * 0.78);
    ground.lineTo(s * 0.80, s * 0.90);
    ground.lineTo(s * 0.20, s * 0.90);
    ground.closeSubpath();
    p.setPen(QPen(QColor(0x6B4F2A), s / 40.0));
    p.setBrush(QColor(0xC9A66B));
    p.drawPath(ground);
    p.setPen(QPen(QColor(0xC0392B), s / 20.0));
    p.setBrush(Qt::NoBrush);
    // Qt angles are sixteenths of a degree, counter-clockwise from three o'clock: the arc runs
    // from 200° to 295°, the lower part of the ellipse through its bottom point.
    p.drawArc(QRectF(s * 0.26, s * 0.06, s * 0.62, s * 0.80), 200 * 16, 95 * 16);
    return image;
}

QByteArray DocumentIconPng(int size) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!DocumentIconImage(size).save(&buffer, "PNG")) return {};
    return bytes;
}
