#include "linemap/render/stationname_preview.h"

#include "linemap/geometry/geometry.h"
#include "linemap/render/canvas.h"
#include "linemap/render/renderer.h"
#include "storage/prompts.h"
#include "storage/tdm1.h"

#include <QPainter>
#include <QPoint>

namespace corvetta {

QImage DrawStationNamePreview(const TLineMapPrefs &prefs, TAlignment cls, int size)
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

    ScriptedPrompts quiet;
    Tdm1 sample(&quiet);
    const int mapId = 1, lineId = 1;
    sample.cdsStations.appendValues({{"ID", 1}, {"Station", QStringLiteral("Park Avenue")}});
    sample.cdsStations.appendValues({{"ID", 2}, {"Station", QStringLiteral("Central Station")}});
    sample.cdsLines.appendValues({{"ID", lineId}, {"Line", QStringLiteral("1")}});
    sample.cdsLineMapLines.appendValues({{"LineMapID", mapId},
                                         {"LineID", lineId},
                                         {"DefaultColor", false},
                                         {"ColorRed", colorRed(prefs.LineColor)},
                                         {"ColorGreen", colorGreen(prefs.LineColor)},
                                         {"ColorBlue", colorBlue(prefs.LineColor)},
                                         {"DefaultWidth", true},
                                         {"DrawWidth", prefs.LineDrawWidth},
                                         {"VehicleDefaultColor", true}});
    sample.cdsLineMapLineSections.appendValues({{"LineMapID", mapId},
                                                {"LineID", lineId},
                                                {"SectionID", 1},
                                                {"GroupID", 1},
                                                {"LineDirection", 0},
                                                {"StartX", from.x()},
                                                {"StartY", from.y()},
                                                {"EndX", to.x()},
                                                {"EndY", to.y()},
                                                {"Degree", DirectionOf(from.x(), from.y(), to.x(), to.y())}});
    // The sample line has no label.
    sample.cdsLineMapLineTextVisible.appendValues(
        {{"LineMapID", mapId}, {"LineID", lineId}, {"Start", false}, {"End", false}, {"Other", false}});
    int stationId = 1;
    for (const QPoint &p : {first, second})
        sample.cdsLineMapStations.appendValues(
            {{"LineID", lineId}, {"LineSectionID", 1}, {"StationID", stationId++}, {"XPos", p.x()}, {"YPos", p.y()}});

    QImage image(size, size, QImage::Format_RGB32);
    image.fill(toQColor(prefs.BackgroundColor));
    QPainter painter(&image);
    painter.translate(-o, -o);
    PainterCanvas canvas(painter, QSize(size + o, size + o));
    DrawLineMap(sample, mapId, QString(), SHOW_RASTER | SHOW_LINES | SHOW_STATIONS, prefs, canvas, 1.0, size + o,
                size + o);
    painter.end();
    return image;
}

} // namespace corvetta
