/*
 * Edits the sections of one open line on MapDocument's LineEditState. Every action copies the
 * current state, changes the copy and hands it to commit(), which sets the session part at once
 * and pushes a LineChangeCommand only when the line's own data changed; steps of one Start … Stop
 * pass share a merge id and pass number, so a pass undoes as one step. Inside a pass, m_passBack
 * and m_passForward keep whole earlier states for stepwise undo and redo. A direction key goes to
 * one of four step functions, chosen by whether a pass runs and by the work mode, and save() ends
 * a running pass before storing the line.
 */
#include "linemap/editor/sectioneditor.h"

#include "base/prompts.h"
#include "linemap/editor/mapdocument.h"
#include "linemap/editor/sectioncommands.h"
#include "storage/maprows.h"
#include "storage/tdm1.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace corvetta {

namespace {

constexpr qint64 kCoordLimit = kEditorCoordLimit;
// The largest step size, in raster cells, that setStepSize() accepts.
constexpr int kMaxStepCells = 10000;

bool isDirection(TDirection dir)
{
    // Only the eight multiples of 45 from 0 to 315 pass: 90 does, while 360, -45 and 30 do not.
    return dir >= 0 && dir < 360 && dir % 45 == 0;
}

bool inLimits(qint64 v)
{
    return v >= -kCoordLimit && v <= kCoordLimit;
}

int clampCoord(qint64 v)
{
    return int(std::clamp(v, -kCoordLimit, kCoordLimit));
}

QPoint startOf(const TLineSection &s)
{
    return {s.StartX, s.StartY};
}

QPoint endOf(const TLineSection &s)
{
    return {s.EndX, s.EndY};
}

size_t pointKey(QPoint p)
{
    // x fills the upper 32 bits and y the lower ones, each read as unsigned so that a negative y
    // does not spread its sign over x; with a 64-bit size_t, (1, 2) gives 0x100000002.
    return (size_t(quint32(p.x())) << 32) ^ quint32(p.y());
}

// One step of `cells` raster cells in a direction: its sign on each axis and its length in pixels
// on each axis.
struct Step {
    int sx = 0, sy = 0;
    qint64 dx = 0, dy = 0;
};

// The length is worked out in 64 bits, so the largest step size times the raster cannot overflow:
// 5 cells on raster 10 give 50 pixels, and dx and dy are that times each axis's unit sign.
Step stepOf(TDirection dir, int cells, int raster)
{
    Step st;
    unitStepOf(dir, st.sx, st.sy);
    const qint64 len = qint64(cells) * raster;
    st.dx = st.sx * len;
    st.dy = st.sy * len;
    return st;
}

// Whether the sections `moving` stay within the coordinate limits when moved by (dx, dy).
bool canShift(const QList<TLineSection> &sections, const QList<int> &moving, qint64 dx, qint64 dy)
{
    // Every end of every moving section is checked before anything moves, so a step moves either
    // the whole set or none of it.
    for (int i : moving) {
        const TLineSection &t = sections.at(i);
        if (!inLimits(t.StartX + dx) || !inLimits(t.EndX + dx) || !inLimits(t.StartY + dy) || !inLimits(t.EndY + dy))
            return false;
    }
    return true;
}

// Moves the sections `moving` by (dx, dy), as canShift() allowed, and marks them moved.
void shift(QList<TLineSection> &sections, const QList<int> &moving, qint64 dx, qint64 dy)
{
    for (int i : moving) {
        TLineSection &t = sections[i];
        // The sums were checked by canShift(), which is why they are narrowed to int without
        // clamping.
        t.StartX += int(dx);
        t.EndX += int(dx);
        t.StartY += int(dy);
        t.EndY += int(dy);
        // The displacement is clamped instead of checked: ends that stay inside the limits can
        // still lie up to twice the limit away from where they started.
        t.MoveX = clampCoord(t.MoveX + dx);
        t.MoveY = clampCoord(t.MoveY + dy);
        t.Changes |= SC_MOVE;
    }
}

} // namespace

// The kinds of edit passed to commit(); each picks the undo text and the merge id.
enum class SectionEditor::Kind {
    Draw,
    StartStop,
    Move,
    Adjust,
    Delete,
    DeleteAll,
    ColorBox,
    Color,
    WidthBox,
    Width,
    Mode,
    Cursor,
    Selection,
    Drawing
};

struct SectionEditor::Context {
    int raster = 1;
    int width = 0, height = 0;
    qint64 maxX = 0, maxY = 0; // the last raster lines inside the map
};

SectionEditor::SectionEditor(MapDocument &doc, QObject *parent) : QObject(parent), m_doc(doc)
{
}

const LineEditState &SectionEditor::state() const
{
    return m_doc.lineState();
}

QStringList SectionEditor::stepSizeEntries()
{
    return {QStringLiteral("1"),  QStringLiteral("2"),  QStringLiteral("5"),
            QStringLiteral("10"), QStringLiteral("25"), QStringLiteral("100")};
}

SectionEditor::Context SectionEditor::context() const
{
    Context c;
    const TLineMapPrefs &p = m_doc.prefs();
    c.raster = m_doc.raster();
    c.width = clampCoord(std::max(0, p.Width));
    c.height = clampCoord(std::max(0, p.Height));
    // The last raster line at or below the size: a width of 1005 on raster 10 gives maxX 1000, and
    // a negative width counts as 0.
    c.maxX = qint64(c.raster) * (c.width / c.raster);
    c.maxY = qint64(c.raster) * (c.height / c.raster);
    return c;
}

