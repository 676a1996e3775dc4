#pragma once

#include "linemap/editor/pagesupport.h"
#include "linemap/editor/textrows.h"
#include "storage/table.h"

#include <QObject>
#include <QPoint>
#include <QStringList>

#include <optional>

namespace corvetta {

class MapDocument;

// The transfer station page of the line map editor (button "Transfer stations"): the text
// settings of each transfer station of the map, in the document's rows (lmimsp_). The window
// shows what the query functions say and forwards:
//
//   bbEditMultiStations     → open(); when it does not open (no transfer station) nothing happens
//   lbMultiStations click   → selectStation(i)
//   cbMultiStationDefaultProperties released → setUseDefaults(checked)
//   cbMultiStationPosition  → changePosition(i); cbMultiStationAlign → changeAlignment(i)
//   cbMultiStationDirection → changeDirection(i)
//   eMultiStationTextDistanceH/V losing the focus → commitOffset(axis, text)
//   bbSaveMultiStations     → save();  bbCancelMultiStations → cancel()
//
// view() gives the group's contents for the current station: with useDefaults the three lists
// and the offset fields are cleared and hidden; cbMultiStationAlign is enabled only when
// alignmentEnabled. Every change of a row is one step on the document's undo stack, which keeps
// the rows changed (undo also selects the station again); save and cancel clear the stack. changed() (and the
// document's changed()) follow every change, so that the window redraws.
class TransferStationEditor : public QObject {
    Q_OBJECT
public:
    explicit TransferStationEditor(MapDocument &doc, QObject *parent = nullptr);
    ~TransferStationEditor() override;

    // The entries of cbMultiStationPosition and cbMultiStationAlign.
    static QStringList positionEntries();
    static QStringList alignmentEntries();

    // Collects the transfer stations (stations placed by two or more lines, and stations
    // with a transfer text row), sorted by name; the first becomes current. Does not open (a
    // failure without a message) when there is none.
    Result open();
    bool isOpen() const { return m_open; }
    // Writes lmimsp_<map>.ptf. When that fails the page stays open with
    // "Error saving the file <path>"; otherwise it closes.
    Result save();
    // Closes without writing and reads lmimsp_<map>.ptf again. A file that cannot be read is a
    // failure with its messages, for the window to show; the page closes all the same.
    Result cancel();

    const QList<TMultiStation> &stations() const { return m_stations; }
    QStringList stationEntries() const;
    int currentStation() const { return m_current; }
    int currentStationId() const; // −1 when none
    // Where the current transfer station stands on the map, for the cursor that points it
    // out: the middle of the box around its rows (a spread station has several). Nothing
    // when no line places it.
    std::optional<QPoint> stationPoint() const;
    TransferStationView view() const;

    void selectStation(int index);
    void setUseDefaults(bool useDefaults);
    void changePosition(int position);
    void changeAlignment(int alignment);
    void changeDirection(int index);
    OffsetCommit commitOffset(OffsetAxis axis, const QString &text);

signals:
    void changed();

private:
    void notify();
    void close();
    // Pushes the rows `before` changed when `changed`; returns `changed`.
    bool record(bool changed, const QString &text, const TableEdit &before);

    MapDocument &m_doc;
    bool m_open = false;
    QList<TMultiStation> m_stations;
    int m_current = -1;
};

} // namespace corvetta
