#pragma once

#include "linemap/editor/lineeditstate.h"
#include "linemap/editor/listchange.h"

#include <QUndoCommand>

#include <optional>

namespace corvetta {

class MapDocument;

// A change of the open line's document data: the sections and connection rows it touched and,
// when they changed, the line's single values. swap() exchanges them with the line, so the
// same value makes the change and takes it back.
struct LineChange {
    ListChange<TLineSection> sections;
    ListChange<TLineConnection> connections;
    std::optional<LineValues> values;

    // What turns the document data of `from` into that of `to`.
    static LineChange between(const LineDocumentData &from, const LineDocumentData &to);
    bool isEmpty() const { return sections.isEmpty() && connections.isEmpty() && !values; }
    void swap(LineDocumentData &line);
    bool isNoOp(const LineDocumentData &line) const;
    // See ListChange::absorb(); the values before this change stay those before it.
    bool absorb(const LineChange &later);
};

// The undo command of section drawing: one LineChange, swapped with the document's line on
// undo and on redo. The session (cursor, current section, mode, selection, step size) is not
// part of it; after an undo or redo it is only kept inside the list (keepSessionValid()).
//
// Consecutive commands with the same id() merge (the steps of one Start … Stop pass, or
// consecutive changes of the colour, the width or one of their boxes), and a merged command that has come back to where
// it started is obsolete, so the stack drops it.
class LineChangeCommand : public QUndoCommand {
public:
    // `change` leads from the document's line as it is now to the line after the change; the
    // first redo (from QUndoStack::push) makes it. `pass` tells the passes apart for merging.
    LineChangeCommand(MapDocument &doc, LineChange change, const QString &text, int mergeId = -1, int pass = 0);

    void undo() override;
    void redo() override;
    int id() const override { return m_mergeId; }
    bool mergeWith(const QUndoCommand *other) override;

    const LineChange &change() const { return m_change; }

private:
    void swapIn(bool settle);
    MapDocument &m_doc;
    LineChange m_change;
    int m_mergeId;
    int m_pass;
    bool m_done = false;
};

// The ids of the commands that merge: the steps of one pass between Start and Stop, and
// consecutive changes of the colour, of the width, or of one of their "default" boxes.
enum SectionCommandId {
    PassCommandId = 5201,
    ColorBoxCommandId = 5202,
    ColorCommandId = 5203,
    WidthBoxCommandId = 5204,
    WidthCommandId = 5205
};

} // namespace corvetta
