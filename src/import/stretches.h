#pragma once

#include <QList>
#include <QPointF>

#include <utility>

namespace corvetta {

// The stretches of a network's lines from the stations their trips serve one after the
// other. A train that skips stations (an express, a skip-stop service) serves pairs of
// stations that are no neighbours on the track; each such pair is replaced by the way
// through the stations it passes, so that an express runs beside the all-stops line instead
// of cutting across it.
//
// A pair (u, v) of a line is an express pair when lines of its group (the same route type)
// have a way from u to v through other stations, each within max(kCorridorMetres,
// kCorridorShare × |uv|) of the straight line from u to v, no longer than kDetourShare × |uv|.
// When a trip serving the pair has a track (the shape of the trip), the track decides
// instead: the stations of the group within kOnTrackMetres of the track between u and v,
// in their order along it, joined by stretches of the group's lines.
inline constexpr double kCorridorMetres = 300;
inline constexpr double kCorridorShare = 0.2;
inline constexpr double kDetourShare = 1.3;
inline constexpr double kOnTrackMetres = 100;

struct StretchPlan {
    // Where each station lies on a plane, in metres; a station without a position has NaN
    // coordinates (its pairs stay as they are).
    QList<QPointF> stations;
    // Tracks on the same plane, each a polyline in the direction its trips run.
    QList<QList<QPointF>> tracks;
    // A stop pattern of a line: the stations its trips serve in order, and the track of one
    // of its trips (-1: none).
    struct Run {
        QList<int> stations;
        int track = -1;
    };
    struct Line {
        int group = 0; // lines of one group may fold each other's pairs
        QList<Run> runs;
    };
    QList<Line> lines;
};

struct FoldedStretches {
    // Per line: its stretches, each pair of stations once, in the order its runs first pass
    // them, pointing the way the run went.
    QList<QList<std::pair<int, int>>> stretches;
    // How many pairs of lines were express pairs, replaced by the way through the stations
    // they pass.
    int folded = 0;
};

FoldedStretches foldStretches(const StretchPlan &plan);

// Projects longitude and latitude onto a plane in metres around a middle latitude: near
// enough for the distances of a city's or a region's network.
class LocalPlane {
public:
    explicit LocalPlane(double middleLatitude);
    QPointF at(double latitude, double longitude) const;

private:
    double m_xPerDegree, m_yPerDegree;
};

} // namespace corvetta
