#pragma once

#include "base/result.h"
#include "linemap/editor/lineeditstate.h"
#include "linemap/prefs/linemapprefs.h"
#include "storage/maprows.h"

#include <QObject>
#include <QStringList>
#include <QUndoStack>

namespace corvetta {

class Tdm1;

// One line map open in the editor: the map's preference record, its own copies of its
// per-map rows (stations, station texts, transfer station texts), the editing state of the
// line open on a page, and the undo history of that line.
//
// The window creates one document per opened map, calls load(), and redraws whenever
// changed() is emitted. The pages (section drawing, and later stations and texts) change the
// document only through their editor classes, which push their changes on undoStack(); the
// window connects its Undo/Redo actions to that stack.
class MapDocument : public QObject {
    Q_OBJECT
public:
    MapDocument(Tdm1 &dm, int lineMapId, QObject *parent = nullptr);

    // Reads the map's preference record (the program's template first, so that a map without a
    // record of its own shows the template's values) and the map's own rows. A preference table
    // that cannot be read is told and leaves the template's values; a per-map file that exists
    // but cannot be read makes the result a failure (saving the map would overwrite it). The
    // messages come in the order the files are read, for the window to show.
    Result load();

    Tdm1 &dm() const { return m_dm; }
    int lineMapId() const { return m_lineMapId; }
    QString mapName() const;
    const TLineMapPrefs &prefs() const { return m_prefs; }
    MapRows &rows() { return m_rows; }
    const MapRows &rows() const { return m_rows; }
    QUndoStack *undoStack() { return &m_undo; }

    // The raster width the editor steps by (at least 1, whatever the record says).
    int raster() const;
    // The colour a line has on this map when it has no colour of its own.
    TColor defaultLineColor(int lineId) const;
    QString lineName(int lineId) const;

    // The editing state of the open line.
    const LineEditState &lineState() const { return m_line; }
    // Replaces it and tells the window; the editor classes and their undo commands use this.
    void setLineState(const LineEditState &state);

    // Tells the window that something it shows changed (rows, tables).
    void notifyChanged() { emit changed(); }

signals:
    void changed();

private:
    Tdm1 &m_dm;
    int m_lineMapId;
    TLineMapPrefs m_prefs;
    MapRows m_rows;
    QUndoStack m_undo;
    LineEditState m_line;
};

// The names of the project's lines as the editor's line list shows them: every line with a
// name, sorted.
QStringList editorLineNames(const Tdm1 &dm);

} // namespace corvetta