QString SectionEditor::commandText(Kind kind, const LineEditState &next)
{
    switch (kind) {
    case Kind::Draw:
        return QCoreApplication::translate("MapEditor", "Drawing step");
    case Kind::StartStop:
        return next.DrawMode ? QCoreApplication::translate("MapEditor", "Start")
                             : QCoreApplication::translate("MapEditor", "Stop");
    case Kind::Move:
        return QCoreApplication::translate("MapEditor", "Move sections");
    case Kind::Adjust:
        return QCoreApplication::translate("MapEditor", "Adjust section");
    case Kind::Delete:
        return QCoreApplication::translate("MapEditor", "Delete section");
    case Kind::DeleteAll:
        return QCoreApplication::translate("MapEditor", "Delete all sections");
    case Kind::ColorBox:
    case Kind::Color:
        return QCoreApplication::translate("MapEditor", "Line colour");
    case Kind::WidthBox:
    case Kind::Width:
        return QCoreApplication::translate("MapEditor", "Line width");
    case Kind::Drawing:
        return QCoreApplication::translate("MapEditor", "Draw automatically");
    case Kind::Mode:
    case Kind::Cursor:
    case Kind::Selection:
        break; // they change the session only, never the line: no step of the history
    }
    return QString();
}

void SectionEditor::commit(const LineEditState &next, Kind kind)
{
    // An action that changed nothing returns here, so no empty command is pushed and the state is
    // not set again.
    const LineEditState &now = m_doc.lineState();
    if (next == now)
        return;
    // The change is taken before setLineState(), while the document still holds `now`.
    LineChange change = LineChange::between(now, next);
    // The session goes in as it is; only a change of the line itself is a step of the history.
    LineEditState s = now;
    // Only the session part of `next` is copied. The line's data stays as in `now` because the
    // command's first redo, run inside push(), is what applies the change.
    static_cast<LineSessionState &>(s) = next;
    m_doc.setLineState(s);
    // An action that changed only session fields ends here, without a step in the history.
    if (change.isEmpty())
        return;
    // The steps of one pass between Start and Stop are one step; so are consecutive colour
    // or width changes.
    int mergeId = -1;
    switch (kind) {
    case Kind::Draw:
    case Kind::Move:
    case Kind::Adjust:
    case Kind::StartStop:
        mergeId = PassCommandId;
        break;
    case Kind::ColorBox:
        mergeId = ColorBoxCommandId;
        break;
    case Kind::Color:
        mergeId = ColorCommandId;
        break;
    case Kind::WidthBox:
        mergeId = WidthBoxCommandId;
        break;
    case Kind::Width:
        mergeId = WidthCommandId;
        break;
    default:
        break;
    }
    // push() runs redo() and then offers the command to the previous one through mergeWith();
    // m_pass keeps the commands of different passes apart although they share PassCommandId.
    m_doc.undoStack()->push(new LineChangeCommand(m_doc, std::move(change), commandText(kind, next), mergeId, m_pass));
}

// --- making a section current ---------------------------------------------------------------

namespace {

enum class CursorAt { Middle, Start, End };

// The run start, direction and pass group follow the chosen section, and only the cursor position
// depends on `at`.
void makeCurrent(LineEditState &s, int index, CursorAt at, int raster)
{
    const TLineSection &c = s.AktLineSections.at(index);
    s.AktLineStep = index;
    s.AktStartXPos = c.StartX;
    s.AktStartYPos = c.StartY;
    s.AktDegree = c.Degree;
    s.AktLineStepGroup = c.Group;
    QPoint p;
    switch (at) {
    case CursorAt::Middle:
        p = sectionMiddle(c, raster);
        break;
    case CursorAt::Start:
        p = startOf(c);
        break;
    case CursorAt::End:
        p = endOf(c);
        break;
    }
    s.AktXPos = p.x();
    s.AktYPos = p.y();
}

// The run from the run start to the cursor becomes a new section of the current pass.
void addLineStep(LineEditState &s)
{
    // The new section takes the current pass's group, so hasLastInPass() can find it again and
    // reopenLast() can turn it back into the run.
    TLineSection n;
    n.Group = s.AktLineStepGroup;
    n.StartX = s.AktStartXPos;
    n.StartY = s.AktStartYPos;
    n.EndX = s.AktXPos;
    n.EndY = s.AktYPos;
    n.Degree = s.AktDegree;
    n.Length = sectionLength(n.points());
    s.AktLineSections.append(n);
}

bool runEmpty(const LineEditState &s)
{
    return s.AktStartXPos == s.AktXPos && s.AktStartYPos == s.AktYPos;
}

// The last section when it was drawn in the current pass.
bool hasLastInPass(const LineEditState &s)
{
    // A section counts as drawn in this pass when its group equals the one Start gave the pass,
    // which is one above the list's last group.
    return !s.AktLineSections.isEmpty() && s.AktLineSections.last().Group == s.AktLineStepGroup;
}

// The last section of the pass becomes the run again, with the cursor at its end.
void reopenLast(LineEditState &s)
{
    // The section leaves the list; its group needs no restoring because AktLineStepGroup still
    // holds it.
    const TLineSection last = s.AktLineSections.takeLast();
    s.AktStartXPos = last.StartX;
    s.AktStartYPos = last.StartY;
    s.AktXPos = last.EndX;
    s.AktYPos = last.EndY;
    s.AktDegree = last.Degree;
}

// A step against the run's direction: it ends at the run start at the latest, and reaching
// the run start reopens the previous section of the pass.
void backUp(LineEditState &s, qint64 dx, qint64 dy)
{
    // Example: run start at x 100 and cursor at x 130. A step of -20 gives 110 and only moves the
    // cursor. A step of -50 would give 80, so the cursor stops at 100 instead, and the pass's
    // previous section, if there is one, becomes the run with the cursor at its end. On a
    // diagonal, reaching the run start on either axis is enough.
    bool reaches = false;
    if (dx != 0)
        reaches = dx < 0 ? s.AktXPos + dx <= s.AktStartXPos : s.AktXPos + dx >= s.AktStartXPos;
    if (dy != 0)
        reaches = reaches || (dy < 0 ? s.AktYPos + dy <= s.AktStartYPos : s.AktYPos + dy >= s.AktStartYPos);
    if (!reaches) {
        s.AktXPos += int(dx);
        s.AktYPos += int(dy);
        return;
    }
    s.AktXPos = s.AktStartXPos;
    s.AktYPos = s.AktStartYPos;
    if (hasLastInPass(s))
        reopenLast(s);
}

} // namespace

