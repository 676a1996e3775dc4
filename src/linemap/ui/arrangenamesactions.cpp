/*
 * Connects the two buttons to arrangeNames() and undoArrangeNames(). The target callback is asked
 * afresh on each click and in each update(), so the buttons follow whatever map the window reports
 * at that moment. An arrangement keeps its undo rows in m_undoRows, tied to the map's ID. Undo is
 * offered, and runs, only while the target has that same ID, and those rows serve one undo.
 * changed() is emitted before any message box appears, so the window can redraw first.
 */
#include "linemap/ui/arrangenamesactions.h"

#include "base/prompts.h"
#include "storage/maprows.h"
#include "storage/tdm1.h"
#include "widgets/busycursor.h"
#include "widgets/named.h"

#include <QApplication>
#include <QPushButton>

namespace corvetta {

ArrangeNamesActions::ArrangeNamesActions(Tdm1 &dm, Prompts &prompts, const char *arrangeName, const char *undoName,
                                         QWidget *parent)
    : QObject(parent), m_dm(dm), m_prompts(prompts)
{
    m_arrange = named(new QPushButton(tr("Arrange names"), parent), arrangeName);
    m_arrange->setToolTip(tr("Place the station names and line labels of the map so that none touches another "
                             "name, a line or a station"));
    m_undo = named(new QPushButton(tr("Undo arrange names"), parent), undoName);
    m_undo->setToolTip(tr("Put back the names as they were before they were arranged"));
    for (QPushButton *b : {m_arrange, m_undo})
        b->setAutoDefault(false);
    connect(m_arrange, &QPushButton::clicked, this, &ArrangeNamesActions::arrange);
    connect(m_undo, &QPushButton::clicked, this, &ArrangeNamesActions::undo);
    update();
}

void ArrangeNamesActions::setTarget(std::function<Target()> target)
{
    m_target = std::move(target);
    update();
}

void ArrangeNamesActions::forget()
{
    m_undoRows = ArrangedNamesUndo();
    update();
}

void ArrangeNamesActions::update()
{
    const int id = m_target ? m_target().lineMapId : -1;
    m_arrange->setEnabled(id >= 0);
    // A target that has moved to another map disables undo but keeps the rows, so returning to
    // that map offers undo again.
    m_undo->setEnabled(id >= 0 && m_undoRows.isValid() && m_undoRows.lineMapId == id);
}

void ArrangeNamesActions::arrange()
{
    const Target t = m_target ? m_target() : Target();
    if (t.lineMapId < 0)
        return;
    ResultOf<ArrangedNames> done;
    {
        BusyCursor busy;
        // An open map is arranged through its own settings and rows; without rows the map is read
        // by its ID.
        done = t.rows ? arrangeNames(m_dm, *t.prefs, *t.rows) : arrangeNames(m_dm, t.lineMapId);
    }
    // A new arrangement replaces what an earlier one could undo, even one that changed nothing.
    m_undoRows = done.value.undo;
    update();
    if (done.value.undo.isValid())
        emit changed();
    Prompts *prompts = &m_prompts;
    if (!done) {
        prompts->show(done);
        return;
    }
    // One box: what was done, and the names that found no free place.
    ListMessage message;
    message.summary = done.value.summary;
    message.caption = tr("Arrange names");
    for (const NameCollision &c : done.value.arrangement.after) {
        ListEntry entry;
        entry.text = describeNameCollision(c);
        // An entry is tied to its station only when the window can show stations and the collision
        // names a station with a positive ID; otherwise it is plain text.
        if (showStation && c.stationId > 0) {
            entry.target = ListEntry::Station;
            entry.id = c.stationId;
        }
        message.entries.append(entry);
    }
    const int chosen = prompts->showList(message);
    // A choice outside the list's indices, such as a negative one, shows no station.
    if (chosen >= 0 && chosen < message.entries.size() && showStation)
        showStation(message.entries.at(chosen).id);
    // The arrangement's notes come in a box of their own, after the list.
    Result notes;
    notes.messages = done.value.notes;
    prompts->show(notes);
}

void ArrangeNamesActions::undo()
{
    const Target t = m_target ? m_target() : Target();
    // An undo whose map is no longer the target does nothing, so it cannot write rows into a
    // different map.
    if (!m_undoRows.isValid() || t.lineMapId != m_undoRows.lineMapId)
        return;
    const Result undone =
        t.rows ? undoArrangeNames(m_dm, *t.prefs, *t.rows, m_undoRows) : undoArrangeNames(m_dm, m_undoRows);
    // The rows are dropped whether the undo worked or not, so a second click cannot apply them
    // again.
    m_undoRows = ArrangedNamesUndo();
    update();
    if (undone)
        emit changed();
    m_prompts.show(undone);
}

} // namespace corvetta
