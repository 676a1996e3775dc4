#pragma once

#include "linemap/editor/lineeditstate.h"

#include <QUndoCommand>

namespace corvetta {

class MapDocument;

// The undo commands of section drawing. Each keeps the editing state of the open line before
// and after its change; undo and redo put one of them back (the step size stays as it is, it is
// a setting of the page, not part of the drawing). The SectionEditor creates them; the window
// only sees their texts in the Undo/Redo actions.
class LineStateCommand : public QUndoCommand {
public:
    LineStateCommand(MapDocument &doc, const LineEditState &before, const LineEditState &after, const QString &text);

    void undo() override;
    void redo() override;

    const LineEditState &before() const { return m_before; }
    const LineEditState &after() const { return m_after; }

protected:
    // Takes over the later state of a command of the same kind (for merging).
    bool absorb(const QUndoCommand *other);

private:
    void put(const LineEditState &state);
    MapDocument &m_doc;
    LineEditState m_before, m_after;
};

// Command ids; commands that merge have one.
enum SectionCommandId { CursorCommandId = 5201, SelectionCommandId = 5202 };

// A drawing step (Draw mode, started).
class DrawStepCommand : public LineStateCommand {
public:
    DrawStepCommand(MapDocument &doc, const LineEditState &before, const LineEditState &after);
};

// "Start" or "Stop".
class StartStopCommand : public LineStateCommand {
public:
    StartStopCommand(MapDocument &doc, const LineEditState &before, const LineEditState &after);
};

// A step that moves the selected sections.
class MoveStepCommand : public LineStateCommand {
public:
    MoveStepCommand(MapDocument &doc, const LineEditState &before, const LineEditState &after);
};

// A step that moves one end of the current section and the sections hanging on it.
class AdjustStepCommand : public LineStateCommand {
public:
    AdjustStepCommand(MapDocument &doc, const LineEditState &before, const LineEditState &after);
};

// "Delete": one section.
class DeleteSectionCommand : public LineStateCommand {
public:
    DeleteSectionCommand(MapDocument &doc, const LineEditState &before, const LineEditState &after);
};

// "Delete all".
class DeleteAllCommand : public LineStateCommand {
public:
    DeleteAllCommand(MapDocument &doc, const LineEditState &before, const LineEditState &after);
};

// The line colour or its default box.
class LineColorCommand : public LineStateCommand {
public:
    LineColorCommand(MapDocument &doc, const LineEditState &before, const LineEditState &after);
};

// The pen width or its default box.
class LineWidthCommand : public LineStateCommand {
public:
    LineWidthCommand(MapDocument &doc, const LineEditState &before, const LineEditState &after);
};

// The "Draw"/"Move"/"Adjust" choice.
class WorkModeCommand : public LineStateCommand {
public:
    WorkModeCommand(MapDocument &doc, const LineEditState &before, const LineEditState &after);
};

// Placing the cursor (canvas click, list click, free cursor step). Consecutive placements
// merge into one, so that one Undo takes the cursor back to where the last change left it.
class CursorCommand : public LineStateCommand {
public:
    CursorCommand(MapDocument &doc, const LineEditState &before, const LineEditState &after);
    int id() const override { return CursorCommandId; }
    bool mergeWith(const QUndoCommand *other) override { return absorb(other); }
};

// The selection of the section list in Move mode ("Select all", "Deselect all", clicks);
// consecutive changes merge into one.
class SelectionCommand : public LineStateCommand {
public:
    SelectionCommand(MapDocument &doc, const LineEditState &before, const LineEditState &after);
    int id() const override { return SelectionCommandId; }
    bool mergeWith(const QUndoCommand *other) override { return absorb(other); }
};

} // namespace corvetta
