#pragma once

#include "base/result.h"
#include "linemap/editor/lineeditstate.h"
#include "linemap/prefs/linemapprefs.h"
#include "storage/maprows.h"

#include <QObject>
#include <QStringList>
#include <QUndoStack>

#include <functional>

namespace corvetta {

class Prompts;

class Tdm1;

// One line map open in the editor: the map's preference record, its own copies of its
// per-map rows (stations, station texts, transfer station texts), the editing state of the
// line open on a page, and the undo history of that line.
//
// The window creates one document per opened map, calls load(), and redraws whenever
// changed() is emitted. The pages (section drawing, stations and texts) change the document
// only through their editor classes, which push their changes on undoStack(); the window
// connects its Undo/Redo actions to that stack. Each step keeps only what it changed (the
// sections, stations or rows it touched), and the stack keeps at most kUndoLimit steps.
//
// The stack's clean index marks the state last saved (or opened): isModified() and
// modifiedChanged() tell the window whether there are changes not yet saved.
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
    // Where the editors of the document ask their questions and beep; none: they ask nothing
    // (a question is answered No).
    Prompts *prompts() const { return m_prompts; }
    void setPrompts(Prompts *prompts) { m_prompts = prompts; }
    int lineMapId() const { return m_lineMapId; }
    QString mapName() const;
    const TLineMapPrefs &prefs() const { return m_prefs; }
    MapRows &rows() { return m_rows; }
    const MapRows &rows() const { return m_rows; }
    QUndoStack *undoStack() { return &m_undo; }
    static constexpr int kUndoLimit = 1000;

    // Whether the open page holds changes that are not saved: the undo stack is away from its
    // clean index, or a save wrote only part of them.
    bool isModified() const { return !m_undo.isClean(); }
    // The history starts afresh from what is saved (a page opened, or saved and closed).
    void startHistory();
    // The history starts afresh from a state that is not all saved (a save that failed half
    // way): it stays modified until a save succeeds.
    void startHistoryUnsaved();

    // The raster width the editor steps by (at least 1, whatever the record says).
    int raster() const;
    // The colour a line has on this map when it has no colour of its own.
    TColor defaultLineColor(int lineId) const;
    QString lineName(int lineId) const;

    // The editing state of the open line.
    const LineEditState &lineState() const { return m_line; }
    // Replaces it and tells the window; the editor classes and their undo commands use this.
    void setLineState(const LineEditState &state);
    // Changes it in place (an undo step swaps its part in) and tells the window.
    void changeLineState(const std::function<void(LineEditState &)> &change);

    // Tells the window that something it shows changed (rows, tables).
    void notifyChanged() { emit changed(); }

signals:
    void changed();
    void modifiedChanged(bool modified);

private:
    Prompts *m_prompts = nullptr;
    Tdm1 &m_dm;
    int m_lineMapId;
    TLineMapPrefs m_prefs;
    MapRows m_rows;
    QUndoStack m_undo;
    LineEditState m_line;
};

// The names of the project's lines as the editor's line list shows them: every line with a
// name, in natural order (U2 before U11).
QStringList editorLineNames(const Tdm1 &dm);

} // namespace corvetta