namespace {

void refreshDegree(LineEditState &s)
{
    // Where the cursor shows while not started, it takes the direction of the section under it.
    if (!s.LineMode || s.DrawMode || s.WorkMode == WM_MOVE)
        return;
    // A negative index means no section lies under the cursor, and the cursor then shows no
    // direction.
    const int under = sectionUnderCursor(s);
    s.AktDegree = under >= 0 ? s.AktLineSections.at(under).Degree : kNoDirection;
}

} // namespace

void SectionEditor::refreshCursorDegree(LineEditState &s) const
{
    refreshDegree(s);
}

// Runs after an undo or redo has swapped the line's data, because a shorter list can leave the
// current index and selected entries past its end. With an empty list the index becomes -1, and
// outside a pass the mode falls back to drawing, which is the only mode setWorkMode() allows
// without sections.
void keepSessionValid(LineEditState &s)
{
    const int n = int(s.AktLineSections.size());
    if (s.AktLineStep >= n)
        s.AktLineStep = n - 1;
    const auto outside = [n](int i) { return i >= n; };
    s.SelectedSections.removeIf(outside);
    s.ModifyMoveSections.removeIf(outside);
    if (n == 0 && !s.DrawMode)
        s.WorkMode = WM_DRAW;
    refreshDegree(s);
}

// --- opening and closing ----------------------------------------------------------------------

bool SectionEditor::openLine(int lineId)
{
    const LineEditState &now = state();
    // Refused while a line is already open, for a non-positive ID, and for an ID that the document
    // has no name for.
    if (now.LineMode || lineId <= 0 || m_doc.lineName(lineId).isEmpty())
        return false;
    LineEditState s = withoutLine(now);
    s.LineMode = true;

    // The loaded state is set directly below rather than through commit(), so opening a line is
    // not pushed as an undo command.
    loadStoredLine(m_doc, lineId, s);

    if (s.AktLineSections.isEmpty())
        s.WorkMode = WM_DRAW;
    // In move mode the current section starts out as the only selected one.
    if (s.WorkMode == WM_MOVE && s.AktLineStep >= 0)
        s.SelectedSections = {s.AktLineStep};
    refreshCursorDegree(s);

    m_doc.startHistory();
    m_doc.setLineState(s);
    return true;
}

void SectionEditor::closeLine(LineEditState &s) const
{
    s = withoutLine(s);
}

// --- settings of the page ---------------------------------------------------------------------

void SectionEditor::setStepSize(int cells)
{
    LineEditState s = state();
    // The step size is clamped to 1 … 10000 cells, so 0 becomes 1 and 50000 becomes 10000. It
    // bypasses commit(), so undo never touches it.
    s.AktStepSize = std::clamp(cells, 1, kMaxStepCells);
    if (s != state())
        m_doc.setLineState(s); // a setting of the page, not part of the history
}

bool SectionEditor::setWorkMode(TWorkMode mode)
{
    const LineEditState &now = state();
    // The mode cannot change while a pass runs, because step() picks the pass's step function by
    // mode. Modes other than drawing need at least one section.
    if (!now.LineMode || now.DrawMode)
        return false;
    if (mode == now.WorkMode)
        return true;
    if (mode != WM_DRAW && now.AktLineSections.isEmpty())
        return false;
    LineEditState s = now;
    s.WorkMode = mode;
    // Move mode selects many entries; the others show the current section.
    s.SelectedSections.clear();
    if (mode == WM_MOVE && s.AktLineStep >= 0)
        s.SelectedSections = {s.AktLineStep};
    refreshCursorDegree(s);
    commit(s, Kind::Mode);
    return true;
}

// --- the cursor and the section list -----------------------------------------------------------

void SectionEditor::clickCanvas(int x, int y)
{
    const LineEditState &now = state();
    // A canvas click places the free cursor only in drawing mode and outside a pass.
    if (!now.LineMode || now.DrawMode || now.WorkMode != WM_DRAW)
        return;
    const Context c = context();
    LineEditState s = now;
    // Snapped to the raster, and never off the map.
    s.AktXPos = int(std::clamp<qint64>(snapToRaster(x, c.raster), 0, c.maxX));
    s.AktYPos = int(std::clamp<qint64>(snapToRaster(y, c.raster), 0, c.maxY));
    s.AktDegree = kNoDirection;
    refreshCursorDegree(s);
    commit(s, Kind::Cursor);
}

void SectionEditor::clickSection(int index)
{
    const LineEditState &now = state();
    if (!now.LineMode || now.DrawMode || now.WorkMode == WM_MOVE || index < 0 || index >= now.AktLineSections.size())
        return;
    const int raster = m_doc.raster();
    const bool draw = now.WorkMode == WM_DRAW;
    LineEditState s = now;
    // Clicking another section makes it current with the cursor at its middle when drawing, or at
    // its start when adjusting. Clicking the current one again moves the cursor on: middle, start,
    // end, middle… in drawing mode, and start, end, start… in adjusting mode. The end the cursor
    // is on is the one Start will move.
    if (index != now.AktLineStep) {
        makeCurrent(s, index, draw ? CursorAt::Middle : CursorAt::Start, raster);
    } else {
        const TLineSection &c = now.AktLineSections.at(index);
        const QPoint cursor(now.AktXPos, now.AktYPos);
        if (cursor == startOf(c))
            makeCurrent(s, index, CursorAt::End, raster);
        else if (cursor == endOf(c))
            makeCurrent(s, index, draw ? CursorAt::Middle : CursorAt::Start, raster);
        else
            makeCurrent(s, index, CursorAt::Start, raster);
    }
    refreshCursorDegree(s);
    commit(s, Kind::Cursor);
}

