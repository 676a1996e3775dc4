#pragma once

#include <QIcon>
#include <QPixmap>

namespace corvetta {

// The program's icon: three lines of a schematic map with their stations. Drawn from the
// same SVG file (data/desktop/corvetta.svg) the desktop shows, so it is sharp at every size.
QIcon programIcon();
QPixmap programPixmap(int side);
// The tool bar's web application preview: a globe.
QIcon webApplicationIcon();

} // namespace corvetta
