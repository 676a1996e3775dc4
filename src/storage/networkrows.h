#pragma once

#include "storage/typedrows.h"

#include <QList>
#include <QString>

namespace corvetta {

class Tdm1;

// Whole rows of the network tables, as the program reads and stores them (see typedrows.h for
// the operations on them). Each append…() adds one row with all its fields (false when a unique
// key refuses it); saving the table's file is left to the caller. The line-map tables have
// theirs in linemaprows.h.

struct StationNameRow {
    int ID = 0;
    QString Station;
};

struct LineNameRow {
    int ID = 0;
    QString Line;
};

struct LineStationRow {
    int LineID = 0, LineStationNumber = 0, StationID = 0;
};

struct LineGraphicRow {
    int LineID = 0, ColorRed = 0, ColorGreen = 0, ColorBlue = 0;
};

// The project's own settings (prefs.ptf, one row): its name and the colour of lines without one.
struct ProjectPrefsRow {
    QString ProjectName;
    int LineColorRed = 0, LineColorGreen = 0, LineColorBlue = 0;
};

struct LineMapNameRow {
    int ID = 0;
    QString Name;
};

// Where a station lies: degrees east and north (WGS 84), as a timetable feed gives them.
struct StationPositionRow {
    int StationID = 0;
    double Longitude = 0, Latitude = 0;
    bool operator==(const StationPositionRow &) const = default;
};

// A stretch of a line: two stations its way runs between with no station in between, in either
// direction; a line has one row per such pair. A line need not serve both ends: an express
// line's stretches run through the stations it passes.
struct LineEdgeRow {
    int LineID = 0, FromStationID = 0, ToStationID = 0;
    bool operator==(const LineEdgeRow &) const = default;
};

// The columns of each row, in the order of their table.
template <> struct RowColumns<StationNameRow> {
    static constexpr auto list =
        std::make_tuple(column("ID", &StationNameRow::ID), column("Station", &StationNameRow::Station));
};

template <> struct RowColumns<LineNameRow> {
    static constexpr auto list = std::make_tuple(column("ID", &LineNameRow::ID), column("Line", &LineNameRow::Line));
};

template <> struct RowColumns<LineStationRow> {
    static constexpr auto list = std::make_tuple(column("LineID", &LineStationRow::LineID),
                                                 column("LineStationNumber", &LineStationRow::LineStationNumber),
                                                 column("StationID", &LineStationRow::StationID));
};

template <> struct RowColumns<LineGraphicRow> {
    static constexpr auto list = std::make_tuple(
        column("LineID", &LineGraphicRow::LineID), column("ColorRed", &LineGraphicRow::ColorRed),
        column("ColorGreen", &LineGraphicRow::ColorGreen), column("ColorBlue", &LineGraphicRow::ColorBlue));
};

template <> struct RowColumns<ProjectPrefsRow> {
    static constexpr auto list = std::make_tuple(column("ProjectName", &ProjectPrefsRow::ProjectName),
                                                 column("LineColorRed", &ProjectPrefsRow::LineColorRed),
                                                 column("LineColorGreen", &ProjectPrefsRow::LineColorGreen),
                                                 column("LineColorBlue", &ProjectPrefsRow::LineColorBlue));
};

template <> struct RowColumns<LineMapNameRow> {
    static constexpr auto list =
        std::make_tuple(column("ID", &LineMapNameRow::ID), column("Name", &LineMapNameRow::Name));
};

template <> struct RowColumns<StationPositionRow> {
    static constexpr auto list = std::make_tuple(column("StationID", &StationPositionRow::StationID),
                                                 column("Longitude", &StationPositionRow::Longitude),
                                                 column("Latitude", &StationPositionRow::Latitude));
};

template <> struct RowColumns<LineEdgeRow> {
    static constexpr auto list =
        std::make_tuple(column("LineID", &LineEdgeRow::LineID), column("FromStationID", &LineEdgeRow::FromStationID),
                        column("ToStationID", &LineEdgeRow::ToStationID));
};

bool appendStation(Tdm1 &dm, const StationNameRow &row);
bool appendLine(Tdm1 &dm, const LineNameRow &row);
bool appendLineStation(Tdm1 &dm, const LineStationRow &row);
bool appendLineGraphic(Tdm1 &dm, const LineGraphicRow &row);
bool appendLineMap(Tdm1 &dm, const LineMapNameRow &row);
// A station on the recall list for a new line.
bool appendNewStation(Tdm1 &dm, int stationId);
bool appendStationPosition(Tdm1 &dm, const StationPositionRow &row);
bool appendLineEdge(Tdm1 &dm, const LineEdgeRow &row);

// The rows as the tables hold them now, by station / by line and stations.
QList<StationPositionRow> stationPositions(const Tdm1 &dm);
QList<LineEdgeRow> lineEdges(const Tdm1 &dm);

} // namespace corvetta
