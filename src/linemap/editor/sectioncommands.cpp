#include "linemap/editor/sectioncommands.h"

#include "linemap/editor/mapdocument.h"

namespace corvetta {

LineStateCommand::LineStateCommand(MapDocument &doc, const LineEditState &before, const LineEditState &after,
                                   const QString &text)
    : QUndoCommand(text), m_doc(doc), m_before(before), m_after(after)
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

bool LineStateCommand::absorb(const QUndoCommand *other)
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

DrawStepCommand::DrawStepCommand(MapDocument &doc, const LineEditState &before, const LineEditState &after)
    : LineStateCommand(doc, before, after, QStringLiteral("Drawing step"))
{
}

StartStopCommand::StartStopCommand(MapDocument &doc, const LineEditState &before, const LineEditState &after)
    : LineStateCommand(doc, before, after, after.DrawMode ? QStringLiteral("Start") : QStringLiteral("Stop"))
{
}

MoveStepCommand::MoveStepCommand(MapDocument &doc, const LineEditState &before, const LineEditState &after)
    : LineStateCommand(doc, before, after, QStringLiteral("Move sections"))
{
}

AdjustStepCommand::AdjustStepCommand(MapDocument &doc, const LineEditState &before, const LineEditState &after)
    : LineStateCommand(doc, before, after, QStringLiteral("Adjust section"))
{
}

DeleteSectionCommand::DeleteSectionCommand(MapDocument &doc, const LineEditState &before, const LineEditState &after)
    : LineStateCommand(doc, before, after, QStringLiteral("Delete section"))
{
}

DeleteAllCommand::DeleteAllCommand(MapDocument &doc, const LineEditState &before, const LineEditState &after)
    : LineStateCommand(doc, before, after, QStringLiteral("Delete all sections"))
{
}

LineColorCommand::LineColorCommand(MapDocument &doc, const LineEditState &before, const LineEditState &after)
    : LineStateCommand(doc, before, after, QStringLiteral("Line colour"))
{
}

LineWidthCommand::LineWidthCommand(MapDocument &doc, const LineEditState &before, const LineEditState &after)
    : LineStateCommand(doc, before, after, QStringLiteral("Line width"))
{
}

WorkModeCommand::WorkModeCommand(MapDocument &doc, const LineEditState &before, const LineEditState &after)
    : LineStateCommand(doc, before, after, QStringLiteral("Work mode"))
{
}

CursorCommand::CursorCommand(MapDocument &doc, const LineEditState &before, const LineEditState &after)
    : LineStateCommand(doc, before, after, QStringLiteral("Cursor"))
{
}

SelectionCommand::SelectionCommand(MapDocument &doc, const LineEditState &before, const LineEditState &after)
    : LineStateCommand(doc, before, after, QStringLiteral("Selection"))
{
}

} // namespace corvetta
