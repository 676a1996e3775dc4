#include "linemap/editor/sectioncommands.h"

#include "linemap/editor/mapdocument.h"

namespace corvetta {

LineStateCommand::LineStateCommand(MapDocument &doc, const LineEditState &before, const LineEditState &after,
                                   const QString &text, int mergeId)
    : QUndoCommand(text), m_doc(doc), m_before(before), m_after(after), m_mergeId(mergeId)
{
}

void LineStateCommand::undo()
{
    put(m_before);
}

void LineStateCommand::redo()
{
    put(m_after);
}

void LineStateCommand::put(const LineEditState &state)
{
    LineEditState s = state;
    s.AktStepSize = m_doc.lineState().AktStepSize;
    m_doc.setLineState(s);
}

bool LineStateCommand::mergeWith(const QUndoCommand *other)
{
    if (other->id() != id())
        return false;
    m_after = static_cast<const LineStateCommand *>(other)->m_after;
    // Back where it started: nothing left to undo.
    LineEditState a = m_after, b = m_before;
    a.AktStepSize = b.AktStepSize = 0;
    setObsolete(a == b);
    return true;
}

} // namespace corvetta
