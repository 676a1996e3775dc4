// The scene of each map of a project built from fuzzed table files (see fuzzproject.h),
// drawn as map output draws it: every element at the map's own coordinates onto a canvas that
// records the calls, and the whole map into a small image and an SVG document. No crash, no
// hang, and the memory stays bounded whatever the tables hold.
#include "fuzzproject.h"

#include "linemap/editor/mapdocument.h"
#include "linemap/render/canvas.h"
#include "linemap/render/mapscene.h"
#include "linemap/render/renderer.h"

#include <QBuffer>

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
