#pragma once

#include "base/result.h"

#include <QSize>
#include <QString>

#include <functional>

namespace corvetta {

class Tdm1;

// The first map of an imported project, as the import draws it: the whole network laid out
// from the stations' geographic positions (station_positions.ptf) and the stretches of the
// lines (line_edges.ptf) as a new map `name` (made unique), no larger than `maxSize` (an invalid
// size: the largest a map may be), then its names arranged. `cancelled` is asked now and then;
// a true answer stops it with a failure, before the names are arranged. The messages say what
// was drawn, or why nothing was.
Result drawFirstMap(Tdm1 &project, const QString &name, const QSize &maxSize,
                    const std::function<bool()> &cancelled = {});

} // namespace corvetta
