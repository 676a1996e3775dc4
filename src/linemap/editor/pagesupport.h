#pragma once

#include "base/result.h"
#include "storage/table.h"

#include <QString>
#include <QStringList>
#include <QUndoCommand>

#include <functional>
#include <utility>

namespace corvetta {

class MapDocument;

// Whether the line has a line record on the document's map (it was saved in the section
// editor): the station and line text pages open only for such a line.
bool hasLineRecord(const MapDocument &doc, int lineId);

// Opening a page returns a Result: a page that did not open fails, with the text the window
// shows ("Line has not been created") or without one when there is nothing to say. "Save
// changes" on a page returns a Result too: it succeeds when everything was written and the
// page closed (the window then redraws the canvas with the default view switches and writes it
// as the map image); otherwise the page stays open. The window shows its messages either way.

// A change of a table's rows, kept as the rows it took out and those it put in, not as a copy
// of the table. swap() takes the rows it holds for "in the table" out again (found by their
// values) and puts the others back, so the same value makes the change and takes it back.
class RowChange {
public:
    // The change from `before` to `after` (the same table before and after an edit), ready to
    // be swapped into a table that holds `after`: the first swap takes the edit back.
    static RowChange between(const Table &before, const Table &after);
    bool isEmpty() const { return m_out.isEmpty() && m_in.isEmpty(); }
    void swap(Table &table);
    // The rows held, for what a step costs.
    qsizetype heldRows() const { return m_out.size() + m_in.size(); }

private:
    QList<Row> m_out; // in the table now: the next swap takes them out
    QList<Row> m_in;  // the next swap puts them in
};

// An edit of a page on some tables, as one undo step: made before the edit (it keeps the
// tables as they are, shared and not copied until the edit writes to them), then asked for the
// step once the edit is done.
class TableEdit {
public:
    explicit TableEdit(QList<Table *> tables);
    // The rows the edit changed as an undo step named `text`, or null when no row changed.
    // The edit is made already: the step's first redo does nothing. `shown` is called after
    // every later undo and redo, for the page to show the rows.
    QUndoCommand *command(const QString &text, std::function<void()> shown) const;

private:
    QList<Table *> m_tables;
    QList<Table> m_before;
};

} // namespace corvetta
