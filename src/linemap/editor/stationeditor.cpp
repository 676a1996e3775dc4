/*
 * Drives the station page: places the stations of one line on its drawn sections and edits their
 * text settings. Opening loads the line's stored sections into the document's line state and
 * builds the page state of stations. Each operation takes a snapshot, edits copies, and record()
 * writes the line state back and pushes only the change of the station list on the document's undo
 * stack; the cursor, current station and mode stay session-only. Text settings are written
 * straight into the station prefs table and recorded as table edits. Save writes three tables and
 * closes only when all were written; opening and closing restart the history.
 */
#include "linemap/editor/stationeditor.h"

#include <QCoreApplication>

#include "base/prompts.h"
#include "linemap/editor/canvasrules.h"
#include "linemap/editor/listchange.h"
#include "linemap/editor/mapdocument.h"
#include "linemap/editor/storedline.h"
#include "storage/linemaprows.h"
#include "storage/tdm1.h"

#include <algorithm>

namespace corvetta {

namespace {

// The step sizes in raster cells; m_stepSizeIndex points into this list, and stepSize() takes the
// first entry for an index outside it.
const QStringList kStepSizes = {QStringLiteral("1"),  QStringLiteral("2"),  QStringLiteral("5"),  QStringLiteral("10"),
                                QStringLiteral("20"), QStringLiteral("50"), QStringLiteral("100")};

} // namespace

StationEditor::StationEditor(MapDocument &doc, QObject *parent) : QObject(parent), m_doc(doc)
{
}

// StationsCommand holds a reference to m_state.stations and a callback on this editor, so the
// history is cleared while a line is open, before they go away.
StationEditor::~StationEditor()
{
    // The page's undo steps point at this editor.
    if (m_open)
        m_doc.startHistory();
}

QStringList StationEditor::stepSizeEntries()
{
    return kStepSizes;
}

const LineEditState &StationEditor::lineState() const
{
    return m_doc.lineState();
}

// --- opening and closing -------------------------------------------------------------------

Result StationEditor::open(int lineId)
{
    // No message is given when this page or the document already has a line open (LineMode); an
    // unknown line is told.
    if (m_open || m_doc.lineState().LineMode)
        return Result::failure();
    if (!hasLineRecord(m_doc, lineId))
        return Result::failure(QCoreApplication::translate("MapEditor", "Line has not been created"));
    const LineEditState &now = m_doc.lineState();
    // The new state keeps only the step size and work mode of the current one; everything else
    // comes from the stored line.
    LineEditState line;
    line.AktStepSize = now.AktStepSize;
    line.WorkMode = now.WorkMode;
    loadStoredLine(m_doc, lineId, line);
    line.AktLineStepGroup = 1;

    m_state = StationPageState{};
    m_state.stations = buildLineStations(m_doc.dm(), m_doc.rows().stations, lineId);
    // The first station is current, or -1 when the line has none.
    m_state.current = m_state.stations.isEmpty() ? -1 : 0;
    // The step size index is kept from the last line; an index outside the list falls back to the
    // first entry.
    if (m_stepSizeIndex < 0 || m_stepSizeIndex >= kStepSizes.size())
        m_stepSizeIndex = 0;
    // A shown current station puts the cursor on it and makes its section current; otherwise the
    // cursor goes to the middle of the first section, when there is one.
    if (stationOn())
        showCurrentStation(line);
    else if (!line.AktLineSections.isEmpty())
        makeSectionCurrent(line, 0, sectionMiddle(line.AktLineSections.first(), m_doc.raster()));
    // Set again because makeSectionCurrent takes the group from the section it makes current.
    line.AktLineStepGroup = 1;
    // Move mode starts on, so the direction buttons move the current station along its section.
    m_state.moveMode = true;
    m_open = true;
    // The history restarts before the line state is set, so Undo cannot go back to before the line
    // was opened.
    m_doc.startHistory();
    m_doc.setLineState(line);
    emit changed();
    return Result::success();
}

Result StationEditor::save()
{
    if (!m_open)
        return Result::failure();
    Tdm1 &dm = m_doc.dm();
    MapRows &rows = m_doc.rows();
    // A copy to put back when an entry cannot be appended, so no half-written list of this line
    // stays.
    const Table before = rows.stations;
    const int lineId = m_doc.lineState().AktLineID;
    using S = LineMapStationRow;
    // Every row of this line is deleted and written again from the page: hidden stations are left
    // out, and a station id already written (a station in the list twice) is written once.
    deleteRows<S>(rows.stations, {{&S::LineID, lineId}});
    for (const TLineStation &s : std::as_const(m_state.stations)) {
        if (!s.Visible)
            continue;
        if (findRowAt<S>(rows.stations, {{&S::LineID, lineId}, {&S::StationID, s.StationID}}) >= 0)
            continue;
        if (!appendLineMapStation(rows.stations, {lineId, s.SectionId, s.StationID, s.X, s.Y})) {
            rows.stations = before;
            return Result::failure(QCoreApplication::translate("MapEditor", "Error creating station entries"));
        }
    }
    const int id = m_doc.lineMapId();
    Result result;
    // Each write result is taken into one Result, with the file of that table for this line map in
    // the message; all three writes are made even when an earlier one failed.
    const auto wrote = [&](const Result &r, const Table &table) {
        result.take(r, QCoreApplication::translate("MapEditor", "Error saving the file %1")
                           .arg(dm.projectFile(table.fileNameFor(id))));
    };
    wrote(rows.saveStations(dm), rows.stations);
    wrote(rows.saveStationPrefs(dm), rows.stationPrefs);
    wrote(rows.saveMultiStationPrefs(dm), rows.multiStationPrefs);
    // What could not be written stays on the page, for the user to save again.
    if (result)
        close();
    return result;
}

Result StationEditor::cancel()
{
    // With nothing open the default Result comes back and nothing is read.
    Result result;
    if (!m_open)
        return result;
    Tdm1 &dm = m_doc.dm();
    // The read results are collected and the page closes whether or not they succeeded.
    result.take(m_doc.rows().reloadStations(dm));
    result.take(m_doc.rows().reloadStationPrefs(dm));
    close();
    return result;
}

void StationEditor::close()
{
    // The state without the line is taken first; the history restarts before it is set, so closing
    // is not an undoable step.
    const LineEditState closed = withoutLine(m_doc.lineState());
    m_open = false;
    m_state = StationPageState{};
    m_doc.startHistory();
    m_doc.setLineState(closed);
    emit changed();
}

// --- what the page shows -----------------------------------------------------------------

QString StationEditor::lineCaption() const
{
    return QCoreApplication::translate("MapEditor", "Line: %1").arg(m_doc.lineName(m_doc.lineState().AktLineID));
}

QStringList StationEditor::stationEntries() const
{
    QStringList out;
    for (const TLineStation &s : m_state.stations)
        out << s.StationName;
    return out;
}

QStringList StationEditor::sectionEntries() const
{
    QStringList out;
    // Section numbers are 1-based; the list is empty while no line is open.
    if (m_open)
        for (int i = 1; i <= m_doc.lineState().AktLineSections.size(); ++i)
            out << QString::number(i);
    return out;
}

int StationEditor::currentSection() const
{
    // The 0-based index of the current section, or -1 while closed.
    return m_open ? m_doc.lineState().AktLineStep : -1;
}

QPoint StationEditor::cursor() const
{
    return {m_doc.lineState().AktXPos, m_doc.lineState().AktYPos};
}

int StationEditor::stepSize() const
{
    return kStepSizes.value(m_stepSizeIndex, kStepSizes.first()).toInt();
}

bool StationEditor::stationOn() const
{
    // The current station counts as on only when the index is inside the list and that station is
    // visible.
    return m_state.current >= 0 && m_state.current < m_state.stations.size() &&
           m_state.stations.at(m_state.current).Visible;
}

bool StationEditor::directionEnabled(TDirection direction) const
{
    const LineEditState &line = m_doc.lineState();
    // The buttons work only in Move mode on a valid current section, and only the directions that
    // run along that section's degree are enabled.
    if (!m_open || !m_state.moveMode || line.AktLineStep < 0 || line.AktLineStep >= line.AktLineSections.size())
        return false;
    return directionsAlong(line.AktLineSections.at(line.AktLineStep).Degree).contains(direction);
}

QString StationEditor::statusText() const
{
    const QPoint c = cursor();
    return QCoreApplication::translate("MapEditor", "Cursor position (x,y): [%1, %2]").arg(c.x()).arg(c.y());
}

// The rows as save writes them: visible stations only, the first occurrence of each station id.
QList<StationRow> StationEditor::shownStationRows() const
{
    QList<StationRow> out;
    QList<int> seen;
    const int lineId = m_doc.lineState().AktLineID;
    for (const TLineStation &s : m_state.stations) {
        if (!s.Visible || seen.contains(s.StationID))
            continue;
        seen.append(s.StationID);
        out.append({lineId, s.SectionId, s.StationID, s.X, s.Y});
    }
    return out;
}

// --- changes -----------------------------------------------------------------------------------

StationEditor::Snapshot StationEditor::snapshot() const
{
    return {m_state, m_doc.lineState()};
}

namespace {

// A change of the stations of the page, swapped in on undo and redo. Consecutive moves of the
// same station merge, and a move back to where it started leaves nothing to undo.
class StationsCommand : public QUndoCommand {
public:
    // `change` takes the stations back to before the edit (which is made already).
    StationsCommand(const QString &text, ListChange<TLineStation> change, QList<TLineStation> &stations, int mergeId,
                    int station, std::function<void()> shown)
        : QUndoCommand(text), m_change(std::move(change)), m_stations(stations), m_mergeId(mergeId), m_station(station),
          m_shown(std::move(shown))
    {
    }
    // Undo and redo use the same swap, since exchanging the list with the stored change turns it
    // into the change back.
    void undo() override { swap(); }
    void redo() override
    {
        // QUndoStack::push calls redo at once, but the edit was already made by record, so the
        // first redo only marks the command done.
        if (m_done)
            swap();
        m_done = true;
    }
    int id() const override { return m_mergeId; }
    // Only commands with the same id of 0 or more (station moves) for the same current station
    // merge, and only when the later change can be absorbed; if the merged change leaves the list
    // as it is, the command becomes obsolete and the stack drops it.
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *later = static_cast<const StationsCommand *>(other);
        if (other->id() != id() || id() < 0 || later->m_station != m_station || !m_change.absorb(later->m_change))
            return false;
        setObsolete(m_change.isNoOp(m_stations));
        return true;
    }

private:
    void swap()
    {
        m_change.swap(m_stations);
        // The callback lets the session follow the changed list.
        m_shown();
    }
    ListChange<TLineStation> m_change;
    // A reference into the editor's page state; it holds only while the editor lives, which the
    // destructor's history restart keeps.
    QList<TLineStation> &m_stations;
    int m_mergeId;
    int m_station;
    std::function<void()> m_shown;
    bool m_done = false;
};

// Merge id for "Move station" commands; every other command gets -1 and never merges.
constexpr int kMoveStationId = 5301;

} // namespace

