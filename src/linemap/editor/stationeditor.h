#pragma once

#include "linemap/editor/lineeditstate.h"
#include "linemap/editor/pagesupport.h"
#include "linemap/editor/stationplacement.h"
#include "linemap/editor/textrows.h"
#include "linemap/geometry/geometry.h"
#include "storage/table.h"

#include <QObject>
#include <QPoint>
#include <QStringList>

#include <functional>
#include <optional>

namespace corvetta {

class MapDocument;

// What the station page keeps besides the open line's editing state (the document's
// LineEditState: the line's stored sections, colour and width, the cursor, the current
// section, the run start and the cursor's direction). Only the station list enters the
// history: an undo step keeps the stations it changed.
struct StationPageState {
    QList<TLineStation> stations; // the line's stations on this map
    int current = -1;             // the current station's index, −1 for none
    bool moveMode = false;        // a click moves the current station instead of choosing one
    StationTextTab tab = StationTextTab::CurrentStation;
    bool operator==(const StationPageState &) const = default;
};

// The station page of the line map editor (button "Edit stations"): placing the stations of
// one line by hand, by "Auto" and by "Distribute stations", and the text settings of the
// current station. Works on the document's rows and undo stack; the window only shows what
// the query functions say and forwards clicks:
//
//   bbEditStations        → open(lineId); show the result when it did not open
//   lbStations click      → selectStation(i); right button released on the canvas → selectNextStation()
//   rbStationOn / Off     → setStationOn(true / false)
//   bbStationsDeleteAll   → hideAll()
//   lbStepSize2 click     → setStepSize(i)
//   bbStationDir0 … 315   → step(direction), enabled per directionEnabled(direction)
//   lbLineSections2 click → selectSection(i)
//   canvas click          → wait the system's double-click time (at most 180 ms); a single click
//                           → clickMap(x, y), a double click → autoPlace()
//   bbStationAuto         → autoPlace();  bbStationsArrange → distribute()
//   tcIndividualProperties → setTextTab(tab), after committing an offset field that has the focus
//   cbStationDefaultProperties released → setUseDefaults(checked)
//   cbStationTextPosition  → choosePosition(i)
//   eStationTextDistanceH/V losing the focus → commitOffset(axis, text); show the returned text,
//                           and the message when the entry was refused
//   bbSaveStation         → save();  bbCancelStations → cancel()
//
// While the page is open the document's line state holds the open line (AktLineID, its
// sections, colour and width, LineMode off) with the cursor and the current section, so the
// canvas draws the open line and the cursor from there as on the section page; the stations
// come from shownStationRows(), the cursor colour from cursorRed().
//
// Every change of the stations or of the station text rows is one step on the document's undo
// stack (a "Distribute stations" is one step; consecutive moves of one station are one step),
// which keeps only the stations and rows changed; undo goes back as far as the state in which
// the page was opened. The cursor, the current station, the section and the tab are the
// session and not part of the history. Save and cancel clear the stack. changed() is emitted (and the document's
// changed()) after every change of the working copy or the rows, so that the window redraws.
class StationEditor : public QObject {
    Q_OBJECT
public:
    explicit StationEditor(MapDocument &doc, QObject *parent = nullptr);
    ~StationEditor() override;

    // The step sizes offered, in raster cells.
    static QStringList stepSizeEntries();
    // The direction question of "Auto" and "Distribute stations": which end of the drawn line
    // is taken as the first station of the list, and what Yes changes.
    static QString swapQuestionText(const SwapQuestion &q);

    // --- opening and closing ---------------------------------------------------------------
    // Opens the page for a line: "Line has not been created" when the line has no line record
    // on this map. The first station becomes current.
    Result open(int lineId);
    bool isOpen() const { return m_open; }
    // Writes the line's stations to the rows and the map's three files. "Error creating
    // station entries" keeps the page open with nothing written; a file that cannot be written
    // adds "Error saving the file <path>: <reason>", the rest goes on, and the page stays open
    // to be saved again. Otherwise the page closes.
    Result save();
    // Closes without writing; the map's station rows and station text rows are read again
    // from their files. A file that cannot be read is a failure with its messages, for the
    // window to show; the page closes all the same.
    Result cancel();

