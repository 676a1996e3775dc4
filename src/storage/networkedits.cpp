/*
 * Carries out the network editors' commands on a Tdm1. The list readers pull names and colours out
 * of its tables. The save and delete operations check what the user entered, change the tables
 * through Tdm1 methods or row appends, and write the files. Each change returns a Result or
 * ResultOf whose failures and told messages carry translated text for the user, wrapped around the
 * reason the lower call gave. Several readers set a table's sort order before walking it, so rows
 * come out in ID or line order. Duplicate names are found ignoring letter case, and names in
 * messages go through commaList.
 */
#include "storage/networkedits.h"

#include "storage/networkrows.h"
#include "storage/tdm1.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace corvetta {

namespace {

// Whether a row of the table has the name, letter case aside: the editors refuse a new name
// that differs from another only in letter case.
bool hasNameIgnoringCase(const Table &table, const QString &field, const QString &name, int exceptId = -1)
{
    // With the default exceptId of -1, no row is skipped unless a row's ID is itself -1.
    for (int r = 0; r < table.rowCount(); ++r)
        if (table.intValue(r, QStringLiteral("ID")) != exceptId &&
            QString::compare(table.textValue(r, field), name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString errorSavingFile(const Table &table)
{
    return QCoreApplication::translate("Project", "Error saving the file %1").arg(table.fileName());
}

} // namespace

// --- names -------------------------------------------------------------------------------------

QString trimName(const QString &name)
{
    // Treats as trimmable: every code point up to 0x20, DEL, and any character Qt counts as space.
    // For example, " \tNord\n" becomes "Nord", and a name made only of such characters becomes
    // empty.
    const auto trimmable = [](QChar c) { return c.unicode() <= 0x20 || c.unicode() == 0x7F || c.isSpace(); };
    qsizetype begin = 0, end = name.size();
    while (begin < end && trimmable(name.at(begin)))
        ++begin;
    // The second loop stops at begin, so an all-trimmable name ends with begin equal to end and
    // yields an empty string.
    while (end > begin && trimmable(name.at(end - 1)))
        --end;
    return name.mid(begin, end - begin);
}

QString commaList(const QStringList &names)
{
    QStringList parts;
    for (const QString &name : names) {
        // A name is quoted if it holds any space, comma, double quote or control character. For
        // example, {"A", "B C", "x\"y"} gives A,"B C","x""y". An empty name adds an empty unquoted
        // part.
        bool quote = false;
        for (QChar c : name)
            if (c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('"') || c.unicode() < 0x20 ||
                c.unicode() == 0x7F)
                quote = true;
        if (quote) {
            QString inner = name;
            // Doubling the inner quotes keeps the quoted form readable back as one name.
            inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            parts.append(QLatin1Char('"') + inner + QLatin1Char('"'));
        } else {
            parts.append(name);
        }
    }
    return parts.join(QLatin1Char(','));
}

// --- what the editors list ------------------------------------------------------------------

QStringList nonEmptyNames(Table &table, const QString &field)
{
    // The sort order is set on the table passed in, which is why the table is taken by non-const
    // reference; rows are then read in idxID order.
    table.setSortOrder(QStringLiteral("idxID"));
    QStringList names;
    for (int r = 0; r < table.rowCount(); ++r) {
        const QString name = table.textValue(r, field);
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

QStringList stationNames(Tdm1 &dm)
{
    return nonEmptyNames(dm.cdsStations, QStringLiteral("Station"));
}

QStringList lineNames(Tdm1 &dm)
{
    return nonEmptyNames(dm.cdsLines, QStringLiteral("Line"));
}

QStringList lineMapNames(Tdm1 &dm)
{
    return nonEmptyNames(dm.cdsLineMaps, QStringLiteral("Name"));
}

QStringList lineStationNames(Tdm1 &dm, int lineId)
{
    Table &stations = dm.cdsLineStations;
    // With idxLineStations set, the rows that rowsWhere yields for the line follow that index,
    // which the header calls travelling order.
    stations.setSortOrder(QStringLiteral("idxLineStations"));
    QStringList names;
    for (int r : stations.rowsWhere(Table::fieldEquals({{QStringLiteral("LineID"), lineId}}))) {
        // A station ID that StationNameByID maps to an empty name is dropped, so the list can be
        // shorter than the line's rows.
        const QString name = dm.StationNameByID(stations.intValue(r, QStringLiteral("StationID")));
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

QStringList recallListNames(Tdm1 &dm)
{
    Table &recall = dm.cdsNewStations;
    // The recall list is walked in idxID order, and each row's StationID is turned into a name.
    recall.setSortOrder(QStringLiteral("idxID"));
    QStringList names;
    for (int r = 0; r < recall.rowCount(); ++r) {
        const QString name = dm.StationNameByID(recall.intValue(r, QStringLiteral("StationID")));
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

int defaultLineColor(const Tdm1 &dm)
{
    const Table &prefs = dm.cdsPrefs;
    // Without a preferences row the default is 0, which is black.
    if (prefs.isEmpty())
        return 0;
    // Packs the channels into one int. For example, red 255, green 128 and blue 0 give 255 +
    // 128·256 = 33023.
    return prefs.intValue(0, QStringLiteral("LineColorRed")) +
           prefs.intValue(0, QStringLiteral("LineColorGreen")) * 256 +
           prefs.intValue(0, QStringLiteral("LineColorBlue")) * 65536;
}

std::optional<int> ownLineColor(Tdm1 &dm, int lineId)
{
    Table &graphic = dm.cdsLineGraphic;
    // A negative ID skips the lookup; find's negative result for a missing row also means the line
    // has no colour of its own.
    const int row = lineId < 0 ? -1 : graphic.find(QStringLiteral("idxLineID"), {lineId});
    if (row < 0)
        return std::nullopt;
    return graphic.intValue(row, QStringLiteral("ColorRed")) +
           graphic.intValue(row, QStringLiteral("ColorGreen")) * 256 +
           graphic.intValue(row, QStringLiteral("ColorBlue")) * 65536;
}

// --- stations -------------------------------------------------------------------------------

ResultOf<StationsAdded> addTypedStations(Tdm1 &dm, const QStringList &lines, bool remember, bool startNewList)
{
    ResultOf<StationsAdded> done;
    StationsAdded &out = done.value;
    Result notWritten, recallNotWritten; // the first failed write of each, with its reason
    // Returns true when the write failed, and stores it in first only while first is still ok, so
    // the message shows the first reason of each kind.
    const auto failed = [](Result &first, const Result &write) {
        if (!write && first)
            first = write;
        return !write;
    };
    bool recallSaveFailed = false;
    bool listStarted = false;
    bool noFreeId = false;
    QStringList existing;
    for (const QString &line : lines) {
        const QString name = trimName(line);
        // typed gets every line, including empty ones, so it lines up one to one with the input.
        out.typed.append(name);
        if (name.isEmpty())
            continue;
        // Typed names are only compared with the stations table. A name already present goes to
        // existing, and the result is told about it rather than failed.
        if (hasNameIgnoringCase(dm.cdsStations, QStringLiteral("Station"), name)) {
            existing.append(name);
            continue;
        }
        const ResultOf<int> added = dm.AddStation(name);
        // Every failed add lands in notSaved. Only write failures keep a reason, and a Full
        // failure adds the no-free-ID message.
        if (!added) {
            if (added.failedWith(Failure::Write))
                failed(notWritten, added);
            noFreeId = noFreeId || added.failedWith(Failure::Full);
            out.notSaved.append(name);
            continue;
        }
        const int id = added.value;
        out.added.append(name);
        if (remember) {
            // The recall list is emptied at most once, before the first station actually added. If
            // nothing gets added, an existing list stays untouched.
            if (startNewList && !listStarted) {
                listStarted = true;
                if (failed(recallNotWritten, dm.ClearNewStations()))
                    recallSaveFailed = true;
            }
            if (failed(recallNotWritten, dm.RememberNewStation(id)))
                recallSaveFailed = true;
        }
    }

    // A recall list that could not be written is not reported as saved.
    if (recallSaveFailed)
        done.fail(recallNotWritten.because(errorSavingFile(dm.cdsNewStations)));
    if (noFreeId)
        done.fail(Tdm1::noFreeIdMessage(QStringLiteral("station")));
    if (!out.notSaved.isEmpty())
        done.fail(
            notWritten.because(QCoreApplication::translate("Project", "The following stations could not be saved: %1")
                                   .arg(commaList(out.notSaved))));
    if (!existing.isEmpty())
        done.tell(QCoreApplication::translate("Project", "The following stations already existed: %1")
                      .arg(commaList(existing)));
    return done;
}

Result renameStationAsTyped(Tdm1 &dm, const QString &oldName, const QString &newName)
{
    Result renamed = dm.RenameStation(oldName, newName);
    if (!renamed)
        renamed.fail(renamed.because(
            QCoreApplication::translate("Project", "Error changing the station %1 in %2!").arg(oldName, newName)));
    return renamed;
}

Result deleteStationNamed(Tdm1 &dm, const QString &name)
{
    Result deleted = dm.DeleteStationByName(name);
    if (!deleted)
        deleted.fail(
            deleted.because(QCoreApplication::translate("Project", "Error deleting the station: %1 !").arg(name)));
    return deleted;
}

// --- lines ----------------------------------------------------------------------------------

ResultOf<LineSaved> saveLineAsEdited(Tdm1 &dm, const QString &oldName, const QString &name, std::optional<int> color)
{
    ResultOf<LineSaved> done;
    LineSaved &out = done.value;
    int lineId = -1;
    if (oldName.isEmpty()) {
        out.added = true;
        if (name.isEmpty()) {
            // A new line with an empty name fails without a message. out.added is already true for
            // every new-line attempt.
            done.fail();
            return done;
        }
        if (hasNameIgnoringCase(dm.cdsLines, QStringLiteral("Line"), name)) {
            done.fail(QCoreApplication::translate("Project", "Line already exists"));
            return done;
        }
        const ResultOf<int> added = dm.AddLine(name);
        if (!added) {
            // Nothing was stored: the user keeps the edit area to try again.
            done.fail(added.failedWith(Failure::Full) ? added.message() : added.because(errorSavingFile(dm.cdsLines)));
            return done;
        }
        lineId = added.value;
        out.name = name;
    } else {
        out.name = oldName;
        // An oldName that is not found gives -1, and the colour step is then skipped.
        lineId = dm.LineIDByName(oldName);
        if (name != oldName && !name.isEmpty()) {
            // A refused rename is only told. out.name keeps the old name, and the colour is still
            // saved.
            if (const Result renamed = dm.RenameLine(oldName, name))
                out.name = name;
            else
                done.tell(renamed.because(
                    QCoreApplication::translate("Project", "Error changing the line %1 in %2").arg(oldName, name)));
        }
    }
    if (lineId < 0)
        return done;

    Result colored;
    if (color) {
        // Unpacks the packed colour. For example, 33023 gives red 255, green 128 and blue 0.
        colored = dm.SetLineColor(lineId, *color & 0xff, (*color >> 8) & 0xff, (*color >> 16) & 0xff);
    } else {
        Table &graphic = dm.cdsLineGraphic;
        graphic.setSortOrder(QStringLiteral("idxLineID"));
        // Without a colour, the line's graphic rows are removed so the line falls back to the
        // default colour, and the table is saved.
        graphic.removeIf(Table::fieldEquals({{QStringLiteral("LineID"), lineId}}));
        colored = dm.saveLineGraphic();
    }
    // Messages from the colour step are passed on, and a failed colour write is told rather than
    // failed.
    done.messages += colored.messages;
    if (!colored)
        done.tell(colored.because(errorSavingFile(dm.cdsLineGraphic)));
    return done;
}

Result deleteLineNamed(Tdm1 &dm, const QString &name)
{
    Result deleted = dm.DeleteLineByName(name);
    if (!deleted)
        deleted.fail(deleted.because(QCoreApplication::translate("Project", "Error deleting the line %1").arg(name)));
    return deleted;
}

// --- stations of a line ---------------------------------------------------------------------

Result assignLineStations(Tdm1 &dm, const QString &lineName, const QStringList &names)
{
    const int lineId = dm.LineIDByName(lineName);
    Table &table = dm.cdsLineStations;
    // hasRows tells whether the line already has stations, and that picks one of three cases:
    // replace, first assignment, or removal.
    const bool hasRows = table.findIf(Table::fieldEquals({{QStringLiteral("LineID"), lineId}})) >= 0;
    const QString notRemoved =
        QCoreApplication::translate("Project", "Error removing the stations of the line %1 from the line maps")
            .arg(lineName);
    Result result;

    if (!names.isEmpty() && hasRows) {
        // Maps are pruned only when the line maps file exists. Because this happens before the
        // replace, a failure here returns with the line's stations unchanged.
        if (QFileInfo::exists(dm.projectFile(dm.cdsLineMaps.fileName())) &&
            !result.take(dm.PruneLineFromMaps(lineId, names)))
            return result.fail(result.because(notRemoved));
        if (!result.take(dm.ReplaceLineStations(lineId, names)))
            return result.fail(result.because(errorSavingFile(table)));
        return result;
    }
    if (!names.isEmpty()) {
        table.setSortOrder(QStringLiteral("idxLineStations"));
        for (int i = 0; i < names.size(); ++i)
            appendLineStation(dm, {lineId, i + 1, dm.StationIDByName(names.at(i))});
        if (!result.take(dm.saveLineStations()))
            return result.fail(result.because(errorSavingFile(table)));
        return result;
    }
    if (hasRows) {
        // The line's rows are first removed from the maps; only then are its station rows deleted
        // and saved. An empty list for a line with no stations does nothing and succeeds.
        if (!result.take(dm.RemoveLineStationsFromMaps(lineId)))
            return result.fail(result.because(notRemoved));
        table.removeIf(Table::fieldEquals({{QStringLiteral("LineID"), lineId}}));
        if (!result.take(dm.saveLineStations()))
            return result.fail(result.because(errorSavingFile(table)));
    }
    return result;
}

// --- project options ------------------------------------------------------------------------

Result saveDefaultLineColor(Tdm1 &dm, int red, int green, int blue)
{
    Table &prefs = dm.cdsPrefs;
    if (prefs.isEmpty())
        prefs.append(prefs.newRow());
    prefs.setValue(0, QStringLiteral("LineColorRed"), red);
    prefs.setValue(0, QStringLiteral("LineColorGreen"), green);
    prefs.setValue(0, QStringLiteral("LineColorBlue"), blue);
    Result result = dm.savePrefs();
    // If the preferences cannot be saved, the call returns before the web loader is written.
    if (!result)
        return result;
    if (const Result written = dm.WriteWebLoader(); !written)
        result.tell(
            written.because(QCoreApplication::translate("Project", "Error saving the file %1").arg(kWebLoaderFile)));
    return result;
}

} // namespace corvetta
