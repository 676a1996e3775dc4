#include "linemap/prefs/linemapedits.h"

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

QString rasterWidthReplacedMessage(int stored, int used)
{
    return QCoreApplication::translate("Project", "The grid width of this map was %1. The template's grid width %2 is "
                                                  "used instead; save the settings to keep it.")
        .arg(stored)
        .arg(used);
}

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
    const std::optional<int> damaged = damagedRasterWidth(dm, id);
    if (!ReadLineMapPrefs(dm, id, prefs))
        readTemplate(dm, prefs, result);
    if (damaged)
        result.tell(rasterWidthReplacedMessage(*damaged, prefs.LineRasterWidth));
    prefs.Name = name;
    return result;
}

ResultOf<LineMapSaved> saveLineMapSettings(Tdm1 &dm, const QString &oldName, const TLineMapPrefs &prefs)
{
    ResultOf<LineMapSaved> done;
    LineMapSaved &out = done.value;
    const QString &name = prefs.Name;
    int id = -1;
    if (oldName.isEmpty()) {
        if (mapNameTaken(dm, name)) {
            done.fail(QCoreApplication::translate("Project", "Linemap already exists"));
            return done;
        }
        const ResultOf<int> added = dm.AddLineMap(name);
        if (!added) {
            // Nothing of it stays behind: a second attempt starts clean.
            done.fail(added.failedWith(Failure::Full) ? added.message()
                                                      : added.because(errorSavingFile(dm.cdsLineMaps)));
            return done;
        }
        id = added.value;
    } else {
        id = dm.LineMapIDByName(oldName);
        Result renamed;
        if (name != oldName && (mapNameTaken(dm, name, id) || !(renamed = dm.RenameLineMap(oldName, name)))) {
            done.fail(renamed.because(
                QCoreApplication::translate("Project", "Error changing the mapname %1 in %2").arg(oldName, name)));
            return done;
        }
    }
    out.lineMapId = id;

    // The record goes into the project's own records. A new map may find a record left
    // behind under its ID by an interrupted delete: it is overwritten.
    done.messages += reloadProjectPrefs(dm).messages;
    Result saved = oldName.isEmpty() ? AppendLineMapPrefs(dm, id, prefs) : UpdateLineMapPrefs(dm, id, prefs);
    if (!saved && saved.reason.isEmpty()) // the record was not where it was looked for; a failed write says why
        saved = oldName.isEmpty() ? UpdateLineMapPrefs(dm, id, prefs) : AppendLineMapPrefs(dm, id, prefs);
    done.messages += saved.messages;
    out.settingsSaved = saved.ok;
    if (!saved)
        done.tell(saved.because(errorSavingFile(dm.cdsLineMapPrefs)));
    return done;
}

Result deleteLineMapNamed(Tdm1 &dm, const QString &name)
{
    const int id = dm.LineMapIDByName(name);
    Result result;
    // The cascade saves the preference table: it must hold the project's records.
    result.messages += reloadProjectPrefs(dm).messages;
    if (id < 0 || !result.take(dm.DeleteLineMap(id)))
        result.fail(result.because(QCoreApplication::translate("Project", "Error deleting the linemap %1").arg(name)));
    return result;
}

Result linesExistForMaps(const Tdm1 &dm)
{
    return dm.cdsLines.isEmpty() ? Result::failure(QCoreApplication::translate("Project", "No lines exist!"))
                                 : Result::success();
}

} // namespace corvetta
