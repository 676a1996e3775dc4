/*
 * Holds one line map's preference record, its per-map rows, the open line's editing state and a
 * QUndoStack whose clean state is passed on as modifiedChanged. load() builds the preference
 * record in layers: record 1 of the program's template table first, then the project's own table
 * if its file exists, then the map's own record. It then reads the map's rows. changed() is
 * emitted after loading and after every change of the line state, so that the window redraws.
 */
#include "linemap/editor/mapdocument.h"

#include "base/naturalorder.h"
#include "linemap/render/renderer.h"
#include "storage/networkrows.h"
#include "storage/tdm1.h"

#include <QFileInfo>

#include <algorithm>

namespace corvetta {

MapDocument::MapDocument(Tdm1 &dm, int lineMapId, QObject *parent)
    : QObject(parent), m_dm(dm), m_lineMapId(lineMapId), m_rows(dm)
{
    // Set while the stack is still empty, which QUndoStack requires for a limit to take hold.
    m_undo.setUndoLimit(kUndoLimit);
    // A clean stack means the saved state, so the window hears modified = false then.
    connect(&m_undo, &QUndoStack::cleanChanged, this, [this](bool clean) { emit modifiedChanged(!clean); });
}

void MapDocument::startHistory()
{
    // clear() drops every step; setClean() then marks the empty stack's index as the saved one.
    m_undo.clear();
    m_undo.setClean();
}

void MapDocument::startHistoryUnsaved()
{
    m_undo.clear();
    // resetClean() leaves the stack with no clean index, so isClean() stays false until a later
    // setClean().
    m_undo.resetClean();
}

Result MapDocument::load()
{
    Result result;
    // A preference table that cannot be read is told; the map is drawn with what could be read.
    const auto tell = [&result](const Result &r) {
        result.messages += r.messages;
        return r.ok;
    };
    m_prefs = TLineMapPrefs();
    // When the template table cannot be read, the defaults of TLineMapPrefs stand.
    if (tell(LoadLineMapPrefsTable(m_dm, m_dm.programFile(m_dm.cdsLineMapPrefs.fileName()))))
        ReadLineMapPrefs(m_dm, 1, m_prefs);
    // The template must not stand in for the project's own table once its record is read.
    const QString projectPrefs = m_dm.projectFile(m_dm.cdsLineMapPrefs.fileName());
    if (QFileInfo::exists(projectPrefs))
        tell(LoadLineMapPrefsTable(m_dm, projectPrefs));
    else
        m_dm.cdsLineMapPrefs.clear();
    ReadLineMapPrefs(m_dm, m_lineMapId, m_prefs);
    // The name comes from the line map table, not from the preference record.
    m_prefs.Name = mapName();
    result.take(m_rows.load(m_dm, m_lineMapId));
    emit changed();
    return result;
}

QString MapDocument::mapName() const
{
    const auto map = findRow<LineMapNameRow>(m_dm.cdsLineMaps, {{&LineMapNameRow::ID, m_lineMapId}});
    // Empty when the map has no row in the line map table.
    return map ? map->Name : QString();
}

int MapDocument::raster() const
{
    // A stored width of 0 or less becomes 1.
    return std::max(1, m_prefs.LineRasterWidth);
}

TColor MapDocument::defaultLineColor(int lineId) const
{
    return GetLineColor(m_dm, m_prefs, lineId);
}

QString MapDocument::lineName(int lineId) const
{
    const auto line = findRow<LineNameRow>(m_dm.cdsLines, {{&LineNameRow::ID, lineId}});
    return line ? line->Line : QString();
}

void MapDocument::setLineState(const LineEditState &state)
{
    m_line = state;
    emit changed();
}

void MapDocument::changeLineState(const std::function<void(LineEditState &)> &change)
{
    change(m_line);
    emit changed();
}

QStringList editorLineNames(const Tdm1 &dm)
{
    QStringList names;
    for (const LineNameRow &line : readRows<LineNameRow>(dm.cdsLines))
        if (!line.Line.isEmpty())
            names.append(line.Line);
    sortNaturally(names);
    return names;
}

} // namespace corvetta