void SectionEditor::setSelectedSections(const QList<int> &indexes)
{
    const LineEditState &now = state();
    if (!now.LineMode || now.DrawMode || now.WorkMode != WM_MOVE)
        return;
    LineEditState s = now;
    s.SelectedSections.clear();
    // Out-of-range indexes are dropped, and the rest are sorted and de-duplicated: {3, 1, 3, 9}
    // with four sections gives {1, 3}.
    for (int i : indexes)
        if (i >= 0 && i < now.AktLineSections.size())
            s.SelectedSections.append(i);
    std::sort(s.SelectedSections.begin(), s.SelectedSections.end());
    s.SelectedSections.erase(std::unique(s.SelectedSections.begin(), s.SelectedSections.end()),
                             s.SelectedSections.end());
    commit(s, Kind::Selection);
}

// --- Start and Stop ------------------------------------------------------------------------------

void SectionEditor::stopIn(LineEditState &s) const
{
    // In drawing mode an unfinished run becomes the pass's last section, and the last section
    // becomes current with the cursor at its end, where the next Start begins its run. Every mode
    // drops the sections that moved along with an adjusted end.
    if (s.WorkMode == WM_DRAW) {
        if (!runEmpty(s))
            addLineStep(s);
        if (!s.AktLineSections.isEmpty())
            makeCurrent(s, int(s.AktLineSections.size()) - 1, CursorAt::End, m_doc.raster());
    }
    s.ModifyMoveSections.clear();
    s.DrawMode = false;
    refreshCursorDegree(s);
}

void SectionEditor::startStop()
{
    const LineEditState &now = state();
    if (!now.LineMode || !startStopEnabled())
        return;
    LineEditState s = now;
    if (now.DrawMode) {
        stopIn(s);
    } else {
        switch (s.WorkMode) {
        case WM_DRAW:
            s.AktStartXPos = s.AktXPos;
            s.AktStartYPos = s.AktYPos;
            // The pass gets a group one above the last section's, or 1 for an empty list; this is
            // how hasLastInPass() tells this pass's sections from older ones.
            s.AktLineStepGroup = s.AktLineSections.isEmpty() ? 1 : s.AktLineSections.last().Group + 1;
            break;
        case WM_MOVE:
            break;
        case WM_MODIFY: {
            // startStopEnabled() has made sure that AktLineStep is a valid index here.
            const TLineSection &c = s.AktLineSections.at(s.AktLineStep);
            const QPoint cursor(s.AktXPos, s.AktYPos);
            // A cursor on neither end goes to the section's start. The end it sits on decides
            // which end moves, and so which sections move along with it.
            if (cursor != startOf(c) && cursor != endOf(c)) {
                s.AktXPos = c.StartX;
                s.AktYPos = c.StartY;
            }
            s.ModifyFromStartPosition = QPoint(s.AktXPos, s.AktYPos) == startOf(c);
            s.ModifyMoveSections = sectionsMovingAlong(s.AktLineSections, s.AktLineStep, s.ModifyFromStartPosition);
            break;
        }
        }
        s.DrawMode = true;
        // A new pass number, so this pass's commands never merge into the previous pass's.
        ++m_pass;
    }
    // Step undo and redo belong to one pass only, so both lists are emptied at Start and at Stop.
    m_passBack.clear();
    m_passForward.clear();
    // Stopping a drawing pass adds the last run as a section, so it is recorded as a drawing step;
    // both kinds carry PassCommandId and merge into the pass.
    commit(s, now.DrawMode && now.WorkMode == WM_DRAW ? Kind::Draw : Kind::StartStop);
}

// --- steps -------------------------------------------------------------------------------------

bool SectionEditor::step(TDirection dir)
{
    const LineEditState &now = state();
    // Keys other than the eight compass directions, and keys that directionEnabled() turns off, do
    // nothing and return false.
    if (!isDirection(dir) || !now.LineMode || !directionEnabled(dir))
        return false;
    LineEditState s = now;
    bool done = false;
    Kind kind = Kind::Cursor;
    if (!now.DrawMode) {
        // Outside a pass a key moves the free cursor, which directionEnabled() allows only in
        // drawing mode.
        done = cursorStep(s, dir);
    } else if (now.WorkMode == WM_DRAW) {
        done = drawStep(s, dir);
        kind = Kind::Draw;
    } else if (now.WorkMode == WM_MOVE) {
        done = moveStep(s, dir);
        kind = Kind::Move;
    } else {
        done = adjustStep(s, dir);
        kind = Kind::Adjust;
        // A refused adjustment beeps when the document has prompts; refused moves stay silent.
        if (!done && m_doc.prompts())
            m_doc.prompts()->beep();
    }
    // Only a step inside a pass that changed something is remembered for step undo, and a new step
    // drops the steps that were undone, as an undo stack does.
    if (done && now.DrawMode && s != now) {
        m_passBack.append(now);
        m_passForward.clear();
    }
    if (done)
        commit(s, kind);
    return done;
}

SectionEditor::Kind SectionEditor::passKind() const
{
    // The restored state is committed under the pass's own kind, so it merges into the pass's
    // command like any other step.
    switch (state().WorkMode) {
    case WM_MOVE:
        return Kind::Move;
    case WM_MODIFY:
        return Kind::Adjust;
    case WM_DRAW:
        break;
    }
    return Kind::Draw;
}

void SectionEditor::restoreStep(const LineEditState &from)
{
    // The settings changed meanwhile (colour, width, step size) stay as they are.
    LineEditState s = state();
    // Only the fields a step changes are copied; the work mode, the selection and the sections
    // that move along are left as they are, because no step changes them.
    s.AktLineSections = from.AktLineSections;
    s.AktLineStep = from.AktLineStep;
    s.AktXPos = from.AktXPos;
    s.AktYPos = from.AktYPos;
    s.AktStartXPos = from.AktStartXPos;
    s.AktStartYPos = from.AktStartYPos;
    s.AktDegree = from.AktDegree;
    commit(s, passKind());
}

bool SectionEditor::undoStep()
{
    return stepAcross(m_passBack, m_passForward);
}

bool SectionEditor::redoStep()
{
    return stepAcross(m_passForward, m_passBack);
}

