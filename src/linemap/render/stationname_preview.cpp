#include "linemap/render/stationname_preview.h"

#include "linemap/geometry/geometry.h"
#include "linemap/render/canvas.h"
#include "linemap/render/mapscene.h"
#include "linemap/render/renderer.h"

#include <QPainter>
#include <QPoint>

namespace corvetta {

QImage drawStationNamePreview(const TLineMapPrefs &prefs, TAlignment cls, int size)
{
    // The renderer lays its raster from the map's top-left corner; shifting the map by `o`
    // puts a raster line through the middle of the picture.
    const int g = prefs.LineRasterWidth;
    const int half = size / 2;
    const int o = g > 0 ? (g - half % g) % g : 0;

    QPoint from, to;
    switch (cls) {
    case WE:
        from = {0, half};
        to = {size, half};
        break;
    case NS:
        from = {half, 0};
        to = {half, size};
        break;
    case NWSE:
        from = {0, 0};
        to = {size, size};
        break;
    case SWNE:
        from = {0, size};
        to = {size, 0};
        break;
    }
    const QPoint shift(o, o);
    from += shift;
    to += shift;
    const QPoint first = from + (to - from) / 3;
    const QPoint second = from + (to - from) * 2 / 3;

    // A map of one line in the map's line colour and width, without labels, with two stations.
    TLineMapPrefs samplePrefs = prefs;
    samplePrefs.LineTextPosStart = samplePrefs.LineTextPosEnd = false;
    MapScene scene(samplePrefs);
    const int lineId = 1;
    scene.setLineSections(lineId,
                          {{1, from.x(), from.y(), to.x(), to.y(), DirectionOf(from.x(), from.y(), to.x(), to.y())}});
    scene.setLineStyle(lineId, prefs.LineColor, prefs.LineDrawWidth);
    scene.setStationName(1, QStringLiteral("Park Avenue"));
    scene.setStationName(2, QStringLiteral("Central Station"));
    scene.setLineStations(lineId, {{lineId, 1, 1, first.x(), first.y()}, {lineId, 1, 2, second.x(), second.y()}});

    QImage image(size, size, QImage::Format_RGB32);
    image.fill(toQColor(prefs.BackgroundColor));
    QPainter painter(&image);
    painter.translate(-o, -o);
    PainterCanvas canvas(painter, QSize(size + o, size + o));
    RenderSettings settings;
    settings.width = settings.height = size + o;
    settings.show = SHOW_RASTER | SHOW_LINES | SHOW_STATIONS;
    drawScene(scene, settings, canvas);
    painter.end();
    return image;
}

} // namespace corvetta
