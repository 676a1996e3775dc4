#pragma once

// Rendering a stored line map of the open project to a file: shared by the output window
// and `corvetta render`, so that both fit, limit and write a map the same way.

#include "linemap/output/mapoutput.h"
#include "linemap/prefs/backgroundimage.h"
#include "linemap/prefs/linemapprefs.h"
#include "linemap/render/mapscene.h"
#include "linemap/render/renderer.h"

#include <QImage>
#include <QString>

namespace corvetta {

class MapRows;
class Tdm1;

// How a map is drawn for output.
struct MapRenderOptions {
    ZoomedSize size;                          // zoom and the zoomed image size
    TShowElements show = kOutputShowElements; // what is drawn
    QString backgroundImage;                  // replaces the map's own image when not empty

    RenderSettings settings() const;
};

// The map with this name, else (when the text is a number) the map with this ID; -1 if neither.
int findLineMap(Tdm1 &dm, const QString &nameOrId);

// Everything drawing the map needs: the project's line_map_prefs.ptf is read again, the
// map's record copied into `prefs` (its Name set to the map's name) and the map's station
// rows and individual text settings loaded into `rows` (the data module's own per-map tables
// are left alone). What could not be read is reported; the result fails when the map cannot
// be drawn, its last message saying why; `prefs` then holds the defaults, never the record
// of another map. A map whose size leaves no picture at the zoom it opens at
// (fittedSizeProblem) fails as well.
Result prepareMapForOutput(Tdm1 &dm, int lineMapId, TLineMapPrefs &prefs, MapRows &rows);

// An accepted entry that leaves the image without a pixel (a zoom of 0, a width of 0) is
// refused like one above the limits, whatever size it came from; every other entry passes
// unchanged.
SizeEntry refuseEmptyImage(const SizeEntry &entry);

// Writes a drawn map as JPEG, BMP or PNG (by the extension of `path`), atomically.
Result writeMapImage(const QImage &image, const QString &path);

// Draws the map's scene and writes it to `path` in the format its extension names: JPEG, BMP
// and PNG as pixels, SVG and PDF as vector drawings. Nothing is written when drawing fails,
// the extension names no format we write, or a picture would need more memory than the
// `freeMemory` bytes the system has (pictureMemoryProblem): that is checked first.
Result writeMapFile(const MapScene &scene, const MapRenderOptions &options, const QString &path,
                    qint64 freeMemory = availableMemory());

} // namespace corvetta