bool SectionEditor::stepAcross(QList<LineEditState> &from, QList<LineEditState> &to)
{
    if (!isStarted() || from.isEmpty())
        return false;
    // The present state goes onto the other list first. With states A, B and C reached by two
    // steps, undo restores B and keeps C for redo, and redo then puts B back onto the undo list.
    // Each restore is committed, so it merges into the pass's command.
    to.append(state());
    restoreStep(from.takeLast());
    return true;
}

bool SectionEditor::canUndoStep() const
{
    return isStarted() && !m_passBack.isEmpty();
}

bool SectionEditor::canRedoStep() const
{
    return isStarted() && !m_passForward.isEmpty();
}

bool SectionEditor::cursorStep(LineEditState &s, TDirection dir) const
{
    const Context c = context();
    const Step st = stepOf(dir, s.AktStepSize, c.raster);
    // The free cursor is held between 0 and the map's width and height, which need not lie on a
    // raster line.
    s.AktXPos = int(std::clamp<qint64>(s.AktXPos + st.dx, 0, c.width));
    s.AktYPos = int(std::clamp<qint64>(s.AktYPos + st.dy, 0, c.height));
    refreshCursorDegree(s);
    return true;
}

bool SectionEditor::drawStep(LineEditState &s, TDirection dir) const
{
    const Context c = context();
    const Step st = stepOf(dir, s.AktStepSize, c.raster);
    const int sx = st.sx, sy = st.sy;
    const qint64 x = s.AktXPos, y = s.AktYPos;
    qint64 dx = st.dx, dy = st.dy;
    bool clamped = false;
    // Only an axis the step runs along is held at the edge: a cursor left beyond the edge (on a
    // section of a map made smaller) does not move across the key's direction.
    if (dx != 0 && x + dx < 0) {
        dx = -x;
        clamped = true;
    } else if (dx != 0 && x + dx > c.width) {
        // Example on a map 1005 wide with raster 10 (maxX 1000): from x 990, a step of +50 would
        // reach 1040, past the width, so it is cut to +10 and ends on 1000.
        dx = c.maxX - x;
        clamped = true;
    }
    if (dy != 0 && y + dy < 0) {
        dy = -y;
        clamped = true;
    } else if (dy != 0 && y + dy > c.height) {
        dy = c.maxY - y;
        clamped = true;
    }
    // A clamped step never turns against its direction...
    if (dx * sx < 0)
        dx = 0;
    if (dy * sy < 0)
        dy = 0;
    // ...and a diagonal one stays at 45 degrees.
    if (clamped && sx != 0 && sy != 0) {
        // A diagonal that was cut short on one axis is shortened on both, so dx 10 and dy 50
        // become 10 and 10. If one axis was zeroed above, the step moves nothing.
        const qint64 a = std::min(std::abs(dx), std::abs(dy));
        dx = sx * a;
        dy = sy * a;
    }

    const auto moveBy = [&](qint64 ddx, qint64 ddy) {
        s.AktXPos += int(ddx);
        s.AktYPos += int(ddy);
    };
    // The new run starts at the cursor, takes this step and points in the key's direction, even
    // when the step moved nothing.
    const auto newRun = [&] {
        s.AktStartXPos = s.AktXPos;
        s.AktStartYPos = s.AktYPos;
        moveBy(dx, dy);
        s.AktDegree = dir;
    };

    // With no direction yet, the key starts the first run. Otherwise a run that has length grows
    // along its direction or backs up against it, and on any turn it becomes a section and a new
    // run starts at the cursor.
    const TDirection d = s.AktDegree;
    if (d == kNoDirection) {
        newRun();
    } else if (!runEmpty(s)) {
        if (dir == d) {
            moveBy(dx, dy);
        } else if (dir == oppositeOf(d)) {
            backUp(s, dx, dy);
        } else {
            addLineStep(s);
            newRun();
        }
    } else if (hasLastInPass(s)) {
        // Nothing drawn since the last section of this pass (a turn into the map's edge moves
        // nothing): a key along that section continues or shortens it; any other key is a turn,
        // and the section stays as drawn.
        const TDirection lastDegree = s.AktLineSections.last().Degree;
        if (dir == lastDegree) {
            reopenLast(s);
            moveBy(dx, dy);
        } else if (dir == oppositeOf(lastDegree)) {
            reopenLast(s);
            backUp(s, dx, dy);
        } else {
            newRun();
        }
    } else {
        // Nothing to continue or back into: the run starts afresh this way.
        newRun();
    }
    return true;
}

bool SectionEditor::moveStep(LineEditState &s, TDirection dir) const
{
    // The whole selection moves or nothing does; a refused move returns false without a beep.
    const Step st = stepOf(dir, s.AktStepSize, context().raster);
    if (!canShift(s.AktLineSections, s.SelectedSections, st.dx, st.dy))
        return false;
    shift(s.AktLineSections, s.SelectedSections, st.dx, st.dy);
    return true;
}

bool SectionEditor::adjustStep(LineEditState &s, TDirection dir) const
{
    // Without a valid current section there is nothing to adjust.
    if (s.AktLineStep < 0 || s.AktLineStep >= s.AktLineSections.size())
        return false;
    const Step st = stepOf(dir, s.AktStepSize, context().raster);
    const qint64 dx = st.dx, dy = st.dy;

    TLineSection &cur = s.AktLineSections[s.AktLineStep];
    // Adjusting from the start keeps the end fixed, and the other way round; the moving end goes
    // by the full step.
    const QPoint fixed = s.ModifyFromStartPosition ? endOf(cur) : startOf(cur);
    const QPoint moving = s.ModifyFromStartPosition ? startOf(cur) : endOf(cur);
    // Example: with the fixed end at x 0 and the moving end at x 100 on one line, a step of -50
    // gives 50 and is taken, while a step of -150 gives -50, reverses the direction and is
    // refused.
    const qint64 mx = moving.x() + dx, my = moving.y() + dy;
    // The section keeps its direction: it may not shrink to nothing or pass its fixed end.
    if (!inLimits(mx) || !inLimits(my) ||
        DirectionOf(fixed.x(), fixed.y(), int(mx), int(my)) !=
            DirectionOf(fixed.x(), fixed.y(), moving.x(), moving.y()))
        return false;
    // The sections hanging off the moving end must be able to follow by the same amount; if one
    // cannot, the section itself is left unchanged as well.
    if (!canShift(s.AktLineSections, s.ModifyMoveSections, dx, dy))
        return false;
    if (s.ModifyFromStartPosition) {
        cur.StartX = int(mx);
        cur.StartY = int(my);
    } else {
        cur.EndX = int(mx);
        cur.EndY = int(my);
    }
    cur.Length = sectionLength(cur.points());
    cur.Changes |= SC_MODIFY;
    // The cursor follows the moving end.
    s.AktXPos = clampCoord(s.AktXPos + dx);
    s.AktYPos = clampCoord(s.AktYPos + dy);
    shift(s.AktLineSections, s.ModifyMoveSections, dx, dy);
    return true;
}

