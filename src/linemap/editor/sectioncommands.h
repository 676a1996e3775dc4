#pragma once

#include "linemap/editor/lineeditstate.h"

#include <QUndoCommand>

namespace corvetta {

class MapDocument;

// The undo command of section drawing. It keeps the editing state of the open line before and
// after its change; undo and redo put one of them back (the step size stays as it is, it is a
// setting of the page, not part of the drawing). The SectionEditor creates one per change, with
// the text that names the kind of change; the window only sees the texts in the Undo/Redo
// buttons.
class LineStateCommand : public QUndoCommand {
public:
    // Consecutive commands with the same `mergeId` (other than −1) merge into one, so that one
    // Undo takes back all of them.
    LineStateCommand(MapDocument &doc, const LineEditState &before, const LineEditState &after, const QString &text,
                     int mergeId = -1);

    void undo() override;
    void redo() override;
    int id() const override { return m_mergeId; }
    bool mergeWith(const QUndoCommand *other) override;

    const LineEditState &before() const { return m_before; }
    const LineEditState &after() const { return m_after; }

private:
    void put(const LineEditState &state);
    MapDocument &m_doc;
    LineEditState m_before, m_after;
    int m_mergeId;
};

// The ids of the commands that merge: placing the cursor (canvas click, list click, free cursor
// step) and changing the selection of the section list in Move mode ("Select all", "Deselect
// all", clicks).
enum SectionCommandId { CursorCommandId = 5201, SelectionCommandId = 5202 };

} // namespace corvetta
