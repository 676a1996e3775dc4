/*
 * Arranges the names of a stored line map and undoes such an arrangement. A scene built from the
 * map's rows yields an arrangement, its changes go into the tables, only the files whose rows
 * differ are written, and the map image is drawn again. The map's station text rows, transfer text
 * rows and its share of the label shift table are captured as snapshots before and after, and
 * travel in the undo record. Undoing first checks that the current rows still equal the "after"
 * snapshot, then writes the "before" rows through the same path as arranging, with the same
 * rollback when a file cannot be written.
 */
#include "linemap/names/arrangenames.h"

#include "linemap/editor/previewpainter.h"
#include "linemap/output/mapexport.h"
#include "linemap/render/mapscene.h"
#include "linemap/render/renderer.h"
#include "storage/linemaprows.h"
#include "storage/maprows.h"
#include "storage/tdm1.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <functional>

namespace corvetta {

namespace {

// The rows an arrangement touches: the map's station text rows, its transfer station text
// rows and its rows of the label shift table.
struct Snapshot {
    // Station and transfer text rows are the whole tables held by `rows`; label shifts are only
    // this map's rows of a table the data module shares between maps.
    QList<Row> stationTexts, transferTexts, labelShifts;
};

// Copies each row the predicate accepts, in table order; an empty predicate accepts every row.
QList<Row> rowsOf(const Table &t, const Table::Predicate &accept = {})
{
    QList<Row> out;
    for (int r = 0; r < t.rowCount(); ++r)
        if (!accept || accept(t, r))
            out.append(t.row(r));
    return out;
}

Table::Predicate ofMap(int lineMapId)
{
    return Table::fieldEquals({{QStringLiteral("LineMapID"), lineMapId}});
}

// The label shift table is filtered by LineMapID so that other maps' rows are neither captured nor
// later replaced.
Snapshot snapshotOf(const Tdm1 &dm, const MapRows &rows)
{
    return {rowsOf(rows.stationPrefs), rowsOf(rows.multiStationPrefs),
            rowsOf(dm.cdsLineMapLineTextOffset, ofMap(rows.lineMapId()))};
}

// Whether two lists hold the same rows, in whatever order.
bool sameRows(const QList<Row> &a, const QList<Row> &b)
{
    // Lists of different length differ without building any keys.
    if (a.size() != b.size())
        return false;
    // Each row becomes one key of its values joined by a NUL character, with a marker standing in
    // for an invalid value.
    const auto keys = [](const QList<Row> &rows) {
        QStringList out;
        for (const Row &r : rows) {
            QStringList values;
            for (const QVariant &v : r)
                values.append(v.isValid() ? v.toString() : QStringLiteral("\x01"));
            out.append(values.join(QChar(0)));
        }
        // Sorting makes row order irrelevant while keeping duplicates, so a row listed twice in
        // one list and once in the other still makes the lists differ.
        out.sort();
        return out;
    };
    return keys(a) == keys(b);
}

// Replaces the tables' contents with the snapshot. For label shifts this map's rows are removed
// before the snapshot's are appended, so they are not doubled and other maps' rows stay.
void restore(Tdm1 &dm, MapRows &rows, const Snapshot &s)
{
    rows.stationPrefs.clear();
    rows.stationPrefs.appendRows(s.stationTexts);
    rows.multiStationPrefs.clear();
    rows.multiStationPrefs.appendRows(s.transferTexts);
    dm.cdsLineMapLineTextOffset.removeIf(ofMap(rows.lineMapId()));
    dm.cdsLineMapLineTextOffset.appendRows(s.labelShifts);
}

} // namespace

// Each change deletes the row under its key before appending the new one. A change without a row
// only deletes, so an arrangement can also remove rows.
void applyNameArrangement(Tdm1 &dm, MapRows &rows, const NameArrangement &a)
{
    for (const StationTextChange &c : a.stationTexts) {
        deleteLineMapStationPrefs(rows.stationPrefs, c.lineId, 0, c.stationId);
        if (c.row)
            appendLineMapStationPrefs(rows.stationPrefs, {c.lineId, 0, c.stationId, c.row->Position, c.row->OffsetX,
                                                          c.row->OffsetY, c.row->TextDirection, c.row->Rotation});
    }
    for (const TransferTextChange &c : a.transferTexts) {
        deleteLineMapMultiStationPrefs(rows.multiStationPrefs, c.stationId);
        if (c.row)
            appendLineMapMultiStationPrefs(
                rows.multiStationPrefs,
                {c.stationId, c.row->Position, c.row->OffsetX, c.row->OffsetY, c.row->TextDirection, c.row->Rotation});
    }
    for (const LabelShiftChange &c : a.labelShifts) {
        deleteLineMapLineTextOffset(dm, a.lineMapId, c.lineId, c.position);
        if (c.shift)
            appendLineMapLineTextOffset(dm,
                                        {a.lineMapId, c.lineId, c.position, c.sectionId, c.shift->x(), c.shift->y()});
    }
}

namespace {

// Moves the tables from `from` to `to` and writes the files whose rows differ. When a file
// cannot be written, the tables go back to `from` and the files written before are written
// again, so that memory and disk keep the rows they had.
Result writeRows(Tdm1 &dm, MapRows &rows, const Snapshot &from, const Snapshot &to)
{
    // Compared before `restore` replaces the tables, since `from` and `to` are the only record of
    // both states. Only files whose rows differ are saved.
    const bool station = !sameRows(from.stationTexts, to.stationTexts);
    const bool transfer = !sameRows(from.transferTexts, to.transferTexts);
    const bool shifts = !sameRows(from.labelShifts, to.labelShifts);
    // The tables take `to` even when no file needs writing.
    restore(dm, rows, to);
    Result result;
    QList<std::function<Result()>> written;
    // Once a save fails, later steps are skipped. Each successful save is kept so it can be run
    // again after the rollback.
    const auto step = [&](bool needed, const QString &file, const std::function<Result()> &save) {
        if (!needed || !result.ok)
            return;
        const Result r = save();
        if (r) {
            written.append(save);
            result.messages += r.messages;
        } else {
            result.messages += r.messages;
            result.fail(QCoreApplication::translate("ArrangeNames", "Error saving the file %1")
                            .arg(QDir::toNativeSeparators(dm.projectFile(file))));
        }
    };
    const int id = rows.lineMapId();
    step(station, rows.stationPrefs.fileNameFor(id), [&] { return rows.saveStationPrefs(dm); });
    step(transfer, rows.multiStationPrefs.fileNameFor(id), [&] { return rows.saveMultiStationPrefs(dm); });
    step(shifts, dm.cdsLineMapLineTextOffset.fileName(), [&] { return dm.saveLineMapLineTextOffset(); });
    // On failure the tables go back to `from` and each file saved earlier is saved again from
    // them. Messages from those saves are added, but their failure does not change the result.
    if (!result.ok) {
        restore(dm, rows, from);
        for (const auto &save : written)
            result.messages += save().messages;
    }
    return result;
}

// The lines the user reads: what was done, then the names that found no free place.
QStringList summaryOf(const QString &mapName, const NameArrangement &a)
{
    QStringList out;
    // With nothing colliding before, only this one line is returned.
    if (a.collidedBefore == 0) {
        out.append(QCoreApplication::translate(
                       "ArrangeNames", "No name of the line map %1 collides with anything; nothing was changed.")
                       .arg(mapName));
        return out;
    }
    // Counts every change of the three kinds, removals included.
    const int moved = int(a.stationTexts.size() + a.transferTexts.size() + a.labelShifts.size());
    const QString placed =
        moved == 1 ? QCoreApplication::translate("ArrangeNames", "Line map %1: %2 of %3 names and labels collided; "
                                                                 "1 was placed anew.")
                   : QCoreApplication::translate("ArrangeNames", "Line map %1: %2 of %3 names and labels collided; "
                                                                 "%4 were placed anew.");
    // One pass over the text, so that a "%2" in the map's name stays as it is.
    const QString before = QString::number(a.collidedBefore), names = QString::number(a.names);
    // The singular text has no %4, so it takes three arguments.
    out.append(moved == 1 ? placed.arg(mapName, before, names)
                          : placed.arg(mapName, before, names, QString::number(moved)));
    if (a.after.isEmpty()) {
        out.append(QCoreApplication::translate("ArrangeNames", "Now no name collides with anything."));
    } else {
        out.append(a.after.size() == 1
                       ? QCoreApplication::translate("ArrangeNames",
                                                     "1 found no free place and stands where it overlaps least:")
                       : QCoreApplication::translate("ArrangeNames",
                                                     "%1 found no free place and stand where they overlap least:")
                             .arg(a.after.size()));
        for (const NameCollision &c : a.after)
            out.append(describeNameCollision(c));
    }
    return out;
}

// The same in one text, without the list of names.
QString summaryText(const QString &mapName, const NameArrangement &a)
{
    const QStringList lines = summaryOf(mapName, a);
    // Keeps the first line, or the first two when there were collisions: the count, then either
    // the all-clear or the header of the list. The listed names are left out.
    return lines.mid(0, a.collidedBefore == 0 ? 1 : 2).join(QLatin1Char(' '));
}

Result readMap(Tdm1 &dm, int lineMapId, TLineMapPrefs &prefs, MapRows &rows)
{
    // Checked before preparing the map so that a missing map gets its own message.
    if (dm.cdsLineMaps.findIf(Table::fieldEquals({{QStringLiteral("ID"), lineMapId}})) < 0)
        return Result::failure(
            QCoreApplication::translate("ArrangeNames", "The line map %1 does not exist.").arg(lineMapId));
    return prepareMapForOutput(dm, lineMapId, prefs, rows);
}

} // namespace

// The map image, as the editor writes it when a page is saved.
Result writeStoredMapImage(Tdm1 &dm, const TLineMapPrefs &prefs, const MapRows &rows)
{
    const MapScene scene = MapScene::build(dm, rows.lineMapId(), prefs, rows);
    RenderSettings settings;
    settings.show = kEditorDefaultShow;
    QImage image = renderSceneImage(scene, settings);
    // A failed render is tried again without SHOW_IMAGE.
    if (image.isNull()) {
        // A picture that cannot be read is left out, as the editor leaves it out.
        settings.show &= ~SHOW_IMAGE;
        image = renderSceneImage(scene, settings);
    }
    return SaveLineMapImage(image, dm.state.projectDirectory, rows.lineMapId());
}

ResultOf<ArrangedNames> arrangeNames(Tdm1 &dm, const TLineMapPrefs &prefs, MapRows &rows, const NameFilter &movable)
{
    ResultOf<ArrangedNames> done;
    ArrangedNames &out = done.value;
    // The scene is built from the rows as they stand before any change.
    const MapScene scene = MapScene::build(dm, rows.lineMapId(), prefs, rows);
    out.arrangement = arrangeSceneNames(scene, kNameClearance, movable);
    out.summary = summaryText(prefs.Name, out.arrangement);
    // With no row to change nothing is written, no image is drawn, and the undo record stays
    // invalid.
    if (!out.arrangement.changesRows()) {
        done.messages = summaryOf(prefs.Name, out.arrangement);
        return done;
    }
    // `before` must be taken ahead of applying and `after` once applied: `writeRows` uses the pair
    // to choose the files and to roll back.
    const Snapshot before = snapshotOf(dm, rows);
    applyNameArrangement(dm, rows, out.arrangement);
    const Snapshot after = snapshotOf(dm, rows);
    // When writing fails, the tables are already back at `before` and the undo record stays
    // invalid.
    if (!done.take(writeRows(dm, rows, before, after)))
        return done;
    done.messages += summaryOf(prefs.Name, out.arrangement);
    // The image is drawn only once the rows are on disk. A failure here adds notes but keeps the
    // rows written.
    out.notes = writeStoredMapImage(dm, prefs, rows).messages;
    done.messages += out.notes;
    // Both sides are kept so that undoing can refuse once the rows have changed since.
    out.undo = {rows.lineMapId(),    before.stationTexts, after.stationTexts, before.transferTexts,
                after.transferTexts, before.labelShifts,  after.labelShifts};
    return done;
}

ResultOf<ArrangedNames> arrangeNames(Tdm1 &dm, int lineMapId)
{
    TLineMapPrefs prefs;
    MapRows rows(dm);
    const Result read = readMap(dm, lineMapId, prefs, rows);
    if (!read)
        return read;
    ResultOf<ArrangedNames> done = arrangeNames(dm, prefs, rows);
    // What reading the map said comes before what arranging said, both in the messages and in the
    // notes.
    done.messages = read.messages + done.messages;
    done.value.notes = read.messages + done.value.notes;
    return done;
}

Result undoArrangeNames(Tdm1 &dm, const TLineMapPrefs &prefs, MapRows &rows, const ArrangedNamesUndo &undo)
{
    // A record for another map than the one `rows` holds is refused as well.
    if (!undo.isValid() || undo.lineMapId != rows.lineMapId())
        return Result::failure(
            QCoreApplication::translate("ArrangeNames", "There is no arrangement of names to undo."));
    const Snapshot now = snapshotOf(dm, rows);
    // Any difference in any of the three row sets refuses the undo before anything is written.
    if (!sameRows(now.stationTexts, undo.stationTextsAfter) || !sameRows(now.transferTexts, undo.transferTextsAfter) ||
        !sameRows(now.labelShifts, undo.labelShiftsAfter))
        return Result::failure(
            QCoreApplication::translate(
                "ArrangeNames",
                "The names of the line map %1 were changed after they were arranged; the arrangement cannot be "
                "undone.")
                .arg(prefs.Name));
    // Goes from the rows now to the "before" rows. A failed file leaves tables and disk as they
    // are now.
    Result result =
        writeRows(dm, rows, now, {undo.stationTextsBefore, undo.transferTextsBefore, undo.labelShiftsBefore});
    if (!result.ok)
        return result;
    result.tell(QCoreApplication::translate("ArrangeNames",
                                            "The names of the line map %1 stand as they did before they were arranged.")
                    .arg(prefs.Name));
    result.messages += writeStoredMapImage(dm, prefs, rows).messages;
    return result;
}

Result undoArrangeNames(Tdm1 &dm, const ArrangedNamesUndo &undo)
{
    TLineMapPrefs prefs;
    MapRows rows(dm);
    Result result;
    // Validity is checked before the map is read, so an empty record never touches the files.
    if (!undo.isValid())
        return Result::failure(
            QCoreApplication::translate("ArrangeNames", "There is no arrangement of names to undo."));
    if (!result.take(readMap(dm, undo.lineMapId, prefs, rows)))
        return result;
    result.take(undoArrangeNames(dm, prefs, rows, undo));
    return result;
}

ResultOf<QList<NameCollision>> findMapNameCollisions(Tdm1 &dm, int lineMapId)
{
    TLineMapPrefs prefs;
    MapRows rows(dm);
    const Result read = readMap(dm, lineMapId, prefs, rows);
    if (!read)
        return read;
    // Collisions come from a scene of the stored rows; nothing is written.
    return {read, findNameCollisions(MapScene::build(dm, lineMapId, prefs, rows))};
}

} // namespace corvetta
