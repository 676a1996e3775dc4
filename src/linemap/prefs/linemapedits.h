#pragma once

#include "base/result.h"
#include "linemap/prefs/linemapprefs.h"

#include <QString>

namespace corvetta {

class Tdm1;

// What the line maps manager reads from and changes in the tables, one operation per
// command, beside the network operations: each works on the tables and files and says in the
// program's words what the user is to be told; the manager shows the list, the settings and
// the results.
//
// The preference records the manager edits are those of the project's line_map_prefs.ptf:
// every operation reads that file again first (a project without one starts with none), and
// the template of the program directory stands in only for the values of a new record.

// The settings a new map starts from: the template's record, named "Map " and the number of
// maps + 1. What could not be read is reported.
Result newLineMapSettings(Tdm1 &dm, TLineMapPrefs &prefs);
// The settings of the map of this name; a map without a record of its own gets the
// template's values. What could not be read is reported, and a grid width of 0 or less in
// the record, which is read as the template's (rasterWidthReplacedMessage).
Result lineMapSettings(Tdm1 &dm, const QString &name, TLineMapPrefs &prefs);
// What the settings say of a map whose stored grid width (0 or less) is read as the template's.
QString rasterWidthReplacedMessage(int stored, int used);

// How far saving a map's settings came (the result says what the user is told, in order).
struct LineMapSaved {
    int lineMapId = -1;         // the map, stored under its (new) name; -1 when nothing was stored
    bool settingsSaved = false; // its preference record was written too
};
// "Save changes" of the settings: a new map (`oldName` empty) is added under `prefs.Name`
// with the settings; the map `oldName` is renamed to `prefs.Name` when that differs and gets
// the settings. A new map whose name exists (letter case aside) fails with "Linemap already
// exists", one that cannot be stored with "Error saving the file line_maps.ptf" (nothing of it
// stays behind); a rename to the name of another map or one that cannot be stored fails with
// "Error changing the mapname <old> in <new>". A record that cannot be written is reported
// ("Error saving the file line_map_prefs.ptf") with the map stored all the same.
ResultOf<LineMapSaved> saveLineMapSettings(Tdm1 &dm, const QString &oldName, const TLineMapPrefs &prefs);

// Deletes the map of this name with its files and rows; fails with "Error deleting the
// linemap <name>" (what was deleted before the failing step stays deleted).
Result deleteLineMapNamed(Tdm1 &dm, const QString &name);

// A map can be edited or put out only in a project with lines: fails with "No lines exist!".
Result linesExistForMaps(const Tdm1 &dm);

} // namespace corvetta
