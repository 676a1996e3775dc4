#include "storage/linemapedits.h"

#include "storage/networkedits.h"
#include "storage/tdm1.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace corvetta {

namespace {

// Reads the project's line_map_prefs.ptf again; without one the table starts empty.
Result reloadProjectPrefs(Tdm1 &dm)
{
    const QString path = dm.projectFile(dm.cdsLineMapPrefs.fileName());
    if (QFileInfo::exists(path))
        return LoadLineMapPrefsTable(dm, path);
    dm.cdsLineMapPrefs.clear();
    return Result::success();
}

// The template's values (its record of map 1) for a map without a record of its own. The
// project's records are read again afterwards: the template must never stand in for them.
void readTemplate(Tdm1 &dm, TLineMapPrefs &prefs, Result &reported)
{
    prefs = TLineMapPrefs();
    const Result loaded = LoadLineMapPrefsTable(dm, dm.programFile(dm.cdsLineMapPrefs.fileName()));
    reported.messages += loaded.messages;
    if (loaded)
        ReadLineMapPrefs(dm, 1, prefs);
    reported.messages += reloadProjectPrefs(dm).messages;
}

// Whether another map than `exceptId` has the name, letter case aside.
bool mapNameTaken(const Tdm1 &dm, const QString &name, int exceptId = -1)
{
    const Table &maps = dm.cdsLineMaps;
    for (int r = 0; r < maps.rowCount(); ++r)
        if (maps.intValue(r, QStringLiteral("ID")) != exceptId &&
            QString::compare(maps.textValue(r, QStringLiteral("Name")), name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString errorSavingFile(const Table &table)
{
    return QCoreApplication::translate("Project", "Error saving the file %1").arg(table.fileName());
}

} // namespace

Result newLineMapSettings(Tdm1 &dm, TLineMapPrefs &prefs)
{
    Result result;
    readTemplate(dm, prefs, result);
    prefs.Name = QCoreApplication::translate("Project", "Map %1").arg(lineMapNames(dm).size() + 1);
    return result;
}

Result lineMapSettings(Tdm1 &dm, const QString &name, TLineMapPrefs &prefs)
{
    const int id = dm.LineMapIDByName(name);
    Result result;
    result.messages += reloadProjectPrefs(dm).messages;
    // A map without a record of its own starts from the template; saving gives it one.
    if (!ReadLineMapPrefs(dm, id, prefs))
        readTemplate(dm, prefs, result);
    prefs.Name = name;
    return result;
}

LineMapSaved saveLineMapSettings(Tdm1 &dm, const QString &oldName, const TLineMapPrefs &prefs)
{
    LineMapSaved out;
    const QString &name = prefs.Name;
    int id = -1;
    if (oldName.isEmpty()) {
        if (mapNameTaken(dm, name)) {
            out.result.fail(QCoreApplication::translate("Project", "Linemap already exists"));
            return out;
        }
        id = dm.AddLineMap(name);
        if (id < 0) {
            // The row was not written: take it back so that a second attempt starts clean.
            Table &maps = dm.cdsLineMaps;
            const int row = maps.find(QStringLiteral("idxMapName"), {name});
            if (row >= 0)
                maps.removeRow(row);
            maps.setSortOrder(QStringLiteral("idxID"));
            out.result.fail(id == Tdm1::kNoFreeId ? Tdm1::noFreeIdMessage(QStringLiteral("line map"))
                                                  : errorSavingFile(maps));
            return out;
        }
    } else {
        id = dm.LineMapIDByName(oldName);
        if (name != oldName && (mapNameTaken(dm, name, id) || !dm.RenameLineMap(oldName, name))) {
            out.result.fail(
                QCoreApplication::translate("Project", "Error changing the mapname %1 in %2").arg(oldName, name));
            return out;
        }
    }
    out.lineMapId = id;

    // The record goes into the project's own records. A new map may find a record left
    // behind under its ID by an interrupted delete: it is overwritten.
    out.result.messages += reloadProjectPrefs(dm).messages;
    Result saved = oldName.isEmpty() ? AppendLineMapPrefs(dm, id, prefs) : UpdateLineMapPrefs(dm, id, prefs);
    if (!saved)
        saved = oldName.isEmpty() ? UpdateLineMapPrefs(dm, id, prefs) : AppendLineMapPrefs(dm, id, prefs);
    out.result.messages += saved.messages;
    out.settingsSaved = saved.ok;
    if (!saved)
        out.result.tell(errorSavingFile(dm.cdsLineMapPrefs));
    return out;
}

Result deleteLineMapNamed(Tdm1 &dm, const QString &name)
{
    const int id = dm.LineMapIDByName(name);
    Result result;
    // The cascade saves the preference table: it must hold the project's records.
    result.messages += reloadProjectPrefs(dm).messages;
    if (id < 0 || !result.take(dm.DeleteLineMap(id)))
        result.fail(QCoreApplication::translate("Project", "Error deleting the linemap %1").arg(name));
    return result;
}

Result linesExistForMaps(const Tdm1 &dm)
{
    return dm.cdsLines.isEmpty() ? Result::failure(QCoreApplication::translate("Project", "No lines exist!"))
                                 : Result::success();
}

} // namespace corvetta