void StationEditor::afterUndo()
{
    // The stations changed under the session: the current one stays in the list, and when it
    // is shown the cursor goes to it and the direction buttons move it.
    if (m_state.current >= m_state.stations.size())
        m_state.current = int(m_state.stations.size()) - 1;
    if (stationOn())
        m_state.moveMode = true;
    LineEditState line = m_doc.lineState();
    // Does nothing when the current station is not shown.
    showCurrentStation(line);
    m_doc.setLineState(line);
    emit changed();
}

void StationEditor::record(const QString &text, const Snapshot &before, const LineEditState &line)
{
    // The change from the stations now back to those of the snapshot, as StationsCommand expects
    // for its first undo.
    ListChange<TLineStation> change = ListChange<TLineStation>::between(m_state.stations, before.page.stations);
    // Only the stations are part of the history; the cursor, the current station and the mode
    // are where the user is.
    if (!(line == m_doc.lineState()))
        m_doc.setLineState(line);
    else if (!change.isEmpty())
        m_doc.notifyChanged();
    if (!change.isEmpty()) {
        // Moves are told apart by their translated text, so steps and section clicks on the same
        // station become one undo step.
        const bool move = text == QCoreApplication::translate("MapEditor", "Move station");
        m_doc.undoStack()->push(new StationsCommand(text, std::move(change), m_state.stations,
                                                    move ? kMoveStationId : -1, m_state.current,
                                                    [this] { afterUndo(); }));
    }
    // The page is refreshed only when the page state or the line differs from the snapshot.
    if (!(m_state == before.page) || !(line == before.line))
        emit changed();
}

