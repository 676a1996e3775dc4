#pragma once

#include <QIcon>
#include <QPixmap>

namespace corvetta {

// The program's icon: three lines of a schematic map meeting at a transfer station.
// Drawn rather than shipped, so it is sharp at every size the desktop asks for.
QIcon programIcon();
QPixmap programPixmap(int side);
// The tool bar's web application preview: a globe.
QIcon webApplicationIcon();

} // namespace corvetta
