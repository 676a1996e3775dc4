#pragma once

// What a line map consists of when it is drawn: its lines with their sections, pen and
// labels, its station rows, the names, the text settings of stations and transfer stations,
// and the background picture. Built once from the tables; the editor then swaps in the
// working copy of the line it edits and draws the scene as often as it likes.
//
// Every number taken into the scene is clamped to what a map can sensibly hold, so that
// drawing it at any zoom cannot overflow.

#include "linemap/geometry/geometry.h"
#include "linemap/prefs/linemapprefs.h"
#include "linemap/render/placement.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>

#include <utility>

namespace corvetta {

class MapRows;
class Table;
class Tdm1;

// Limits of what a scene holds besides coordinates (kMaxMapCoordinate): pen widths in map
// pixels and font sizes in points.
inline constexpr int kMaxLineWidth = 1000;
inline constexpr int kMaxFontPoints = 1000;

// One straight section of a line.
struct SceneSection {
    int SectionID = 0;
    int StartX = 0, StartY = 0, EndX = 0, EndY = 0;
    TDirection Degree = kNoDirection;
    bool operator==(const SceneSection &) const = default;
};

// The sections of the editor's working copy, numbered 1…n in list order.
QList<SceneSection> sceneSectionsOf(const QList<TLineSection> &sections);

// How a line's labels are drawn, resolved from the line's rows or the map's settings.
struct SceneLineLabel {
    bool start = false, end = false; // which ends carry a label
    TColor textColor = 0, boxColor = 0xffffff;
    QPoint startShift, endShift; // map pixels, added to the line end before placing
    bool operator==(const SceneLineLabel &) const = default;
};

struct SceneLine {
    int LineID = 0;
    QString name;
    TColor color = 0;             // pen colour
    int width = 0;                // pen width in map pixels (not zoomed)
    QList<SceneSection> sections; // by SectionID
    SceneLineLabel label;
    bool operator==(const SceneLine &) const = default;
};

// A background picture as decoded for a scene: the image, or why it could not be read.
struct ScenePicture {
    QString file;  // the file it was read from; empty when there is no picture
    QImage image;  // null when there is none or it could not be read
    QString error; // the reader's message when the file could not be read
};

class MapScene {
public:
    // An empty scene: no lines, no stations, no names.
    explicit MapScene(const TLineMapPrefs &prefs = TLineMapPrefs());

    // The scene of map `lineMapId`: the map-wide tables of `dm` (lines, sections, line label
    // rows, line colours, names) and the map's own rows. The tables are only read.
    static MapScene build(const Tdm1 &dm, int lineMapId, const TLineMapPrefs &prefs, const MapRows &rows);

    int lineMapId() const { return m_lineMapId; }
    // The map's preference record, with its numbers clamped.
    const TLineMapPrefs &prefs() const { return m_prefs; }

    // Lines in LineID order.
    const QList<SceneLine> &lines() const { return m_lines; }
    const SceneLine *line(int lineId) const;
    // The default colour of a line on this map (the map's LineColor when LineDefaultColor is
    // off, else the line's own colour, else the project's line colour, else black).
    TColor defaultLineColor(int lineId) const;

    // Station rows in (StationID, LineID) order.
    const QList<StationRow> &stationRows() const { return m_stations; }
    // The rows without those of one line (all rows for −1).
    QList<StationRow> stationRowsWithout(int skipLineId) const;
    // The name of a station the map can show (placed on it, or on one of its lines).
    QString stationName(int stationId) const { return m_stationNames.value(stationId); }
    QString lineName(int lineId) const { return m_lineNames.value(lineId); }
    // The station text rows and the degrees of the sections, for resolving station names.
    const StationTextPrefsLookup &textLookup() const { return m_lookup; }
    // The transfer station text settings of a station: its own row, else the map's.
    TransferTextPrefs transferTextPrefs(int stationId) const;

    // The picture drawn behind the map: `replacement` when not empty, else the map's own
    // when it is switched on. Decoded on first use and kept, so that every later drawing
    // reuses it. A file whose extension is not .bmp, .jpg, .jpeg or .gif gives no picture.
    const ScenePicture &backgroundPicture(const QString &replacement = QString()) const;

    // --- the editor's working copy -------------------------------------------------------
    // Replaces a line's sections (added with its default colour and the map's width when the
    // scene has no such line); the section degrees used to place station names follow.
    void setLineSections(int lineId, const QList<SceneSection> &sections);
    // Pen colour and width (map pixels) of a line already in the scene.
    void setLineStyle(int lineId, TColor color, int width);
    void removeLine(int lineId);
    // Replaces the station rows of a line; the scene keeps its (StationID, LineID) order.
    void setLineStations(int lineId, const QList<StationRow> &rows);
    // Replaces the station text rows (a table like cdsLineMapIndividualStationPrefs).
    void setStationTextRows(const Table &lmisp);
    // Replaces the transfer station text rows (a table like cdsLineMapIndividualMultiStationPrefs).
    void setMultiStationRows(const Table &lmimsp);
    // Reads the three line label tables of this map again and resolves every line's label.
    void reloadLineLabels(const Tdm1 &dm);
    // Names for scenes not built from a project (and for stations added later).
    void setStationName(int stationId, const QString &name);
    void setLineName(int lineId, const QString &name);

private:
    struct LabelRows {
        QHash<int, std::pair<bool, bool>> visible; // line → (start, end)
        struct Colors {
            bool defaultColor = true;
            TColor color = 0;
            bool defaultBackground = false;
            TColor background = 0xffffff;
        };
        QHash<int, Colors> colors;
        QHash<quint64, QPoint> shifts; // (line, position) → shift
    };

    SceneLine *findLine(int lineId);
    SceneLineLabel resolveLabel(int lineId) const;
    void readLabelRows(const Tdm1 &dm);

    int m_lineMapId = -1;
    TLineMapPrefs m_prefs;
    QList<SceneLine> m_lines;
    QHash<int, TColor> m_lineColors; // the project's colour of each line
    TColor m_projectLineColor = 0;
    QHash<int, QString> m_lineNames;
    QHash<int, QString> m_stationNames;
    LabelRows m_labelRows;
    QList<StationRow> m_stations;
    StationTextPrefsLookup m_lookup;
    QHash<int, TransferTextPrefs> m_transferPrefs;
    mutable ScenePicture m_picture;
    mutable bool m_pictureRead = false;
};

} // namespace corvetta