void StationEditor::recordText(const QString &text, const TableEdit &before)
{
    // Undo and redo show the tab on which the row was changed.
    const StationTextTab tab = m_state.tab;
    // Nothing is pushed when the table edit yields no command, but the page and document are
    // refreshed either way.
    if (QUndoCommand *step = before.command(text, [this, tab] {
            m_state.tab = tab;
            emit changed();
            m_doc.notifyChanged();
        }))
        m_doc.undoStack()->push(step);
    emit changed();
    m_doc.notifyChanged();
}

void StationEditor::makeSectionCurrent(LineEditState &line, int index, QPoint cursor) const
{
    // An index outside the list leaves the line unchanged; the cursor point is taken as given, not
    // checked against the section.
    if (index < 0 || index >= line.AktLineSections.size())
        return;
    const TLineSection &s = line.AktLineSections.at(index);
    line.AktLineStep = index;
    line.AktStartXPos = s.StartX;
    line.AktStartYPos = s.StartY;
    line.AktDegree = s.Degree;
    line.AktLineStepGroup = s.Group;
    line.AktXPos = cursor.x();
    line.AktYPos = cursor.y();
}

// The current station and its other occurrences take the cursor's point and section; whether
// they are shown stays as it is.
void StationEditor::followCursor(const LineEditState &line)
{
    // Nothing without a current station or a current section.
    if (m_state.current < 0 || line.AktLineStep < 0)
        return;
    // Occurrences are matched by StationName, so every entry with that name takes the point;
    // SectionId is 1-based.
    const QString name = m_state.stations.at(m_state.current).StationName;
    for (TLineStation &s : m_state.stations)
        if (s.StationName == name) {
            s.X = line.AktXPos;
            s.Y = line.AktYPos;
            s.SectionId = line.AktLineStep + 1;
        }
}

