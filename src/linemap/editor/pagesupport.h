#pragma once

#include "storage/result.h"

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

// What opening a page of the line map editor gave. When it did not open, `message` is the
// text the window shows ("Line has not been created"); empty when there is nothing to say.
struct PageOpenResult {
    bool opened = false;
    QString message;
};

// What "Save changes" on a page gave: the messages to show, in order, and whether the page
// closed. After a page closes the window redraws the canvas with the default view switches
// and, when `writeMapImage` is set, writes it as the map image.
struct PageSaveResult {
    bool closed = false;
    bool writeMapImage = false;
    QStringList messages;
};

// Takes a write into what "Save changes" reports: the messages it brought (a write that
// succeeded may still report something, the project header) and then `failure`, ended with
// the system's reason, when it failed. Returns whether it succeeded.
bool takeWrite(PageSaveResult &result, const Result &written, const QString &failure);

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
