#pragma once

#include "base/result.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace corvetta {

class Table;
class Tdm1;

// What the network editors (stations, lines, stations of a line, project options) read from
// and change in the tables, one operation per command. Each checks what the user entered,
// changes the tables, writes the files and says in the program's words what the user is to
// be told; the editors only show lists and results and forward clicks.

// --- names ----------------------------------------------------------------------------------

// A name as it is stored: without spaces and control characters at either end.
QString trimName(const QString &name);
// Names joined by commas; a name with a space, comma, double quote or control character is
// quoted, its double quotes doubled.
QString commaList(const QStringList &names);

// --- what the editors list ------------------------------------------------------------------

// The non-empty texts of one field of a table, visited in its idxID order.
QStringList nonEmptyNames(Table &table, const QString &field);
// The names of the stations, lines and line maps, in ID order (nameless rows left out).
QStringList stationNames(Tdm1 &dm);
QStringList lineNames(Tdm1 &dm);
QStringList lineMapNames(Tdm1 &dm);
// The names of a line's stations in travelling order; unknown or empty names are left out.
QStringList lineStationNames(Tdm1 &dm, int lineId);
// The stations of the recall list for a new line, in its order.
QStringList recallListNames(Tdm1 &dm);
// The default colour of new lines (red + green·256 + blue·65536; black without preferences).
int defaultLineColor(const Tdm1 &dm);
// The colour a line has of its own, if it has one.
std::optional<int> ownLineColor(Tdm1 &dm, int lineId);

// --- stations -------------------------------------------------------------------------------

// (The result is ok when every new name was stored and remembered as asked.)
struct StationsAdded {
    QStringList added;    // the stations added, in the order typed
    QStringList notSaved; // the names that could not be stored, for the user to try again
    QStringList typed;    // the typed lines, each trimmed
};
// "Save changes" for new stations: each typed line (trimmed; empty ones skipped) becomes a
// station unless one of that name exists already, letter case aside. With `remember` the new
// stations are added to the recall list for a new line, which `startNewList` empties first.
ResultOf<StationsAdded> addTypedStations(Tdm1 &dm, const QStringList &lines, bool remember, bool startNewList);
// Renames a station; fails with "Error changing the station <old> in <new>!".
Result renameStationAsTyped(Tdm1 &dm, const QString &oldName, const QString &newName);
// Deletes a station with its cascade; fails with "Error deleting the station: <name> !" after
// whatever the cascade reported.
Result deleteStationNamed(Tdm1 &dm, const QString &name);

// --- lines ----------------------------------------------------------------------------------

// (The result fails when the line was not stored: the edit area stays open.)
struct LineSaved {
    QString name;       // the name the line has now (the old one when a rename failed)
    bool added = false; // the line is new
};
// "Save changes" of the lines editor: a new line (`oldName` empty) or the line `oldName`
// gets the name `name` and, unless `color` is empty (the default colour), a colour of its own.
// A new line of a name that exists (letter case aside) fails with "Line already exists"; a
// line that cannot be stored fails with "Error saving the file lines.ptf" (or, when no ID is
// left, the message of Tdm1::noFreeIdMessage). A refused rename
// ("Error changing the line <old> in <new>") or a colour that cannot be written ("Error saving
// the file line_graphic.ptf") is reported, the rest is saved all the same.
ResultOf<LineSaved> saveLineAsEdited(Tdm1 &dm, const QString &oldName, const QString &name, std::optional<int> color);
// Deletes a line with its cascade; fails with "Error deleting the line <name>".
Result deleteLineNamed(Tdm1 &dm, const QString &name);

// --- stations of a line ---------------------------------------------------------------------

// "Save changes" of the line stations editor: the line's stations become `names`, in this
// order; their rows on the maps whose stations the line no longer has go. Fails with "Error
// removing the stations of the line <line> from the line maps" or "Error saving the file
// line_stations.ptf" (and the tables hold what was done up to there).
Result assignLineStations(Tdm1 &dm, const QString &lineName, const QStringList &names);

// --- project options ------------------------------------------------------------------------

// "Save changes" of the project options: the default colour of new lines. Fails with the
// preferences file's message when it cannot be written; a web loader page that cannot be
// written is reported ("Error saving the file webloader.htm") and the options count as saved.
Result saveDefaultLineColor(Tdm1 &dm, int red, int green, int blue);

} // namespace corvetta