// The placed current station's section becomes current with the cursor on the station.
void StationEditor::showCurrentStation(LineEditState &line) const
{
    if (!stationOn() || line.AktLineSections.isEmpty())
        return;
    const TLineStation &st = m_state.stations.at(m_state.current);
    // The stored SectionId is 1-based and may lie past the list; it is clamped, e.g. SectionId 7
    // with 4 sections gives index 3.
    makeSectionCurrent(line, std::clamp(st.SectionId - 1, 0, int(line.AktLineSections.size()) - 1), QPoint(st.X, st.Y));
}

void StationEditor::selectStation(int index)
{
    if (!m_open || index < 0 || index >= m_state.stations.size())
        return;
    LineEditState line = m_doc.lineState();
    // In Move mode the station left behind takes the cursor's point first; this change of the list
    // is not pushed on the undo stack.
    if (m_state.moveMode)
        followCursor(line);
    m_state.current = index;
    showCurrentStation(line);
    m_doc.setLineState(line);
    emit changed();
}

void StationEditor::selectNextStation()
{
    // Nothing after the last station.
    if (m_state.current + 1 < m_state.stations.size())
        selectStation(m_state.current + 1);
}

void StationEditor::setStationOn(bool on)
{
    const LineEditState &line = m_doc.lineState();
    // Nothing without a current station or section, or when the station is already in the asked
    // state.
    if (!m_open || m_state.current < 0 || line.AktLineStep < 0 || on == stationOn())
        return;
    const Snapshot before = snapshot();
    if (on) {
        // The station is placed at the cursor on the current section (1-based), and Move mode lets
        // the buttons move it.
        ActivateStation(m_state.stations, m_state.current, line.AktXPos, line.AktYPos, line.AktLineStep + 1);
        m_state.moveMode = true;
    } else {
        deactivateStation(m_state.stations, m_state.current);
    }
    record(on ? QCoreApplication::translate("MapEditor", "Station on")
              : QCoreApplication::translate("MapEditor", "Station off"),
           before, line);
}