    // The window shows the first and last station names of the list in red (font size 10) at
    // the line's ends while the direction question is asked: the hook is called with the
    // question before it is asked and with nullptr after the answer.
    void setSwapHint(std::function<void(const SwapQuestion *)> hint) { m_swapHint = std::move(hint); }
    // The question being asked, with the names and points to show meanwhile; none otherwise.
    const std::optional<SwapQuestion> &swapQuestion() const { return m_question; }

    // --- what the page shows ---------------------------------------------------------------
    const StationPageState &state() const { return m_state; }
    const LineEditState &lineState() const; // the document's
    QString lineCaption() const;            // "Line: " and the line's name
    QStringList stationEntries() const;
    int currentStation() const { return m_state.current; }
    QStringList sectionEntries() const; // "1" … "n"
    int currentSection() const;         // AktLineStep
    QPoint cursor() const;              // AktXPos, AktYPos
    int stepSizeIndex() const { return m_stepSizeIndex; }
    int stepSize() const; // in raster cells
    bool stepSizeEnabled() const { return m_state.moveMode; }
    // "On" is selected when the current station is shown on the map, "Off" otherwise.
    bool stationOn() const;
    bool directionEnabled(TDirection direction) const;
    // The text settings (the tab control) are shown only while the current station is on.
    bool textSettingsVisible() const { return stationOn(); }
    // The cursor is red while the current station is off, black otherwise.
    bool cursorRed() const { return !stationOn(); }
    // "Cursor position (x,y): [x, y]"
    QString statusText() const;
    // The open line's stations as the canvas draws them on this page (each with its name and
    // the text settings the rows resolve to): one row per shown station, a station the line
    // serves twice once, in list order.
    QList<StationRow> shownStationRows() const;

    // --- placing stations ----------------------------------------------------------------------
    void selectStation(int index);
    void selectNextStation();
    void setStationOn(bool on);
    void hideAll();
    void setStepSize(int index);
    void step(TDirection direction);
    void selectSection(int index);
    // A single click on the map: the nearest section closer than 30 pixels takes the current
    // station (switched on if it was off) at the nearest point; farther away nothing happens.
    void clickMap(int x, int y);
    void autoPlace();
    void distribute();

    // --- text settings of the current station, section or orientation ------------------------
    StationTextTab textTab() const { return m_state.tab; }
    void setTextTab(StationTextTab tab);
    // The row the current tab edits.
    StationTextKey textKey() const;
    StationTextView textView() const;
    void setUseDefaults(bool useDefaults);
    void choosePosition(int index);
    OffsetCommit commitOffset(OffsetAxis axis, const QString &text);

signals:
    void changed();

private:
    // The page and the open line's state before an edit (shared, not copied, until the edit
    // changes them).
    struct Snapshot {
        StationPageState page;
        LineEditState line;
    };

    Snapshot snapshot() const;
    // Takes the session of the edit (`line`, the current station, the mode) as it is and pushes
    // the stations it changed since `before`, when there are any, as one undo step.
    void record(const QString &text, const Snapshot &before, const LineEditState &line);
    // Pushes the station text rows the edit changed since `before`.
    void recordText(const QString &text, const TableEdit &before);
    // After an undo or redo changed the stations: keeps the session inside them.
    void afterUndo();
    void close();

    void makeSectionCurrent(LineEditState &line, int index, QPoint cursor) const;
    void followCursor(const LineEditState &line);
    void showCurrentStation(LineEditState &line) const;
    bool askSwap(const SwapQuestion &q);

    MapDocument &m_doc;
    bool m_open = false;
    StationPageState m_state;
    int m_stepSizeIndex = 0;
    std::function<void(const SwapQuestion *)> m_swapHint;
    std::optional<SwapQuestion> m_question;
};

} // namespace corvetta
