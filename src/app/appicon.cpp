#include "app/appicon.h"

#include <QPainter>
#include <QPainterPath>

namespace corvetta {

QPixmap programPixmap(int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 64.0, side / 64.0);

    QPainterPath tile;
    tile.addRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    p.fillPath(tile, QColor(0xF4, 0xF1, 0xE8));
    p.setPen(QPen(QColor(0x5A, 0x5A, 0x5A), 2));
    p.drawPath(tile);

    const auto line = [&p](const QColor &colour, const QList<QPointF> &points) {
        p.setPen(QPen(colour, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(points.constData(), int(points.size()));
    };
    line(QColor(0xD7, 0x26, 0x1E), {QPointF(10, 32), QPointF(54, 32)});
    line(QColor(0x1E, 0x5A, 0xC8), {QPointF(14, 54), QPointF(32, 32), QPointF(32, 10)});
    line(QColor(0x2E, 0x9E, 0x44), {QPointF(14, 12), QPointF(32, 32), QPointF(52, 52)});

    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 2.5));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(32, 32), 8, 8);
    for (const QPointF &end : {QPointF(10, 32), QPointF(54, 32), QPointF(32, 10)})
        p.drawEllipse(end, 4, 4);
    return pixmap;
}

QIcon programIcon()
{
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(programPixmap(side));
    return icon;
}

} // namespace corvetta

namespace corvetta {

QIcon webApplicationIcon()
{
    QIcon icon;
    for (int side : {16, 22, 24, 32, 48}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(side / 24.0, side / 24.0);
        p.setBrush(QColor(0xDC, 0xEB, 0xFA));
        p.setPen(QPen(QColor(0x1E, 0x5A, 0xC8), 1.6));
        p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x1E, 0x5A, 0xC8), 1.2));
        p.drawEllipse(QRectF(7.5, 2.5, 9, 19));
        p.drawLine(QPointF(12, 2.5), QPointF(12, 21.5));
        p.drawLine(QPointF(2.5, 12), QPointF(21.5, 12));
        p.drawLine(QPointF(4.5, 7.5), QPointF(19.5, 7.5));
        p.drawLine(QPointF(4.5, 16.5), QPointF(19.5, 16.5));
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace corvetta