// Collects the sections that must follow when one end of `current` moves: first those touching the
// moving end, then any touching an end of a section already collected. The scan restarts after
// every addition, so a section passed over earlier is checked again against the grown set.
QList<int> sectionsMovingAlong(const QList<TLineSection> &sections, int current, bool fromStart)
{
    QList<int> set;
    if (current < 0 || current >= sections.size())
        return set;
    const TLineSection &cur = sections.at(current);
    const QPoint moving = fromStart ? startOf(cur) : endOf(cur);
    const QPoint fixed = fromStart ? endOf(cur) : startOf(cur);
    QList<bool> inSet(sections.size(), false);
    QSet<size_t> setEnds; // the end points of the sections in the set
    const auto touchesSet = [&](QPoint a, QPoint b) {
        return setEnds.contains(pointKey(a)) || setEnds.contains(pointKey(b));
    };
    for (int i = 0; i < sections.size();) {
        if (i == current || inSet[i]) {
            ++i;
            continue;
        }
        const QPoint a = startOf(sections[i]), b = endOf(sections[i]);
        const bool m = a == moving || b == moving;
        // A section that touches both ends of `current` counts as touching the moving end only.
        const bool f = !m && (a == fixed || b == fixed);
        const bool c = touchesSet(a, b);
        // Example: `current` runs from P to Q with P fixed. Q to R joins through Q, and then R to
        // P touches the set at R and the fixed end at P, so the result is empty.
        if (f && c)
            return {}; // the structure closes back onto the fixed end: only the section changes
        if (m || c) {
            set.append(i);
            inSet[i] = true;
            setEnds.insert(pointKey(a));
            setEnds.insert(pointKey(b));
            i = 0; // and scan again from the first section
            continue;
        }
        ++i;
    }
    return set;
}

// --- deleting ----------------------------------------------------------------------------------

void SectionEditor::deleteSection()
{
    const LineEditState &now = state();
    if (!now.LineMode || now.DrawMode)
        return;
    LineEditState s = now;
    // In move mode this button selects every section instead of deleting one (see
    // deleteCaption()).
    if (now.WorkMode == WM_MOVE) {
        s.SelectedSections.clear();
        for (int i = 0; i < s.AktLineSections.size(); ++i)
            s.SelectedSections.append(i);
        commit(s, Kind::Selection);
        return;
    }
    if (now.WorkMode != WM_DRAW || now.AktLineStep < 0 || now.AktLineStep >= now.AktLineSections.size())
        return;
    s.AktLineSections.removeAt(now.AktLineStep);
    if (!s.LineSectionsDeleted)
        s.LineSectionsChanged = true;
    // The section before the deleted one becomes current, or the new first one. Deleting index 0
    // of three makes the former index 1 current at index 0, and deleting index 2 makes index 1
    // current.
    if (s.AktLineSections.isEmpty())
        s.AktLineStep = -1;
    else
        makeCurrent(s, std::max(0, now.AktLineStep - 1), CursorAt::Middle, m_doc.raster());
    refreshCursorDegree(s);
    commit(s, Kind::Delete);
}

void SectionEditor::deleteAllSections()
{
    const LineEditState &now = state();
    if (!now.LineMode || now.DrawMode)
        return;
    LineEditState s = now;
    // In move mode this button deselects everything (see deleteAllCaption()).
    if (now.WorkMode == WM_MOVE) {
        s.SelectedSections.clear();
        commit(s, Kind::Selection);
        return;
    }
    if (now.WorkMode != WM_DRAW)
        return;
    s.AktLineSections.clear();
    // The connection points go with the sections, the pass group starts again at 1, and the line
    // is marked as having had all its sections deleted.
    s.aLineConnections.clear();
    s.AktLineStep = -1;
    s.AktLineStepGroup = 1;
    s.LineSectionsDeleted = true;
    s.LineSectionsChanged = false;
    refreshCursorDegree(s);
    commit(s, Kind::DeleteAll);
}

// --- colour and width ----------------------------------------------------------------------------

void SectionEditor::setLineDefaultColor(bool on)
{
    if (!state().LineMode)
        return;
    LineEditState s = state();
    s.LineDefaultColor = on;
    // Turning the box on shows the line's default colour; turning it off goes back to the last
    // colour chosen by hand, which setLineColor() keeps in LineColorChoice.
    s.AktLineColor = on ? m_doc.defaultLineColor(s.AktLineID) : s.LineColorChoice;
    commit(s, Kind::ColorBox);
}

void SectionEditor::setLineColor(TColor color)
{
    if (!state().LineMode || state().LineDefaultColor)
        return;
    LineEditState s = state();
    // The top byte is dropped, so 0xff123456 is kept as 0x123456.
    s.LineColorChoice = s.AktLineColor = color & 0xffffff;
    commit(s, Kind::Color);
}

void SectionEditor::setLineDefaultWidth(bool on)
{
    if (!state().LineMode)
        return;
    LineEditState s = state();
    s.LineDefaultWidth = on;
    // The default width is the map's LineDrawWidth; the width chosen by hand is kept in
    // LineWidthChoice.
    s.AktDrawWidth = on ? m_doc.prefs().LineDrawWidth : s.LineWidthChoice;
    commit(s, Kind::WidthBox);
}

