/*
 * Turns edits of the open line into undo steps. LineChange::between() compares two document states
 * list by list and keeps the line's single values only when they differ. LineChangeCommand holds
 * one such change and exchanges it with the document's line inside MapDocument::changeLineState()
 * on every undo and redo, so after a redo it holds what undo needs, and the other way round.
 * Consecutive commands with the same merge id and pass fold into one through absorb().
 */
#include "linemap/editor/sectioncommands.h"

#include "linemap/editor/mapdocument.h"
#include "linemap/editor/sectioneditor.h"

namespace corvetta {

LineChange LineChange::between(const LineDocumentData &from, const LineDocumentData &to)
{
    LineChange c;
    c.sections = ListChange<TLineSection>::between(from.AktLineSections, to.AktLineSections);
    c.connections = ListChange<TLineConnection>::between(from.aLineConnections, to.aLineConnections);
    // The values of `to` are kept, not those of `from`: the first swap puts them into the line and
    // takes the line's current values in their place.
    if (!(static_cast<const LineValues &>(from) == static_cast<const LineValues &>(to)))
        c.values = static_cast<const LineValues &>(to);
    return c;
}

void LineChange::swap(LineDocumentData &line)
{
    sections.swap(line.AktLineSections);
    connections.swap(line.aLineConnections);
    if (values)
        std::swap(*values, static_cast<LineValues &>(line));
}

bool LineChange::isNoOp(const LineDocumentData &line) const
{
    return sections.isNoOp(line.AktLineSections) && connections.isNoOp(line.aLineConnections) &&
           (!values || *values == static_cast<const LineValues &>(line));
}

bool LineChange::absorb(const LineChange &later)
{
    // Both lists must take the later change, or neither does.
    ListChange<TLineSection> s = sections;
    ListChange<TLineConnection> c = connections;
    if (!s.absorb(later.sections) || !c.absorb(later.connections))
        return false;
    sections = std::move(s);
    connections = std::move(c);
    // When this change left the values alone, the values the later change took out of the line are
    // also those from before this one, so they are taken over.
    if (!values)
        values = later.values;
    return true;
}

LineChangeCommand::LineChangeCommand(MapDocument &doc, LineChange change, const QString &text, int mergeId, int pass)
    : QUndoCommand(text), m_doc(doc), m_change(std::move(change)), m_mergeId(mergeId), m_pass(pass)
{
}

void LineChangeCommand::undo()
{
    swapIn(true);
}

void LineChangeCommand::redo()
{
    // The first redo makes the change the editor has just set up the session for.
    swapIn(m_done);
    m_done = true;
}

void LineChangeCommand::swapIn(bool settle)
{
    // The first redo skips keepSessionValid() because commit() has just set a matching session;
    // undo and later redos can shorten the list under the current index and selection.
    m_doc.changeLineState([&](LineEditState &s) {
        m_change.swap(s);
        if (settle)
            keepSessionValid(s);
    });
}

bool LineChangeCommand::mergeWith(const QUndoCommand *other)
{
    // A negative id never merges; the pass check below keeps two Start … Stop passes apart
    // although they share PassCommandId.
    if (other->id() != id() || id() < 0)
        return false;
    const auto *later = static_cast<const LineChangeCommand *>(other);
    if (later->m_pass != m_pass || !m_change.absorb(later->m_change))
        return false;
    // Back where it started: nothing left to undo.
    setObsolete(m_change.isNoOp(m_doc.lineState()));
    return true;
}

} // namespace corvetta
