#pragma once

#include "base/result.h"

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

// One undoable change on a page: the value of something before and after the change (the
// page's working copy, a table of rows), put back by undo and forward again by redo. The
// change is made before the command is pushed; the first redo only sets what is already there.
template <typename T> class SnapshotCommand : public QUndoCommand {
public:
    // `apply` sets the value and tells the page (which redraws and shows it).
    SnapshotCommand(const QString &text, T before, T after, std::function<void(const T &)> apply)
        : QUndoCommand(text), m_before(std::move(before)), m_after(std::move(after)), m_apply(std::move(apply))
    {
    }
    void undo() override { m_apply(m_before); }
    void redo() override { m_apply(m_after); }

private:
    T m_before, m_after;
    std::function<void(const T &)> m_apply;
};

} // namespace corvetta
