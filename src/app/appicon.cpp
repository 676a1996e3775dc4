/*
 * Renders the program icon from the bundled SVG resource at a range of square sizes and gathers
 * them into one QIcon. It also paints the tool bar's globe directly with QPainter at the small
 * sizes, so that icon needs no file.
 */
#include "app/appicon.h"

#include <QPainter>
#include <QSvgRenderer>

namespace corvetta {

QPixmap programPixmap(int side)
{
    QPixmap pixmap(side, side);
    // A new QPixmap holds undefined pixels and the SVG leaves its background alone, so the square
    // is cleared to transparent first.
    pixmap.fill(Qt::transparent);
    // The same drawing the desktop shows in its menus (installed with the program).
    QSvgRenderer svg(QStringLiteral(":/icons/corvetta.svg"));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Without a target rectangle the renderer scales the SVG to the whole pixmap, so each side
    // length gets its own sharp drawing.
    svg.render(&p);
    return pixmap;
}

QIcon programIcon()
{
    QIcon icon;
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256})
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
        // The globe is laid out on a 24-unit square, and scaling by side/24 fits it to each size:
        // 16 gives about 0.667, so the 19-unit circle becomes about 12.7 pixels.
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
