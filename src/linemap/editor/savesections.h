#pragma once

#include "base/result.h"
#include "linemap/editor/lineeditstate.h"
#include "linemap/editor/storedform.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvetta {

class MapRows;
class Table;
class Tdm1;

// What saving a line wrote: the files (full paths) in the order written, and the file whose
// failure stopped the save (empty when none did).
struct SavedLine {
    QStringList written;
    QString stoppedAt;
};

// Saves the line being edited: its line record, its sections brought into their stored form
// (split where another section's end touches them, chained into groups, straight runs merged,
// renumbered), its stations and section-bound station text rows renumbered and carried along
// with moved sections, the section number of its end text, and its connection points. A line
// without sections is removed from every table of the map instead.
//
// Works on the data module's map-wide tables and on the map's own rows `rows` (which are read
// again from their files first, unless their last write failed: then their rows are newer and
// are written). `state` is the working copy; on return it holds the stored form, with every
// section's old number and displacement set to what was written, so that saving again after a
// failure writes the same again.
//
// The result succeeds when every file was written. Its messages say, in the order met, what
// could not be read or written: a file that cannot be read or written on the way is reported
// and the save goes on where it can; a failure to write the line record, the sections or the
// connection points stops it, and the editor keeps the line open.
ResultOf<SavedLine> saveLineSections(Tdm1 &dm, MapRows &rows, int lineMapId, LineEditState &state);

// Reads a per-map file of the map ("lms_", "lmisp_" or "lmimsp_" + the map's ID) into one of
// its tables without showing anything: an absent file empties the table, a file that cannot be
// read leaves the table as it was and fails with "Error loading the file …!".
Result reloadMapTable(Tdm1 &dm, Table &table, const QString &prefix, int lineMapId);

} // namespace corvetta
