// The scene of each map of a project built from fuzzed table files (see fuzzproject.h),
// drawn as map output draws it: every element at the map's own coordinates onto a canvas that
// records the calls, and the whole map into a small image and an SVG document. No crash, no
// hang, and the memory stays bounded whatever the tables hold; and what is drawn is what the
// map's tables hold, read here on their own: each stroke of a line is a section of a line on
// that map, each station symbol a station row of that map's own file, none left out.
#include "fuzzproject.h"

#include "linemap/editor/mapdocument.h"
#include "linemap/render/canvas.h"
#include "linemap/render/mapscene.h"
#include "linemap/render/renderer.h"
#include "storage/linemaprows.h"
#include "storage/maprows.h"

#include <QBuffer>
#include <QSet>

#include <algorithm>
#include <cstdint>

using namespace corvetta;
using namespace corvetta::fuzz;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedProject p(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!p.opened)
        return 0;
    for (const int id : mapIds(p.dm, 3)) {
        MapDocument doc(p.dm, id);
        doc.load();
        const MapScene scene = MapScene::build(p.dm, id, doc.prefs(), doc.rows());

        // At the map's own size every element, but not the raster (one call per raster line).
        RenderSettings all;
        all.show = SHOW_LINES | SHOW_STATIONS | SHOW_MULTIPLE_STATIONS;
        RecordingCanvas recording;
        drawScene(scene, all, recording);
        lineLabelTexts(scene, all);
        sceneStationTexts(scene, all);

        // The lines and the stations alone, against the map's tables.
        const auto clamped = [](int v) { return std::clamp(v, -kMaxMapCoordinate, kMaxMapCoordinate); };
        const auto text = [](int a, int b, int c, int d) {
            return QStringLiteral("%1 %2 %3 %4").arg(a).arg(b).arg(c).arg(d);
        };
        QSet<int> onMap;
        for (const LineMapLineRow &l :
             readRows<LineMapLineRow>(p.dm.cdsLineMapLines, {{&LineMapLineRow::LineMapID, id}}))
            onMap.insert(l.LineID);
        QStringList sections, strokes;
        for (const LineMapLineSectionRow &s :
             readRows<LineMapLineSectionRow>(p.dm.cdsLineMapLineSections, {{&LineMapLineSectionRow::LineMapID, id}}))
            if (onMap.contains(s.LineID))
                sections << text(clamped(s.StartX), clamped(s.StartY), clamped(s.EndX), clamped(s.EndY));
        RenderSettings lines;
        lines.show = SHOW_LINES;
        RecordingCanvas drawnLines;
        drawScene(scene, lines, drawnLines);
        for (const RecordingCanvas::Call &c : drawnLines.ofKind(RecordingCanvas::Kind::Line))
            strokes << text(c.x1, c.y1, c.x2, c.y2);
        sections.sort();
        strokes.sort();
        agree(strokes, sections, "the lines drawn are not the sections of the lines on the map");

        QStringList placed, symbols;
        for (const LineMapStationRow &r : readRows<LineMapStationRow>(doc.rows().stations))
            placed << QStringLiteral("%1 %2").arg(clamped(r.XPos)).arg(clamped(r.YPos));
        RenderSettings stations;
        stations.show = SHOW_STATIONS;
        RecordingCanvas drawnStations;
        drawScene(scene, stations, drawnStations);
        for (const RecordingCanvas::Call &c : drawnStations.ofKind(RecordingCanvas::Kind::Ellipse))
            symbols << QStringLiteral("%1 %2").arg(c.x1 + (c.x2 - c.x1) / 2).arg(c.y1 + (c.y2 - c.y1) / 2);
        placed.sort();
        symbols.sort();
        agree(symbols, placed, "the stations drawn are not the station rows of the map");

        // Brought down to at most 160 pixels a side, with the raster.
        RenderSettings small = all;
        small.show |= SHOW_RASTER;
        const int side = std::max({1, scene.prefs().Width, scene.prefs().Height});
        small.zoom = std::min(1.0, 160.0 / side);
        const QImage image = renderSceneImage(scene, small);
        check(image.width() <= 1000 && image.height() <= 1000, "a small drawing is large");
        QBuffer svg;
        svg.open(QIODevice::WriteOnly);
        renderSceneSvg(scene, small, &svg);
    }
    return 0;
}