void SectionEditor::setLineWidth(int width)
{
    // Widths below 1 are ignored, as is any width while the default box is on.
    if (!state().LineMode || state().LineDefaultWidth || width < 1)
        return;
    LineEditState s = state();
    s.LineWidthChoice = s.AktDrawWidth = width;
    commit(s, Kind::Width);
}

// --- saving and cancelling --------------------------------------------------------------------

bool SectionEditor::placeDrawing(const QList<QLine> &pieces, const QList<PlacedStop> &stops, bool replace, int penWidth)
{
    const LineEditState &now = state();
    if (!now.LineMode || now.DrawMode)
        return false;
    LineEditState s = now;
    // A given pen width takes the line off its default width.
    if (penWidth > 0 && s.LineDefaultWidth) {
        s.LineDefaultWidth = false;
        s.LineWidthChoice = s.AktDrawWidth = penWidth;
    }
    if (replace) {
        s.AktLineSections.clear();
        s.aLineConnections.clear();
        s.PlacedStops.clear();
    }
    // The placed pieces form one new group above the largest existing one: groups 1, 3 and 2 give
    // 4, and an empty list gives 1.
    int group = 0;
    for (const TLineSection &t : s.AktLineSections)
        group = std::max(group, t.Group);
    ++group;
    for (const QLine &p : pieces) {
        // A piece with any coordinate outside the limits, or with no direction between its ends,
        // is skipped without failing the whole placement.
        if (!inLimits(p.x1()) || !inLimits(p.y1()) || !inLimits(p.x2()) || !inLimits(p.y2()))
            continue;
        TLineSection n;
        n.Group = group;
        n.StartX = p.x1();
        n.StartY = p.y1();
        n.EndX = p.x2();
        n.EndY = p.y2();
        n.Degree = DirectionOf(n.StartX, n.StartY, n.EndX, n.EndY);
        if (n.Degree == kNoDirection)
            continue;
        n.Length = sectionLength(n.points());
        s.AktLineSections.append(n);
    }
    // A stop for a station that is already placed replaces the older entry for that station.
    for (const PlacedStop &p : stops) {
        s.PlacedStops.removeIf([&](const PlacedStop &q) { return q.stationId == p.stationId; });
        s.PlacedStops.append(p);
    }
    // The last placed section becomes current only when something was added or the list was
    // replaced; otherwise the current section stays.
    if (s.AktLineSections.size() > now.AktLineSections.size() || replace) {
        if (s.AktLineSections.isEmpty()) {
            s.AktLineStep = -1;
        } else {
            makeCurrent(s, int(s.AktLineSections.size()) - 1, CursorAt::End, m_doc.raster());
            s.AktLineStepGroup = group;
        }
    }
    s.SelectedSections.clear();
    if (s.WorkMode == WM_MOVE && s.AktLineStep >= 0)
        s.SelectedSections = {s.AktLineStep};
    if (s.AktLineSections.isEmpty())
        s.WorkMode = WM_DRAW;
    refreshCursorDegree(s);
    commit(s, Kind::Drawing);
    return true;
}

ResultOf<SavedLine> SectionEditor::save()
{
    if (!state().LineMode)
        return Result::failure();
    // A running pass is stopped first, so that its open run is in the list that gets saved; that
    // stop is pushed like any other.
    if (state().DrawMode)
        startStop();
    LineEditState s = state();
    // saveLineSections() works on the copy `s`, which holds the stored form on return.
    ResultOf<SavedLine> result = saveLineSections(m_doc.dm(), m_doc.rows(), m_doc.lineMapId(), s);
    // Whatever could not be written keeps the line open, so that saving again writes it.
    if (result) {
        closeLine(s);
        m_doc.startHistory();
        m_doc.setLineState(s);
        return result;
    }
    // When the save failed before changing anything, the state and the history stay as they were.
    if (s != state()) {
        // The stored form was reached and partly written: the history ends here, and the list
        // starts again at its first entry.
        s.AktLineStep = s.AktLineSections.isEmpty() ? -1 : 0;
        s.SelectedSections.clear();
        if (s.WorkMode == WM_MOVE && s.AktLineStep >= 0)
            s.SelectedSections = {0};
        if (s.AktLineSections.isEmpty())
            s.WorkMode = WM_DRAW;
        refreshCursorDegree(s);
        m_doc.startHistoryUnsaved();
        m_doc.setLineState(s);
    }
    return result;
}

Result SectionEditor::cancel()
{
    if (!state().LineMode)
        return Result::success();
    LineEditState s = state();
    closeLine(s);
    m_doc.startHistory();
    // The line is closed without saving, and the map's station prefs table is read back from its
    // file, so it drops changes that were not yet written. The line closes even when that read
    // fails, and the read's result is returned.
    const Result reloaded = reloadMapTable(m_doc.dm(), m_doc.rows().stationPrefs,
                                           m_doc.dm().cdsLineMapIndividualStationPrefs.fileName(), m_doc.lineMapId());
    m_doc.setLineState(s);
    return reloaded;
}

// --- queries -------------------------------------------------------------------------------------

bool SectionEditor::isOpen() const
{
    return state().LineMode;
}

bool SectionEditor::isStarted() const
{
    return state().LineMode && state().DrawMode;
}

QString SectionEditor::lineCaption() const
{
    return isOpen() ? QCoreApplication::translate("MapEditor", "Line: %1").arg(m_doc.lineName(state().AktLineID))
                    : QString();
}

QString SectionEditor::startStopCaption() const
{
    return state().DrawMode ? QStringLiteral("Stop") : QStringLiteral("Start");
}

QString SectionEditor::deleteCaption() const
{
    return state().WorkMode == WM_MOVE ? QStringLiteral("Select all") : QStringLiteral("Delete");
}

