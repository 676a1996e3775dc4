#pragma once

#include "base/result.h"

#include <QString>
#include <QStringList>

namespace corvetta {

class Tdm1;

// The table file of the line maps' settings (line_map_prefs.ptf) as the project's tables read
// it: what the record means is the line map code's (linemap/prefs/linemapprefs.h).

// Reads the file at `path` into cdsLineMapPrefs. Fails with "File line_map_prefs.ptf
// (line-map-preferences) not found" when the file cannot be read (the table is emptied). A
// file of an older version, with the old names of the offset columns, is converted on the way
// and written back, unless the project is only being read.
Result LoadLineMapPrefsTable(Tdm1 &dm, const QString &path);
// The missing-field defaults for files written before the line label settings existed.
QStringList lineMapPrefsDefaults();

} // namespace corvetta
