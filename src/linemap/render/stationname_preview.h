#pragma once

#include "linemap/prefs/linemapprefs.h"

#include <QImage>

namespace corvetta {

// The sample a map's preference dialog shows: the background colour, the raster aligned to
// the centre, one line of the given orientation class across the picture in the map's line
// colour and width, and two stations "Park Avenue" and "Central Station" at a third and two
// thirds of the line, named with the class's defaults.
//
// The sample is drawn by the map renderer itself from a small map of its own, so the names
// stand exactly where the same settings put them on a real map.
QImage drawStationNamePreview(const TLineMapPrefs &prefs, TAlignment cls, int size = 300);

} // namespace corvetta
