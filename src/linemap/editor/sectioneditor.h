#pragma once

#include "linemap/editor/canvasrules.h"
#include "linemap/editor/lineeditstate.h"
#include "linemap/editor/savesections.h"
#include "linemap/editor/storedline.h"

#include <QLine>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

namespace corvetta {

class MapDocument;

// Drawing the sections of one line on a map: every operation of the section page and every
// value the page shows.
//
// The window forwards each click and key to one operation ("Edit line" → openLine, the
// direction buttons → step, "Start"/"Stop" → startStop, a list click → clickSection or
// setSelectedSections, …) and after the document's changed() signal reads back what to show
// from the queries (captions, list entries, which controls are enabled or visible, the cursor,
// the markers, the status text). It never changes the state itself.
//
// Every operation that changes the line's document data (its sections, connection rows,
// colour and width) is pushed on the document's undo stack as one command that keeps only
// what changed; the steps of one pass between Start and Stop are one command, and so are
// consecutive colour or width changes. What is only the session (the cursor, the current
// section, the run, the work mode, the selection, the step size) is not part of the history:
// Undo leaves it where it is and only keeps its indexes inside the list. While a pass is open,
// Undo and Redo take back and make again its single steps (as the opposite direction takes
// back a step); after Stop the pass is one step of the history. Opening a line, saving it and
// closing it without saving end the history.
class SectionEditor : public QObject {
    Q_OBJECT
public:
    explicit SectionEditor(MapDocument &doc, QObject *parent = nullptr);

    MapDocument &document() const { return m_doc; }
    const LineEditState &state() const;

    // The entries of the step size list and their number of raster cells.
    static QStringList stepSizeEntries();

    // --- operations ---------------------------------------------------------------------
    // "Edit line": makes the line's stored sections the working copy. False (nothing opened)
    // while another line is open or for an unknown line.
    bool openLine(int lineId);
    // The step size list; at least 1 cell.
    void setStepSize(int cells);
    // The "Draw"/"Move"/"Adjust" radio buttons; refused while started, and Move and Adjust
    // while the line has no sections.
    bool setWorkMode(TWorkMode mode);
    // A click on the canvas (map pixels): places the cursor on the nearest raster point while
    // the line is open, not started, in Draw mode.
    void clickCanvas(int x, int y);
    // A click on an entry of the section list while not started, in Draw or Adjust mode: another
    // section becomes current; clicking the current one again cycles the cursor over its start,
    // end and middle.
    void clickSection(int index);
    // The selection of the section list in Move mode (entries in any order).
    void setSelectedSections(const QList<int> &indexes);
    // "Start"/"Stop".
    void startStop();
    // A direction button (0, 45, …, 315): draws, moves, adjusts or moves the cursor, by mode.
    // False when the step was refused (an adjusting step that would make the section zero-length
    // or pass its fixed end beeps through the prompts) or the button does nothing now.
    bool step(TDirection dir);
    // While a pass is open: takes back its last step, cursor and run with it, or makes the step
    // taken back last again. False when there is none.
    bool undoStep();
    bool redoStep();
    // "Delete" in Draw mode, "Select all" in Move mode.
    void deleteSection();
    // "Delete all" in Draw mode, "Deselect all" in Move mode.
    void deleteAllSections();
    // "Draw automatically": `pieces` (map pixels, each in one of the eight directions) become
    // sections of the line, after its sections (`replace`: instead of them), and `stops` the
    // line's stations placed with them; one step of the history. The last new section becomes
    // current with the cursor at its end; a line drawn with the map's pen width takes
    // `penWidth` instead, when it is given (the width the other lines have). Refused (false)
    // while started or no line is open.
    bool placeDrawing(const QList<QLine> &pieces, const QList<PlacedStop> &stops, bool replace, int penWidth = 0);
    // The colour box, the default colour box, the width field and the default width box.
    void setLineDefaultColor(bool on);
    void setLineColor(TColor color);
    void setLineDefaultWidth(bool on);
    void setLineWidth(int width);
    // "Save changes": a started line is stopped first. When every file was written the line is
    // closed; the window then redraws and writes the map image. Otherwise the line stays open
    // (saving it again writes what is missing). The window shows the result's messages either
    // way. Fails without a message when no line is open.
    ResultOf<SavedLine> save();
    // "Close without save": discards the working copy and reads the station text rows again;
    // a file that could not be read is told.
    Result cancel();

