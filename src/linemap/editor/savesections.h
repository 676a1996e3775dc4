#pragma once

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

// One thing that went wrong while saving, in the program's words.
struct SaveProblem {
    QString file;    // full path of the file
    QString message; // "Error loading the file …!" or "Error saving the file …"
    bool operator==(const SaveProblem &) const = default;
};

// What saving a line wrote and what went wrong. A file that cannot be read or written on the
// way is reported and the save goes on where it can; a failure to write the line record, the
// sections or the connection points stops it, and the editor keeps the line open.
struct SaveSectionsResult {
    QStringList written;         // full paths, in the order written
    QList<SaveProblem> problems; // every failure, in the order met
    int stoppedAt = -1;          // index in problems of the failure that stopped the save, −1 for none
    bool writeFailed = false;    // some file could not be written (the editor keeps the line open)

    bool ok() const { return stoppedAt < 0; }
    std::optional<SaveProblem> stoppingFailure() const;
    // The messages the window shows, in order.
    QStringList messages() const;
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
SaveSectionsResult saveLineSections(Tdm1 &dm, MapRows &rows, int lineMapId, LineEditState &state);

// Reads a per-map file of the map ("lms_", "lmisp_" or "lmimsp_" + the map's ID) into one of
// its tables without showing anything: an absent file empties the table, a file that cannot be
// read leaves the table as it was and is returned as a problem.
std::optional<SaveProblem> reloadMapTable(Tdm1 &dm, Table &table, const QString &prefix, int lineMapId);

} // namespace corvetta