void StationEditor::hideAll()
{
    if (!m_open)
        return;
    const Snapshot before = snapshot();
    // The current station keeps its last point before all are hidden, as in selectStation.
    if (m_state.moveMode)
        followCursor(before.line);
    // The positions stay in memory; only shown stations are saved.
    for (TLineStation &s : m_state.stations)
        s.Visible = false;
    m_state.moveMode = false;
    record(QCoreApplication::translate("MapEditor", "Hide all"), before, before.line);
}

void StationEditor::setStepSize(int index)
{
    if (index < 0 || index >= kStepSizes.size() || index == m_stepSizeIndex)
        return;
    m_stepSizeIndex = index;
    emit changed();
}

void StationEditor::step(TDirection direction)
{
    if (!directionEnabled(direction))
        return;
    const Snapshot before = snapshot();
    LineEditState line = before.line;
    // The cursor moves along the current section by the step size times the raster, e.g. entry "5"
    // with a raster of 20 gives 100 pixels.
    const QPoint to = stepAlongSection(line.AktLineSections.at(line.AktLineStep), line.AktXPos, line.AktYPos, direction,
                                       stepSize() * m_doc.raster());
    line.AktXPos = to.x();
    line.AktYPos = to.y();
    // The station moves with the cursor; the step merges with the previous move of the same
    // station.
    followCursor(line);
    record(QCoreApplication::translate("MapEditor", "Move station"), before, line);
}

void StationEditor::selectSection(int index)
{
    const Snapshot before = snapshot();
    LineEditState line = before.line;
    if (!m_open || index < 0 || index >= line.AktLineSections.size())
        return;
    const TLineSection &s = line.AktLineSections.at(index);
    const QPoint at(line.AktXPos, line.AktYPos), start(s.StartX, s.StartY), end(s.EndX, s.EndY);
    QPoint to;
    // Another section puts the cursor on its middle; clicking the current one again cycles start →
    // end → middle → start, any other point going to the start.
    if (index != line.AktLineStep)
        to = sectionMiddle(s, m_doc.raster());
    else if (at == start)
        to = end;
    else if (at == end)
        to = sectionMiddle(s, m_doc.raster());
    else
        to = start;
    makeSectionCurrent(line, index, to);
    // In Move mode the station goes along, which is why this is recorded as a move and merges with
    // the steps.
    if (m_state.moveMode)
        followCursor(line);
    record(QCoreApplication::translate("MapEditor", "Move station"), before, line);
}

void StationEditor::clickMap(int x, int y)
{
    if (!m_open || m_state.current < 0)
        return;
    const Snapshot before = snapshot();
    LineEditState line = before.line;
    // The nearest point on any section to the click; nothing happens without one.
    const auto hit = nearestSectionToClick(line.AktLineSections, x, y);
    if (!hit)
        return;
    makeSectionCurrent(line, hit->sectionIndex, QPoint(hit->x, hit->y));
    // The current station is placed and shown there, and its section becomes current.
    ActivateStation(m_state.stations, m_state.current, hit->x, hit->y, hit->sectionIndex + 1);
    m_state.moveMode = true;
    record(QCoreApplication::translate("MapEditor", "Place station"), before, line);
}

QString StationEditor::swapQuestionText(const SwapQuestion &q)
{
    return QCoreApplication::translate("MapEditor", "Change direction?") + QLatin1Char('\n') +
           QCoreApplication::translate("MapEditor",
                                       "Now %1, the first station of the list, is taken to stand at the start of the "
                                       "drawn line and %2 at its end (both named in red on the map). Yes turns this "
                                       "round: %2 at the start, %1 at the end.")
               .arg(q.firstName, q.lastName);
}

bool StationEditor::askSwap(const SwapQuestion &q)
{
    // The question is kept and passed to the hint callback only while the prompt is open, then
    // cleared; without prompts the answer is no.
    m_question = q;
    if (m_swapHint)
        m_swapHint(&q);
    Prompts *prompts = m_doc.prompts();
    const bool yes = prompts && prompts->confirm(swapQuestionText(q));
    m_question.reset();
    if (m_swapHint)
        m_swapHint(nullptr);
    return yes;
}