    // --- what the page shows ------------------------------------------------------------
    bool isOpen() const;
    bool isStarted() const;
    QString lineCaption() const;      // "Line: " and the line's name
    QString startStopCaption() const; // "Start" / "Stop"
    QString deleteCaption() const;    // "Delete" / "Select all"
    QString deleteAllCaption() const; // "Delete all" / "Deselect all"
    // One entry per section: "2 | 40/60 => 40/120 (180°)".
    QStringList sectionEntries() const;
    static QString sectionEntry(const TLineSection &s);
    // The selected entries: the current section, or the selection in Move mode.
    QList<int> selectedEntries() const;
    bool sectionListEnabled() const;
    bool sectionListMultiSelection() const;
    bool startStopEnabled() const;
    bool workModeEnabled(TWorkMode mode) const;
    bool directionEnabled(TDirection dir) const;
    bool deleteButtonsVisible() const; // "Delete" and "Delete all"
    bool deleteEnabled() const;
    bool saveVisible() const;
    // Undo and Redo of the history can be used: the line is open and stopped.
    bool undoAllowed() const;
    // While a pass is open: a step of it can be taken back, or made again.
    bool canUndoStep() const;
    bool canRedoStep() const;
    bool lineColorBoxEnabled() const;
    bool lineWidthFieldEnabled() const;

    // --- what the canvas shows ----------------------------------------------------------
    bool cursorVisible() const;
    QPoint cursorPosition() const;
    TColor cursorColor() const;
    CursorLegs cursorLegs() const;
    CursorShape cursorShape() const;
    QString statusText() const; // "Cursor position (x,y): [40, 60]"; empty without cursor
    // The run being drawn (Draw mode, started), from its start to the cursor.
    bool hasRun() const;
    QPoint runStart() const;
    // The colour of section i: the line colour, or in Move and Adjust mode the contrast colour
    // for the sections not selected in the list (Adjust selects the current section).
    TColor sectionColor(int index) const;
    QList<QPoint> connectionMarkers() const;
    int markerHalfSize() const;

private:
    enum class Kind;
    struct Context;
    Context context() const;
    // What the Undo and Redo buttons call a change of `kind` that leads to `next`.
    static QString commandText(Kind kind, const LineEditState &next);
    // Pushes the change from the current state to `next` as one command of `kind`; nothing
    // when the state would not change.
    void commit(const LineEditState &next, Kind kind);
    void closeLine(LineEditState &s) const;
    void refreshCursorDegree(LineEditState &s) const;
    void stopIn(LineEditState &s) const;

    bool drawStep(LineEditState &s, TDirection dir) const;
    bool moveStep(LineEditState &s, TDirection dir) const;
    bool adjustStep(LineEditState &s, TDirection dir) const;
    bool cursorStep(LineEditState &s, TDirection dir) const;

    // The kind of step the open pass takes in its work mode.
    Kind passKind() const;
    // Puts the line and the cursor of `from` into the state and merges it into the pass.
    void restoreStep(const LineEditState &from);
    // Takes the last state of `from` back, keeping the state now in `to`.
    bool stepAcross(QList<LineEditState> &from, QList<LineEditState> &to);

    MapDocument &m_doc;
    int m_pass = 0; // counts the Starts, so that only the steps of one pass merge
    // The open pass's states before each of its steps, and those of the steps taken back.
    QList<LineEditState> m_passBack, m_passForward;
};

// After an undo or redo changed the sections under it: the current section, the selection and
// the sections moving along stay inside the list, the work mode is Draw when no section is
// left, and the cursor takes the direction of the section under it again.
void keepSessionValid(LineEditState &s);

// The sections that move along when one end of section `current` is adjusted: every section
// attached to the moving end, and everything attached to those, unless the structure closes
// back onto the fixed end (then none).
QList<int> sectionsMovingAlong(const QList<TLineSection> &sections, int current, bool fromStart);

} // namespace corvetta
