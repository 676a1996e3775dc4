#pragma once

#include "base/result.h"
#include "linemap/editor/lineeditstate.h"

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

// --- the steps of the stored form, for the save and its tests ------------------------------

// Splits every section at each end point of another section that lies strictly inside it.
// The parts follow one another from the old start to the old end, each with the old section's
// number, group, changes and displacement, and SC_SPLIT.
void splitSectionsAtEnds(QList<TLineSection> &sections);
// Orders the sections into groups (chains joined end to start, with exactly two section ends at
// each link; a chain closed on its own start is a ring) and numbers the groups 1, 2, …;
// sections that meet a chain end to end or start to start are reversed.
void groupSections(QList<TLineSection> &sections);
// Joins consecutive sections of one group that run on in the same direction. `newIndex` gets,
// for each section index before the merge, its index after it.
void mergeSections(QList<TLineSection> &sections, QList<int> *newIndex = nullptr);
// The connection points of a line: a row for each section end where three or more ends meet,
// and the two closing rows of a ring line.
QList<TLineConnection> connectionRowsOf(const QList<TLineSection> &sections);

} // namespace corvetta