QString SectionEditor::deleteAllCaption() const
{
    return state().WorkMode == WM_MOVE ? QStringLiteral("Deselect all") : QStringLiteral("Delete all");
}

// Example: group 2 from 10/20 to 60/20 at 90° reads "2 | 10/20 => 60/20 (90°)".
QString SectionEditor::sectionEntry(const TLineSection &s)
{
    return QStringLiteral("%1 | %2/%3 => %4/%5 (%6°)")
        .arg(s.Group)
        .arg(s.StartX)
        .arg(s.StartY)
        .arg(s.EndX)
        .arg(s.EndY)
        .arg(s.Degree);
}

QStringList SectionEditor::sectionEntries() const
{
    QStringList entries;
    for (const TLineSection &s : state().AktLineSections)
        entries.append(sectionEntry(s));
    return entries;
}

QList<int> SectionEditor::selectedEntries() const
{
    const LineEditState &s = state();
    // Move mode shows its whole selection; the other modes show only the current section, or
    // nothing when no section is current.
    if (s.WorkMode == WM_MOVE)
        return s.SelectedSections;
    return s.AktLineStep >= 0 ? QList<int>{s.AktLineStep} : QList<int>{};
}

bool SectionEditor::sectionListEnabled() const
{
    return isOpen() && !state().DrawMode;
}

bool SectionEditor::sectionListMultiSelection() const
{
    return state().WorkMode == WM_MOVE;
}

bool SectionEditor::startStopEnabled() const
{
    const LineEditState &s = state();
    if (!s.LineMode)
        return false;
    if (s.DrawMode)
        return true;
    // Start needs a selection in move mode and a valid current section in adjusting mode; drawing
    // can always start.
    switch (s.WorkMode) {
    case WM_DRAW:
        return true;
    case WM_MOVE:
        return !s.SelectedSections.isEmpty();
    case WM_MODIFY:
        return s.AktLineStep >= 0 && s.AktLineStep < s.AktLineSections.size();
    }
    return false;
}

bool SectionEditor::workModeEnabled(TWorkMode mode) const
{
    const LineEditState &s = state();
    if (!s.LineMode)
        return false;
    // During a pass only the running mode stays enabled.
    if (s.DrawMode)
        return mode == s.WorkMode;
    return mode == WM_DRAW || !s.AktLineSections.isEmpty();
}

bool SectionEditor::directionEnabled(TDirection dir) const
{
    const LineEditState &s = state();
    if (!s.LineMode || !isDirection(dir))
        return false;
    if (!s.DrawMode)
        return s.WorkMode == WM_DRAW; // the free cursor
    if (s.WorkMode != WM_MODIFY)
        return true;
    if (s.AktLineStep < 0 || s.AktLineStep >= s.AktLineSections.size())
        return false;
    const TDirection d = s.AktLineSections.at(s.AktLineStep).Degree;
    // Adjusting allows only keys along the current section, in either direction: a 90° section
    // takes 90 and 270, but not 0 or 45.
    return d >= 0 && dir % 180 == d % 180;
}

bool SectionEditor::deleteButtonsVisible() const
{
    return isOpen() && !state().DrawMode && state().WorkMode != WM_MODIFY;
}

bool SectionEditor::deleteEnabled() const
{
    const LineEditState &s = state();
    if (!deleteButtonsVisible())
        return false;
    // Select all needs sections, and Delete needs a current section.
    return s.WorkMode == WM_MOVE ? !s.AktLineSections.isEmpty() : s.AktLineStep >= 0;
}

bool SectionEditor::saveVisible() const
{
    return isOpen() && !state().DrawMode;
}

bool SectionEditor::undoAllowed() const
{
    return isOpen() && !state().DrawMode;
}

bool SectionEditor::lineColorBoxEnabled() const
{
    return isOpen() && !state().LineDefaultColor;
}

bool SectionEditor::lineWidthFieldEnabled() const
{
    return isOpen() && !state().LineDefaultWidth;
}

bool SectionEditor::cursorVisible() const
{
    return isOpen() && state().WorkMode != WM_MOVE;
}

QPoint SectionEditor::cursorPosition() const
{
    return {state().AktXPos, state().AktYPos};
}

TColor SectionEditor::cursorColor() const
{
    return sectionCursorColor(state());
}

CursorLegs SectionEditor::cursorLegs() const
{
    // The legs follow the map's LineDrawWidth, not the line's own width.
    return cursorLegLengths(m_doc.prefs().LineDrawWidth);
}

CursorShape SectionEditor::cursorShape() const
{
    return cursorShapeFor(state().AktDegree, cursorLegs());
}

QString SectionEditor::statusText() const
{
    if (!cursorVisible())
        return QString();
    return QCoreApplication::translate("MapEditor", "Cursor position (x,y): [%1, %2]")
        .arg(state().AktXPos)
        .arg(state().AktYPos);
}

bool SectionEditor::hasRun() const
{
    const LineEditState &s = state();
    // A run to draw exists only during a drawing pass, and only once the cursor has left the run
    // start.
    return s.LineMode && s.DrawMode && s.WorkMode == WM_DRAW && !runEmpty(s);
}

QPoint SectionEditor::runStart() const
{
    return {state().AktStartXPos, state().AktStartYPos};
}

TColor SectionEditor::sectionColor(int index) const
{
    const LineEditState &s = state();
    bool plain = true;
    // In move mode the selected sections keep the line colour and the rest get the contrast
    // colour; in adjusting mode only the current section keeps it; in drawing mode every section
    // does.
    if (s.WorkMode == WM_MOVE)
        plain = s.SelectedSections.contains(index);
    else if (s.WorkMode == WM_MODIFY)
        plain = index == s.AktLineStep;
    return plain ? s.AktLineColor : contrastColor(s.AktLineColor);
}

QList<QPoint> SectionEditor::connectionMarkers() const
{
    return connectionMarkerPoints(state());
}

int SectionEditor::markerHalfSize() const
{
    return markerHalfSizeFor(m_doc.prefs().LineDrawWidth);
}

} // namespace corvetta