void StationEditor::autoPlace()
{
    const Snapshot before = snapshot();
    LineEditState line = before.line;
    if (!m_open || m_state.current < 0 || line.AktLineSections.isEmpty())
        return;
    m_state.moveMode = false;
    // The arranger gets the sections, the page's stations and the stored rows otherLineStationRows
    // picks for this line, and asks through askSwap which end the list starts at.
    StationArranger(line.AktLineSections, m_state.stations, otherLineStationRows(m_doc.rows().stations, line.AktLineID),
                    m_doc.raster(), [this](const SwapQuestion &q) { return askSwap(q); })
        .autoPlace(m_state.current);
    // The cursor goes to the current station's new place.
    showCurrentStation(line);
    m_state.moveMode = true;
    record(QCoreApplication::translate("MapEditor", "Auto"), before, line);
}

void StationEditor::distribute()
{
    const Snapshot before = snapshot();
    LineEditState line = before.line;
    if (!m_open || m_state.stations.isEmpty() || line.AktLineSections.isEmpty())
        return;
    m_state.moveMode = false;
    StationArranger(line.AktLineSections, m_state.stations, otherLineStationRows(m_doc.rows().stations, line.AktLineID),
                    m_doc.raster(), [this](const SwapQuestion &q) { return askSwap(q); })
        .distribute();
    // After distributing, the first station is current and the cursor goes to it.
    m_state.current = 0;
    showCurrentStation(line);
    m_state.moveMode = true;
    record(QCoreApplication::translate("MapEditor", "Distribute stations"), before, line);
}

// --- text settings ----------------------------------------------------------------------------

void StationEditor::setTextTab(StationTextTab tab)
{
    // The tab is session state only; no history step.
    if (m_state.tab == tab)
        return;
    m_state.tab = tab;
    emit changed();
}

StationTextKey StationEditor::textKey() const
{
    const LineEditState &line = m_doc.lineState();
    // The key uses -1 as station id when none is current, the 1-based current section and the
    // current degree.
    const int stationId = m_state.current >= 0 ? m_state.stations.at(m_state.current).StationID : -1;
    return stationTextKeyFor(m_state.tab, line.AktLineID, stationId, line.AktLineStep + 1, line.AktDegree);
}

StationTextView StationEditor::textView() const
{
    return viewStationText(m_doc.rows().stationPrefs, textKey(), m_doc.lineState().AktDegree);
}

void StationEditor::setUseDefaults(bool useDefaults)
{
    if (!m_open || !textSettingsVisible())
        return;
    // A copy of the prefs table before the edit; a step is recorded only when the setting actually
    // changed the table.
    const TableEdit before({&m_doc.rows().stationPrefs});
    if (setStationTextDefaults(m_doc.rows().stationPrefs, textKey(), useDefaults, m_doc.prefs(),
                               m_doc.lineState().AktDegree))
        recordText(QCoreApplication::translate("MapEditor", "Use defaults"), before);
}

void StationEditor::choosePosition(int index)
{
    if (!m_open || !textSettingsVisible())
        return;
    const TableEdit before({&m_doc.rows().stationPrefs});
    if (chooseStationTextPosition(m_doc.rows().stationPrefs, textKey(), m_doc.lineState().AktDegree, index))
        recordText(QCoreApplication::translate("MapEditor", "Station text position"), before);
}

OffsetCommit StationEditor::commitOffset(OffsetAxis axis, const QString &text)
{
    // A default result when closed or while the text settings are hidden; otherwise the window
    // gets the outcome whether or not the offset changed.
    if (!m_open || !textSettingsVisible())
        return {};
    const TableEdit before({&m_doc.rows().stationPrefs});
    const OffsetCommit c = commitStationTextOffset(m_doc.rows().stationPrefs, textKey(), axis, text);
    if (c.changed)
        recordText(QCoreApplication::translate("MapEditor", "Station text offset"), before);
    return c;
}

} // namespace corvetta
