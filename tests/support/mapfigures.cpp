/*
 * Measures how well a stored line map is drawn and turns the findings into a text report.
 * readStoredMap fills a StoredMap from the project's tables: sections, station rows, the lines
 * with their served stations and stretches, and a geography taken from another map's rows or from
 * projected longitudes and latitudes. measure hands it to a Checker, whose run calls its steps in
 * a fixed order: indexing and the hard checks, then symbols, per-line graphs, stretches and their
 * shortest drawn paths, which the later measurements of bends, detours, crossings, symbols,
 * ordering, directions and displacement read. Every step writes into one Figures, which report
 * prints.
 */
#include "mapfigures.h"

#include "linemap/prefs/linemapprefs.h"
#include "storage/linemaprows.h"
#include "storage/maprows.h"
#include "storage/networkrows.h"
#include "storage/tdm1.h"

#include <QRectF>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <queue>
#include <set>

namespace corvetta::mapfigures {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Tolerance for comparisons of distances and angles computed in double.
constexpr double kEps = 1e-9;

quint64 keyOf(QPoint p)
{
    // x goes into the upper 32 bits and y into the lower; a negative coordinate keeps its bit
    // pattern through quint32, so (1, -1) and (1, 4294967295 as unsigned) are the only pair
    // sharing a key and distinct int points never collide.
    return (quint64(quint32(p.x())) << 32) | quint32(p.y());
}

// A line and a section or station.
quint64 lineKey(int line, int other)
{
    // Packed like keyOf, so a key splits back into its two ints with >> 32 and quint32, as
    // measureBendsAndTurns does.
    return (quint64(quint32(line)) << 32) | quint32(other);
}

// Two things in either order.
quint64 pairKey(int a, int b)
{
    // Ordering the pair first makes (7, 3) and (3, 7) the same key.
    if (a > b)
        std::swap(a, b);
    return (quint64(quint32(a)) << 32) | quint32(b);
}

qint64 crossOf(QPoint o, QPoint a, QPoint b)
{
    // The cross product of a − o and b − o, widened to 64 bits so products of int coordinates
    // cannot overflow; its sign tells on which side of o→a the point b lies, and zero means the
    // three are collinear.
    return qint64(a.x() - o.x()) * (b.y() - o.y()) - qint64(a.y() - o.y()) * (b.x() - o.x());
}

int signOf(qint64 v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

bool inBox(QPoint p, QPoint a, QPoint b)
{
    // Bounding box of a–b with its edges included; with a zero cross product it tells whether a
    // collinear point lies within the segment.
    return std::min(a.x(), b.x()) <= p.x() && p.x() <= std::max(a.x(), b.x()) && std::min(a.y(), b.y()) <= p.y() &&
           p.y() <= std::max(a.y(), b.y());
}

// Whether p lies on the segment a–b, ends included.
bool onSegment(QPoint p, QPoint a, QPoint b)
{
    return crossOf(a, b, p) == 0 && inBox(p, a, b);
}

bool octilinear(QPoint a, QPoint b)
{
    const int dx = b.x() - a.x(), dy = b.y() - a.y();
    // Example: (0,0)–(3,-3) and (0,0)–(0,5) are octilinear, (0,0)–(2,1) and a zero-length segment
    // are not.
    return a != b && (dx == 0 || dy == 0 || std::abs(dx) == std::abs(dy));
}

// The compass direction of a–b as the program stores it (0 up, clockwise), −1 when none.
int compassOf(QPoint a, QPoint b)
{
    // y grows downwards on the map, so a negative dy is up (0°), and (1,-1) gives 45°, (1,1) 135°,
    // (-1,1) 225°; callers check octilinearity first, since any other direction is also rounded
    // into one of these eight.
    const int dx = b.x() - a.x(), dy = b.y() - a.y();
    if (dx == 0 && dy == 0)
        return -1;
    if (dx == 0)
        return dy < 0 ? 0 : 180;
    if (dx > 0)
        return dy < 0 ? 45 : (dy > 0 ? 135 : 90);
    return dy < 0 ? 315 : (dy > 0 ? 225 : 270);
}

// Angles in degrees of a vector, on the screen's axes (y down); only differences matter.
double angleOf(QPointF v)
{
    // Degrees from atan2, in (−180, 180]; with y down, positive angles turn clockwise on screen.
    return std::atan2(v.y(), v.x()) * 180 / kPi;
}

// a − b in (−180, 180].
double angleDiff(double a, double b)
{
    // fmod keeps the sign of a − b, so the value lies in (−360, 360) before folding; example: a
    // 350, b 10 gives 340, folded to −20.
    double d = std::fmod(a - b, 360.0);
    if (d <= -180)
        d += 360;
    if (d > 180)
        d -= 360;
    return d;
}

double norm360(double a)
{
    // Result in [0, 360); −90 becomes 270.
    double d = std::fmod(a, 360.0);
    return d < 0 ? d + 360 : d;
}

// The direction of a–b reduced to its smallest integer step, to compare directions exactly.
QPoint stepOf(QPoint a, QPoint b)
{
    // Dividing by the gcd makes collinear steps of any length equal: (0,0)–(4,-6) gives (2,-3), as
    // does (0,0)–(2,-3); a zero vector gives the null point.
    int dx = b.x() - a.x(), dy = b.y() - a.y();
    const int g = std::gcd(std::abs(dx), std::abs(dy));
    return g == 0 ? QPoint() : QPoint(dx / g, dy / g);
}

// The turn from travelling along `in` to travelling along `out`, 0 … 180 degrees.
double turnOf(QPointF in, QPointF out)
{
    // 0 for going straight on, 180 for reversing.
    return std::abs(angleDiff(angleOf(out), angleOf(in)));
}

double length(QPointF v)
{
    return std::hypot(v.x(), v.y());
}

double octilinearDistance(QPoint a, QPoint b)
{
    // Length of the shortest eight-direction path: diagonals for the smaller offset, straight for
    // the rest; dx 3, dy 1 gives 3 + 0.414 = 1.414 + 2.
    const double dx = std::abs(b.x() - a.x()), dy = std::abs(b.y() - a.y());
    return std::max(dx, dy) + (std::sqrt(2.0) - 1) * std::min(dx, dy);
}

double pointSegment(QPointF p, QPointF a, QPointF b)
{
    // The parameter t of p's projection is clamped to [0, 1], so beyond an end the distance is to
    // that end; a zero-length segment falls back to the distance from a.
    const QPointF ab = b - a;
    const double l2 = QPointF::dotProduct(ab, ab);
    if (l2 <= 0)
        return length(p - a);
    const double t = std::clamp(QPointF::dotProduct(p - a, ab) / l2, 0.0, 1.0);
    return length(p - (a + t * ab));
}

double orientF(QPointF o, QPointF a, QPointF b)
{
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

bool segmentsMeet(QPointF a, QPointF b, QPointF c, QPointF d)
{
    // A proper crossing needs strict sign changes on both segments; touching, an end lying on the
    // other segment and collinear overlap are caught by the end-to-segment distances below kEps.
    const double o1 = orientF(a, b, c), o2 = orientF(a, b, d), o3 = orientF(c, d, a), o4 = orientF(c, d, b);
    if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0)))
        return true;
    return pointSegment(c, a, b) < kEps || pointSegment(d, a, b) < kEps || pointSegment(a, c, d) < kEps ||
           pointSegment(b, c, d) < kEps;
}

double segmentSegment(QPointF a, QPointF b, QPointF c, QPointF d)
{
    if (segmentsMeet(a, b, c, d))
        return 0;
    return std::min({pointSegment(a, c, d), pointSegment(b, c, d), pointSegment(c, a, b), pointSegment(d, a, b)});
}

double segmentRect(QPointF a, QPointF b, const QRectF &r)
{
    // An end inside the rectangle gives 0; a segment passing through it with both ends outside
    // meets an edge, so the edge distances give 0 as well.
    if (r.contains(a) || r.contains(b))
        return 0;
    const QPointF c[4] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < 4; ++i)
        best = std::min(best, segmentSegment(a, b, c[i], c[(i + 1) % 4]));
    return best;
}

bool properCross(QPointF a, QPointF b, QPointF c, QPointF d)
{
    // Only strict crossings count; segments that touch or overlap collinearly give false.
    const double o1 = orientF(a, b, c), o2 = orientF(a, b, d), o3 = orientF(c, d, a), o4 = orientF(c, d, b);
    return ((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0));
}

// --- the map's parts --------------------------------------------------------------------

// A station's symbol: a stadium (a circle when both ends are one point) or a rectangle.
struct Symbol {
    // Rows of one station grouped into one shape; either a rectangle given by box, or a stadium
    // round the axis a–b with the given radius.
    int station = 0;
    bool rectangle = false;
    QPointF a, b;
    double radius = 0;
    QRectF box;
    QSet<int> lines; // the lines with a row at the station

    // How far a point or a segment is from the symbol's inside (0 when on it).
    double distanceTo(QPointF p) const
    {
        // For the rectangle dx and dy are how far p lies beyond the box on each axis, 0 when
        // within its span; for the stadium the distance to the axis less the radius, not below 0.
        if (rectangle) {
            const double dx = std::max({box.left() - p.x(), 0.0, p.x() - box.right()});
            const double dy = std::max({box.top() - p.y(), 0.0, p.y() - box.bottom()});
            return std::hypot(dx, dy);
        }
        return std::max(0.0, pointSegment(p, a, b) - radius);
    }
    // Used to tell whether another line's section, taken as its centre line, comes near enough for
    // its stroke to enter the symbol.
    double distanceTo(QPointF p, QPointF q) const
    {
        if (rectangle)
            return segmentRect(p, q, box);
        return std::max(0.0, segmentSegment(p, q, a, b) - radius);
    }
};

// One drawn line as a graph: the points where its sections end or its stations stand, and
// the pieces of section between them.
struct LineGraph {
    // nodeAt maps a packed point to its index in nodes, so each point of the line is one node,
    // however many sections end or stations stand there.
    QList<QPoint> nodes;
    QHash<quint64, int> nodeAt;
    struct Piece {
        int a = 0, b = 0;
        // Euclidean length in map pixels; drawPaths adds these up as path lengths.
        double length = 0;
    };
    std::vector<Piece> pieces;
    // Each piece appears in the lists of both its ends.
    std::vector<std::vector<std::pair<int, int>>> next; // node → (piece, other node)
    QHash<int, int> stationNode;                        // station → node of its row
    QHash<int, QList<int>> stationsAt;                  // node → stations of the line there

    // Returns the node already at p or appends one, keeping next the same size as nodes.
    int node(QPoint p)
    {
        const auto it = nodeAt.constFind(keyOf(p));
        if (it != nodeAt.constEnd())
            return *it;
        const int n = int(nodes.size());
        nodes.append(p);
        nodeAt.insert(keyOf(p), n);
        next.emplace_back();
        return n;
    }
};

// One stretch of a line: the stations it runs between, those it passes without stopping, and
// its path as drawn.
struct LineStretch {
    // The stretch's stations are station IDs; passed lists, in order along the stretch, the
    // unserved stations it runs past.
    int line = 0; // index in StoredMap::lines
    int from = 0, to = 0;
    QList<int> passed;
    QList<QPoint> path; // from the row of `from` to the row of `to`; empty when not drawn
    // Filled in reverse order of travel; only which pieces are listed is read later.
    QList<int> pieces;  // of the line's graph
    double length = 0;
};

// Holds the map by reference, so the map must outlive the checker; run calls each step once and
// findings accumulate in f, so one checker serves one run, as measure uses it.
class Checker {
public:
    Checker(const StoredMap &map, const Limits &limits) : m(map), limits(limits) {}
    Figures run();

private:
    const StoredMap &m;
    // Copied, so the limits passed in need not outlive the checker.
    const Limits limits;
    Figures f;
    // Filled in index(); a line ID that appears twice keeps the index of its last occurrence.
    QHash<int, int> lineIndex;                    // line ID → index
    QHash<quint64, int> sectionDegree;            // (line, section) → stored degree
    QHash<quint64, const MapSection *> sectionOf; // (line, section)
    QHash<quint64, QPoint> rowOf;                 // (line, station) → position
    std::vector<LineGraph> graphs;                // by line index
    std::vector<LineStretch> stretches;           // every line's stretches, drawn or not
    QList<Symbol> symbols;
    // Diameter of a station symbol in pixels; index() raises it to the map's line width when that
    // is larger than 6.
    int symbolSize = 6;

    QString station(int id) const
    {
        // An unnamed or unknown station is shown by its ID.
        const QString n = m.stationNames.value(id);
        return n.isEmpty() ? QStringLiteral("station %1").arg(id) : n;
    }
    QString line(int index) const
    {
        const MapLine &l = m.lines[index];
        return l.name.isEmpty() ? QStringLiteral("line %1").arg(l.id) : l.name;
    }
    QString stretchName(const LineStretch &s) const
    {
        return QStringLiteral("%1 (%2 – %3)").arg(line(s.line), station(s.from), station(s.to));
    }
    QString nearestStation(QPointF p) const
    {
        // A linear search over every station row; the first of equally near rows wins, and with no
        // rows at all the point's coordinates are returned.
        double best = std::numeric_limits<double>::max();
        int id = 0;
        for (const MapStationRow &r : m.stations) {
            const double d = length(QPointF(r.at) - p);
            if (d < best) {
                best = d;
                id = r.stationId;
            }
        }
        return id == 0 ? QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y()) : station(id);
    }
    bool inSymbol(QPointF p, double margin) const
    {
        for (const Symbol &s : symbols)
            if (s.distanceTo(p) <= margin)
                return true;
        return false;
    }
    // Never below 1, so a stored width of 0 still makes a stroke for the overlap and symbol tests.
    int penWidth(int lineIndex) const { return std::max(1, m.lines[lineIndex].penWidth); }

    void index();
    void checkSections();
    void checkLimits();
    void checkSharedPoints();
    void buildSymbols();
    void buildGraphs();
    void buildStretches();
    void drawPaths();
    void checkPlacement();
    void measureBendsAndTurns();
    void measureDetours();
    void findStrayPieces();
    void checkCrossingsAndOverlaps();
    void checkSymbols();
    void checkCircularOrder();
    void checkDirections();
    void measureDisplacement();
};

void Checker::index()
{
    // Must run before every other step, which all look lines, sections and rows up through these
    // tables; sectionOf points into m.sections and stays valid while the map is unchanged.
    for (int i = 0; i < m.lines.size(); ++i)
        lineIndex.insert(m.lines[i].id, i);
    for (const MapSection &s : m.sections) {
        sectionDegree.insert(lineKey(s.lineId, s.sectionId), s.degree);
        sectionOf.insert(lineKey(s.lineId, s.sectionId), &s);
    }
    for (const MapStationRow &r : m.stations)
        rowOf.insert(lineKey(r.lineId, r.stationId), r.at);
    symbolSize = std::max(6, m.lineWidth);
}

void Checker::checkSections()
{
    // Each section is reported for its first failing reason only: zero length, then no octilinear
    // direction, then a stored degree that differs from the drawn one.
    for (const MapSection &s : m.sections) {
        const int li = lineIndex.value(s.lineId, -1);
        const QString who = li >= 0 ? line(li) : QStringLiteral("line %1").arg(s.lineId);
        const QString near = nearestStation((QPointF(s.start) + QPointF(s.end)) / 2);
        if (s.start == s.end)
            f.notOctilinear.append(
                QStringLiteral("%1: section %2 near %3 has no length").arg(who).arg(s.sectionId).arg(near));
        else if (!octilinear(s.start, s.end))
            f.notOctilinear.append(QStringLiteral("%1: section %2 near %3 runs in none of the eight directions")
                                       .arg(who)
                                       .arg(s.sectionId)
                                       .arg(near));
        else if (compassOf(s.start, s.end) != s.degree)
            f.notOctilinear.append(QStringLiteral("%1: section %2 near %3 is stored as running at %4° but runs at %5°")
                                       .arg(who)
                                       .arg(s.sectionId)
                                       .arg(near)
                                       .arg(s.degree)
                                       .arg(compassOf(s.start, s.end)));
    }
}

void Checker::checkLimits()
{
    // The pixel count is taken in 64 bits so width × height cannot overflow int.
    if (m.width > limits.maxWidth || m.height > limits.maxHeight || qint64(m.width) * m.height > limits.maxPixels)
        f.outsideLimits.append(QStringLiteral("the map is %1 × %2 pixels, larger than %3 × %4 or %5 pixels")
                                   .arg(m.width)
                                   .arg(m.height)
                                   .arg(limits.maxWidth)
                                   .arg(limits.maxHeight)
                                   .arg(limits.maxPixels));
    // Width + 1 and height + 1 make right() and bottom() equal the width and height, so points on
    // the map's far edges count as inside.
    const QRect inside(0, 0, m.width + 1, m.height + 1);
    // Each line is reported once, at its first section outside, near the end that is outside (the
    // start when both are).
    QSet<int> told;
    for (const MapSection &s : m.sections)
        if ((!inside.contains(s.start) || !inside.contains(s.end)) && !told.contains(s.lineId)) {
            told.insert(s.lineId);
            const int li = lineIndex.value(s.lineId, -1);
            f.outsideLimits.append(QStringLiteral("%1 runs outside the map near %2")
                                       .arg(li >= 0 ? line(li) : QStringLiteral("line %1").arg(s.lineId),
                                            nearestStation(inside.contains(s.start) ? s.end : s.start)));
        }
    QSet<int> stationsTold;
    for (const MapStationRow &r : m.stations)
        if (!inside.contains(r.at) && !stationsTold.contains(r.stationId)) {
            stationsTold.insert(r.stationId);
            f.outsideLimits.append(QStringLiteral("%1 stands outside the map").arg(station(r.stationId)));
        }
}

void Checker::checkSharedPoints()
{
    // Distinct stations per point; several rows of one station on one point are not shared.
    QHash<quint64, QList<int>> at;
    for (const MapStationRow &r : m.stations) {
        QList<int> &here = at[keyOf(r.at)];
        if (!here.contains(r.stationId))
            here.append(r.stationId);
    }
    QList<QList<int>> shared;
    for (auto it = at.cbegin(); it != at.cend(); ++it)
        if (it->size() > 1) {
            QList<int> ids = *it;
            // Sorting each group and then the groups makes the report independent of the hash's
            // iteration order.
            std::sort(ids.begin(), ids.end());
            shared.append(ids);
        }
    std::sort(shared.begin(), shared.end());
    for (const QList<int> &ids : shared) {
        QStringList names;
        for (int id : ids)
            names.append(station(id));
        f.sharedPoint.append(QStringLiteral("%1 stand on one point").arg(names.join(QStringLiteral(" and "))));
    }
}

// The symbols as the renderer draws them: a circle for a station of one row; for a station of
// several rows a circle (one point, when drawn round), a rounded bar (rows side by side across
// parallel sections, when drawn so) or a rectangle round all rows.
void Checker::buildSymbols()
{
    // Sorted by station and then line, so the rows of one station lie next to each other and the
    // loop takes them as one run [i, j).
    QList<MapStationRow> rows = m.stations;
    std::sort(rows.begin(), rows.end(), [](const MapStationRow &a, const MapStationRow &b) {
        return a.stationId != b.stationId ? a.stationId < b.stationId : a.lineId < b.lineId;
    });
    const double half = symbolSize / 2.0;
    for (int i = 0; i < rows.size();) {
        int j = i;
        while (j < rows.size() && rows[j].stationId == rows[i].stationId)
            ++j;
        Symbol s;
        s.station = rows[i].stationId;
        s.radius = half;
        int minX = rows[i].at.x(), maxX = minX, minY = rows[i].at.y(), maxY = minY;
        for (int k = i; k < j; ++k) {
            s.lines.insert(rows[k].lineId);
            minX = std::min(minX, rows[k].at.x());
            maxX = std::max(maxX, rows[k].at.x());
            minY = std::min(minY, rows[k].at.y());
            maxY = std::max(maxY, rows[k].at.y());
        }
        const QRectF box(QPointF(minX - half, minY - half), QPointF(maxX + half, maxY + half));
        // A single row is a circle; rows all on one point are a circle when round drawing of such
        // stations is set, else a square of the symbol size round that point.
        if (j - i == 1 || (minX == maxX && minY == maxY && m.roundSelfPos)) {
            s.a = s.b = rows[i].at;
        } else if (minX == maxX && minY == maxY) {
            s.rectangle = true;
            s.box = box;
        } else {
            // −1 when the row's section is unknown, which rules out the rounded bar.
            const auto degreeOf = [&](const MapStationRow &r) {
                return sectionDegree.value(lineKey(r.lineId, r.sectionId), -1);
            };
            bool parallel = m.roundParallel;
            const int d0 = degreeOf(rows[i]);
            for (int k = i; parallel && k < j; ++k) {
                const int d = degreeOf(rows[k]);
                // d % 180 equal means the sections run parallel or opposite; for diagonal sections
                // each row must also lie diagonally from the first.
                parallel = d >= 0 && d0 >= 0 && d % 180 == d0 % 180;
                if (parallel && d0 % 90 != 0) {
                    const QPoint o = rows[k].at - rows[i].at;
                    parallel = std::abs(o.x()) == std::abs(o.y());
                }
            }
            if (parallel)
                parallel = d0 % 90 == 0 ? (minX == maxX || minY == maxY) : (maxX - minX == maxY - minY);
            if (parallel) {
                // Sections at 135° or 315° run from top left to bottom right, so the bar across
                // them runs from bottom left to top right; for straight sections the box is flat
                // and either corner pair gives its axis.
                if (d0 == 135 || d0 == 315) {
                    s.a = QPointF(minX, maxY);
                    s.b = QPointF(maxX, minY);
                } else {
                    s.a = QPointF(minX, minY);
                    s.b = QPointF(maxX, maxY);
                }
            } else {
                s.rectangle = true;
                s.box = box;
            }
        }
        symbols.append(s);
        i = j;
    }
}

void Checker::buildGraphs()
{
    // One graph per line, in the order of m.lines, so a line index reaches its graph.
    graphs.resize(size_t(m.lines.size()));
    QHash<int, QList<const MapSection *>> sectionsOfLine;
    for (const MapSection &s : m.sections)
        if (s.start != s.end)
            sectionsOfLine[s.lineId].append(&s);
    QHash<int, QList<const MapStationRow *>> rowsOfLine;
    for (const MapStationRow &r : m.stations)
        rowsOfLine[r.lineId].append(&r);
    for (int li = 0; li < m.lines.size(); ++li) {
        LineGraph &g = graphs[size_t(li)];
        const int id = m.lines[li].id;
        const QList<const MapSection *> secs = sectionsOfLine.value(id);
        const QList<const MapStationRow *> rows = rowsOfLine.value(id);
        for (const MapStationRow *r : rows) {
            // Every station row of the line becomes a node, even one lying on none of its
            // sections.
            const int n = g.node(r->at);
            g.stationNode.insert(r->stationId, n);
            g.stationsAt[n].append(r->stationId);
        }
        for (const MapSection *s : secs) {
            // The points on this section where something meets it, in order from its start.
            std::vector<std::pair<double, QPoint>> along;
            const QPointF dir = QPointF(s->end - s->start);
            // The dot product with the section's direction is proportional to the distance from
            // its start, so sorting by it orders the points along the section.
            const auto add = [&](QPoint p) { along.emplace_back(QPointF::dotProduct(QPointF(p - s->start), dir), p); };
            add(s->start);
            add(s->end);
            for (const MapStationRow *r : rows)
                if (onSegment(r->at, s->start, s->end))
                    add(r->at);
            // Other sections' ends lying on this one split it, so a branch joining mid-section
            // shares a node with it.
            for (const MapSection *o : secs)
                if (o != s)
                    for (QPoint p : {o->start, o->end})
                        if (onSegment(p, s->start, s->end))
                            add(p);
            std::sort(along.begin(), along.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
            for (size_t k = 0; k + 1 < along.size(); ++k) {
                const QPoint p = along[k].second, q = along[k + 1].second;
                // A point added twice, such as a station at a section's end, leaves a zero gap
                // that makes no piece.
                if (p == q)
                    continue;
                const int a = g.node(p), b = g.node(q);
                const int piece = int(g.pieces.size());
                g.pieces.push_back({a, b, length(QPointF(q - p))});
                g.next[size_t(a)].push_back({piece, b});
                g.next[size_t(b)].push_back({piece, a});
            }
        }
    }
}

// The stretches of each line. A line that passes a station without stopping there has its
// two stretches at that station taken as one, from the station before to the one after.
void Checker::buildStretches()
{
    for (int li = 0; li < m.lines.size(); ++li) {
        const MapLine &l = m.lines[li];
        // Set of the stations the line stops at; the others may be run past.
        const QSet<int> served(l.served.begin(), l.served.end());
        QList<std::pair<int, int>> pairs;
        QSet<quint64> seen;
        // Loops and repeated pairs, in either order, are dropped.
        for (const auto &[a, b] : l.stretches)
            if (a != b && !seen.contains(pairKey(a, b))) {
                seen.insert(pairKey(a, b));
                pairs.append({a, b});
            }
        // Counts the pairs before merging, so a line A–B–C with B passed adds 2 here but makes one
        // stretch.
        f.stretches += int(pairs.size());
        QHash<int, QList<int>> at; // station → pairs
        for (int i = 0; i < pairs.size(); ++i) {
            at[pairs[i].first].append(i);
            at[pairs[i].second].append(i);
        }
        // A station is passed through only when the line does not serve it and exactly two pairs
        // meet there; a branch point is never passed.
        const auto passable = [&](int s) { return !served.contains(s) && at.value(s).size() == 2; };
        std::vector<char> used(size_t(pairs.size()), 0);
        QList<int> starts = at.keys();
        std::sort(starts.begin(), starts.end());
        // Ascending IDs make the stretches come out in the same order on every run; walks start
        // only at stations that cannot be passed.
        for (int s : starts) {
            if (passable(s))
                continue;
            for (int p : at.value(s)) {
                if (used[size_t(p)])
                    continue;
                LineStretch st;
                st.line = li;
                st.from = s;
                int cur = s;
                while (true) {
                    used[size_t(p)] = 1;
                    // The walk continues through passable stations, taking at each the other pair
                    // of the two, until it reaches a station it cannot pass, comes back to its
                    // start, or meets a pair already used.
                    const int other = pairs[p].first == cur ? pairs[p].second : pairs[p].first;
                    if (!passable(other) || other == s) {
                        st.to = other;
                        break;
                    }
                    st.passed.append(other);
                    const QList<int> &both = at[other];
                    p = both[0] == p ? both[1] : both[0];
                    cur = other;
                    if (used[size_t(p)]) {
                        st.to = other;
                        break;
                    }
                }
                stretches.push_back(st);
            }
        }
    }
}

// Each stretch's drawn path: the shortest way along its line's sections from the row of its
// first station to that of its second that passes no other station of the line (or, when
// there is none, any way); of ways equally long, the one with the fewest bends.
void Checker::drawPaths()
{
    // Example: two ways of length 10, one straight and one with a bend, cost 10 and 10.001, so the
    // straight one wins.
    constexpr double kBend = 1e-3; // tells equally long ways apart, less than any real difference
    for (LineStretch &st : stretches) {
        LineGraph &g = graphs[size_t(st.line)];
        const auto from = g.stationNode.constFind(st.from), to = g.stationNode.constFind(st.to);
        // A stretch with an end without a row, or with both ends on one node, gets no path.
        if (from == g.stationNode.constEnd() || to == g.stationNode.constEnd() || *from == *to)
            continue;
        // States are a node and the direction the way arrived in (8: none yet, 9: none of the
        // eight).
        const auto directionOf = [&](int piece, int at) {
            // Directions are compass steps 0 to 7 from compassOf / 45, 9 for a piece in none of
            // the eight directions.
            const LineGraph::Piece &p = g.pieces[size_t(piece)];
            const QPoint a = g.nodes[at], b = g.nodes[p.a == at ? p.b : p.a];
            return octilinear(a, b) ? compassOf(a, b) / 45 : 9;
        };
        // Attempt 0 may not pass through other stations of the line; attempt 1 runs only when that
        // found nothing, and may.
        for (int attempt = 0; attempt < 2 && st.path.isEmpty(); ++attempt) {
            // Ten states per node: eight arrival directions, 8 for the start and 9 for a
            // non-octilinear arrival.
            const size_t states = size_t(g.nodes.size()) * 10;
            std::vector<double> dist(states, std::numeric_limits<double>::max());
            std::vector<std::pair<int, int>> via(states, {-1, -1}); // piece, previous state
            using Item = std::pair<double, int>;
            std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
            // The start has no arrival direction, so the first piece never costs a bend.
            const int start = *from * 10 + 8;
            dist[size_t(start)] = 0;
            open.push({0, start});
            int reached = -1;
            while (!open.empty()) {
                const auto [d, state] = open.top();
                open.pop();
                // An entry pushed before a cheaper one reached the same state is stale and
                // skipped.
                if (d > dist[size_t(state)])
                    continue;
                const int u = state / 10, arrived = state % 10;
                // Dijkstra pops states in order of cost, so the first state at the target's node
                // is the cheapest, whatever its arrival direction.
                if (u == *to) {
                    reached = state;
                    break;
                }
                if (u != *from && attempt == 0 && g.stationsAt.contains(u))
                    continue; // another station of the line: the stretch does not run through it
                for (const auto &[piece, v] : g.next[size_t(u)]) {
                    const int leaves = directionOf(piece, u);
                    // A change of direction, or any non-octilinear piece after the first, adds
                    // kBend on top of the piece's length.
                    const double nd = d + g.pieces[size_t(piece)].length +
                                      (arrived != 8 && (leaves != arrived || leaves == 9) ? kBend : 0);
                    const int next = v * 10 + leaves;
                    if (nd < dist[size_t(next)]) {
                        dist[size_t(next)] = nd;
                        via[size_t(next)] = {piece, state};
                        open.push({nd, next});
                    }
                }
            }
            if (reached < 0)
                continue;
            QList<QPoint> back{g.nodes[*to]};
            QList<int> pieces;
            double total = 0;
            // Follows the via links back from the target to the start state, collecting points and
            // pieces; the length sums piece lengths only, without the bend penalties.
            for (int state = reached; state != start;) {
                const auto [piece, previous] = via[size_t(state)];
                pieces.append(piece);
                total += g.pieces[size_t(piece)].length;
                state = previous;
                back.append(g.nodes[state / 10]);
            }
            std::reverse(back.begin(), back.end());
            st.path = back;
            st.pieces = pieces;
            st.length = total;
        }
    }
}

void Checker::checkPlacement()
{
    for (int li = 0; li < m.lines.size(); ++li) {
        const MapLine &l = m.lines[li];
        // Sorted and deduplicated so a station served twice is reported once.
        QList<int> served = l.served;
        std::sort(served.begin(), served.end());
        served.erase(std::unique(served.begin(), served.end()), served.end());
        for (int s : served)
            if (!rowOf.contains(lineKey(l.id, s)))
                f.notPlaced.append(QStringLiteral("%1 is not placed on %2").arg(station(s), line(li)));
    }
    for (const MapStationRow &r : m.stations) {
        const int li = lineIndex.value(r.lineId, -1);
        const QString who = li >= 0 ? line(li) : QStringLiteral("line %1").arg(r.lineId);
        const MapSection *s = sectionOf.value(lineKey(r.lineId, r.sectionId));
        // A row whose section is unknown counts as not on its section.
        if (!s || !onSegment(r.at, s->start, s->end))
            f.notPlaced.append(QStringLiteral("%1 does not lie on its section of %2").arg(station(r.stationId), who));
    }
    // A stretch that ends where its line passes a station without stopping and branches there
    // has no row to end at: the line's drawing must join the stations with rows around that
    // branch (past further such stations) with each other.
    const auto joinedPastBranch = [&](const LineStretch &st) {
        const MapLine &l = m.lines[st.line];
        // A station the line neither serves nor has a row for.
        const auto passed = [&](int s) { return !l.served.contains(s) && !rowOf.contains(lineKey(l.id, s)); };
        // Only a stretch ending at such a station is looked at; any other gets false.
        if (!passed(st.from) && !passed(st.to))
            return false;
        const LineGraph &g = graphs[size_t(st.line)];
        QList<int> ends, open;
        QSet<int> seen;
        for (const int s : {st.from, st.to}) {
            seen.insert(s);
            (passed(s) ? open : ends).append(s);
        }
        // Walks from the rowless ends over the line's stretches, through further rowless stations,
        // collecting the stations with rows reached.
        while (!open.isEmpty()) {
            const int branch = open.takeLast();
            for (const LineStretch &o : stretches) {
                if (o.line != st.line || (o.from != branch && o.to != branch))
                    continue;
                const int other = o.from == branch ? o.to : o.from;
                if (seen.contains(other))
                    continue;
                seen.insert(other);
                (passed(other) ? open : ends).append(other);
            }
        }
        std::vector<int> nodes;
        for (const int s : ends) {
            const auto at = g.stationNode.constFind(s);
            if (at == g.stationNode.constEnd())
                return false;
            nodes.push_back(*at);
        }
        // Fewer than two ends with rows leaves nothing to join.
        if (nodes.size() < 2)
            return false;
        std::vector<char> reached(size_t(g.nodes.size()), 0);
        std::vector<int> todo{nodes.front()};
        reached[size_t(nodes.front())] = 1;
        // Depth-first search over the line's graph from the first end's node; true when every end
        // node is reached.
        while (!todo.empty()) {
            const int u = todo.back();
            todo.pop_back();
            for (const auto &[piece, v] : g.next[size_t(u)])
                if (!reached[size_t(v)]) {
                    reached[size_t(v)] = 1;
                    todo.push_back(v);
                }
        }
        return std::all_of(nodes.begin(), nodes.end(), [&](int n) { return reached[size_t(n)] != 0; });
    };
    for (const LineStretch &st : stretches) {
        const MapLine &l = m.lines[st.line];
        const auto placed = [&](int s) { return rowOf.contains(lineKey(l.id, s)); };
        // A served end without a row is reported already above, so its stretch is not reported a
        // second time.
        const bool missingServed =
            (!placed(st.from) && l.served.contains(st.from)) || (!placed(st.to) && l.served.contains(st.to));
        if (st.path.isEmpty() && !missingServed && !joinedPastBranch(st))
            f.notPlaced.append(
                QStringLiteral("%1 does not run from %2 to %3").arg(line(st.line), station(st.from), station(st.to)));
    }
}

// Bends: the direction changes along each drawn stretch, and those of a line at a station
// between its two stretches there. Sharp turns are those by more than 90°, forgiven at a
// station where the geography turns by more.
void Checker::measureBendsAndTurns()
{
    // Within the stretches.
    for (const LineStretch &st : stretches) {
        // Steps compared through stepOf, so consecutive points on one straight run are not bends;
        // only the first sharp turn of each stretch is reported.
        QPoint last;
        bool haveLast = false;
        bool toldSharp = false;
        for (int k = 0; k + 1 < st.path.size(); ++k) {
            const QPoint step = stepOf(st.path[k], st.path[k + 1]);
            if (haveLast && step != last) {
                ++f.bends;
                if (turnOf(QPointF(last), QPointF(step)) > 90 + kEps && !toldSharp) {
                    toldSharp = true;
                    f.sharpTurns.append(QStringLiteral("%1 turns by %2° between %3 and %4")
                                            .arg(line(st.line))
                                            .arg(qRound(turnOf(QPointF(last), QPointF(step))))
                                            .arg(station(st.from), station(st.to)));
                }
            }
            last = step;
            haveLast = true;
        }
    }
    // At stations: a line with exactly two drawn stretches at a station.
    QHash<quint64, QList<int>> byLineStation;
    // Keyed by line index and station, only for drawn stretches.
    for (int i = 0; i < int(stretches.size()); ++i) {
        const LineStretch &st = stretches[size_t(i)];
        if (st.path.size() < 2)
            continue;
        byLineStation[lineKey(st.line, st.from)].append(i);
        byLineStation[lineKey(st.line, st.to)].append(i);
    }
    QList<quint64> keys = byLineStation.keys();
    std::sort(keys.begin(), keys.end());
    for (quint64 key : keys) {
        const QList<int> &two = byLineStation[key];
        // A station where the line has one stretch, or a branch of three or more, is not a bend
        // between two stretches.
        if (two.size() != 2)
            continue;
        // The key splits back into the line index and the station ID as lineKey packed them.
        const int li = int(key >> 32), s = int(quint32(key));
        // The first step away from the station on each stretch, and the station it leads to.
        QPointF away[2];
        int neighbour[2];
        for (int k = 0; k < 2; ++k) {
            const LineStretch &st = stretches[size_t(two[k])];
            const bool forward = st.from == s;
            const QPoint p0 = forward ? st.path[0] : st.path.back();
            const QPoint p1 = forward ? st.path[1] : st.path[st.path.size() - 2];
            away[k] = QPointF(stepOf(p0, p1));
            // The next station along that stretch, the first passed one when there is any.
            neighbour[k] = forward ? (st.passed.isEmpty() ? st.to : st.passed.first())
                                   : (st.passed.isEmpty() ? st.from : st.passed.back());
        }
        // −away[0] is the direction of arrival from the first neighbour; example: away (1,0) and
        // (−1,0) give arrival (−1,0) and departure (−1,0), 0°, while away (1,0) and (1,0) is a
        // reversal of 180°.
        const double turn = turnOf(-away[0], away[1]);
        if (turn > kEps) {
            ++f.bends;
            ++f.bendsAtStations;
        }
        if (turn <= 90 + kEps)
            continue;
        const auto gs = m.geography.constFind(s), ga = m.geography.constFind(neighbour[0]),
                   gb = m.geography.constFind(neighbour[1]);
        // The turn is forgiven when the geography turns at least as sharply from the first
        // neighbour through the station to the second.
        if (gs != m.geography.constEnd() && ga != m.geography.constEnd() && gb != m.geography.constEnd() &&
            turnOf(*gs - *ga, *gb - *gs) > turn - kEps)
            continue;
        f.sharpTurns.append(QStringLiteral("%1 turns by %2° at %3").arg(line(li)).arg(qRound(turn)).arg(station(s)));
    }
    // Divided by the number of station pairs counted in buildStretches.
    f.bendsPerStretch = f.stretches > 0 ? double(f.bends) / f.stretches : 0;
}

void Checker::measureDetours()
{
    std::vector<double> detours;
    for (const LineStretch &st : stretches) {
        if (st.path.size() < 2)
            continue;
        // The ratio of the drawn length to the shortest eight-direction length between the path's
        // ends; a stretch whose ends coincide has no ratio.
        const double direct = octilinearDistance(st.path.front(), st.path.back());
        if (direct <= 0)
            continue;
        const double detour = st.length / direct;
        detours.push_back(detour);
        if (detour > f.maxDetour) {
            f.maxDetour = detour;
            f.maxDetourAt = stretchName(st);
        }
    }
    if (!detours.empty()) {
        std::sort(detours.begin(), detours.end());
        // The nearest rank: the smallest value that 95 % of the stretches do not exceed.
        const size_t rank = size_t(std::ceil(0.95 * double(detours.size())));
        // Example: 20 detours give rank ceil(19) = 19, index 18, the 19th smallest; a single
        // detour gives rank 1, index 0.
        f.detour95 = detours[std::max<size_t>(rank, 1) - 1];
    }
}

void Checker::findStrayPieces()
{
    // Marks every piece on some drawn path of its line.
    std::vector<std::vector<char>> used(graphs.size());
    for (size_t li = 0; li < graphs.size(); ++li)
        used[li].assign(graphs[li].pieces.size(), 0);
    for (const LineStretch &st : stretches)
        for (int p : st.pieces)
            used[size_t(st.line)][size_t(p)] = 1;
    for (size_t li = 0; li < graphs.size(); ++li) {
        const LineGraph &g = graphs[li];
        std::vector<char> seen(g.pieces.size(), 0);
        for (size_t p = 0; p < g.pieces.size(); ++p) {
            if (used[li][p] || seen[p])
                continue;
            // The stray pieces joined to this one, and how long they are in all.
            double total = 0;
            // Flood fill over unused pieces sharing a node, so each connected group of stray
            // pieces is one entry with its total length, placed near the middle of the group's
            // first piece.
            std::vector<int> stack{int(p)};
            seen[p] = 1;
            while (!stack.empty()) {
                const LineGraph::Piece &piece = g.pieces[size_t(stack.back())];
                stack.pop_back();
                total += piece.length;
                for (int end : {piece.a, piece.b})
                    for (const auto &[q, other] : g.next[size_t(end)])
                        if (!used[li][size_t(q)] && !seen[size_t(q)]) {
                            seen[size_t(q)] = 1;
                            stack.push_back(q);
                        }
            }
            const LineGraph::Piece &first = g.pieces[p];
            f.strayPieces.append(QStringLiteral("%1: %2 px drawn near %3 belong to no stretch")
                                     .arg(line(int(li)))
                                     .arg(qRound(total))
                                     .arg(nearestStation((QPointF(g.nodes[first.a]) + QPointF(g.nodes[first.b])) / 2)));
        }
    }
}

// Crossings and lines on top of each other. The drawn paths of every two stretches are cut at
// the points where they meet; each stretch of path they share, or point where they touch, is
// a contact. A contact away from stations is a crossing when the one path comes from one side
// of the other and leaves to the other side. Coordinates are doubled, so that where two
// octilinear segments cross is a point of whole numbers.
void Checker::checkCrossingsAndOverlaps()
{
    // A segment of a drawn path with its bounding box, in doubled coordinates; path is the stretch
    // index, index the segment's place in its path.
    struct Seg {
        int path = 0, index = 0;
        QPoint a, b;
        int minX = 0, maxX = 0, minY = 0, maxY = 0;
    };
    QList<int> drawn; // stretches with a path
    for (int i = 0; i < int(stretches.size()); ++i)
        if (stretches[size_t(i)].path.size() >= 2)
            drawn.append(i);
    int widest = 1;
    for (int li = 0; li < m.lines.size(); ++li)
        widest = std::max(widest, penWidth(li));
    std::vector<Seg> segs;
    for (int i : drawn) {
        const QList<QPoint> &p = stretches[size_t(i)].path;
        for (int k = 0; k + 1 < p.size(); ++k) {
            // Doubling makes the crossing of two octilinear segments whole: (0,0)–(1,1) and
            // (0,1)–(1,0) cross at (0.5, 0.5), which doubled is (1,1).
            Seg s{i, k, p[k] * 2, p[k + 1] * 2};
            s.minX = std::min(s.a.x(), s.b.x());
            s.maxX = std::max(s.a.x(), s.b.x());
            s.minY = std::min(s.a.y(), s.b.y());
            s.maxY = std::max(s.a.y(), s.b.y());
            segs.push_back(s);
        }
    }
    // Sorted by left edge for a sweep: the inner loop stops at the first segment starting right of
    // s's box plus the margin.
    std::sort(segs.begin(), segs.end(), [](const Seg &a, const Seg &b) { return a.minX < b.minX; });

    struct Contacts {
        QList<std::pair<int, QPoint>> splitsOf[2]; // by segment index of the lower and higher path
    };
    std::map<std::pair<int, int>, Contacts> met;
    QSet<quint64> onTopTold;
    const auto tellOnTop = [&](int pa, int pb) {
        const LineStretch &sa = stretches[size_t(pa)], &sb = stretches[size_t(pb)];
        if (sa.line == sb.line)
            return;
        if (onTopTold.contains(pairKey(pa, pb)))
            return;
        onTopTold.insert(pairKey(pa, pb));
        f.onTop.append(QStringLiteral("%1 and %2 run on top of each other").arg(stretchName(sa), stretchName(sb)));
    };
    // Two widest strokes in doubled units, so parallel segments close enough to overlap are still
    // paired.
    const int margin = widest * 2; // strokes of neighbouring lines, doubled
    for (size_t i = 0; i < segs.size(); ++i) {
        const Seg &s = segs[i];
        for (size_t j = i + 1; j < segs.size() && segs[j].minX <= s.maxX + margin; ++j) {
            const Seg &t = segs[j];
            if (t.path == s.path || t.minY > s.maxY + margin || t.maxY < s.minY - margin)
                continue;
            // lo is always the segment of the lower stretch index, so splitsOf[0] belongs to the
            // pair's first stretch and splitsOf[1] to its second.
            const bool lowFirst = s.path < t.path;
            const Seg &lo = lowFirst ? s : t, &hi = lowFirst ? t : s;
            const qint64 o1 = crossOf(lo.a, lo.b, hi.a), o2 = crossOf(lo.a, lo.b, hi.b);
            const qint64 o3 = crossOf(hi.a, hi.b, lo.a), o4 = crossOf(hi.a, hi.b, lo.b);
            QList<QPoint> points;
            // Collinear: the contact points are the ends of the overlap, each segment's ends lying
            // within the other.
            if (o1 == 0 && o2 == 0) {
                for (QPoint p : {hi.a, hi.b})
                    if (inBox(p, lo.a, lo.b))
                        points.append(p);
                for (QPoint p : {lo.a, lo.b})
                    if (inBox(p, hi.a, hi.b) && !points.contains(p))
                        points.append(p);
            } else if (signOf(o1) * signOf(o2) <= 0 && signOf(o3) * signOf(o4) <= 0) {
                // One point: a + (b − a)·t with t = cross(c − a, d − c) / cross(b − a, d − c).
                const QPoint r = lo.b - lo.a, q = hi.b - hi.a;
                // Touching counts too (a zero sign), so a path ending on another gives a contact
                // point; the parameter is rounded to the nearest whole point.
                const qint64 den = qint64(r.x()) * q.y() - qint64(r.y()) * q.x();
                const qint64 num = qint64(hi.a.x() - lo.a.x()) * q.y() - qint64(hi.a.y() - lo.a.y()) * q.x();
                if (den != 0)
                    points.append(QPoint(int(lo.a.x() + std::llround(double(r.x()) * double(num) / double(den))),
                                         int(lo.a.y() + std::llround(double(r.y()) * double(num) / double(den)))));
            } else if (stepOf(lo.a, lo.b) == stepOf(hi.a, hi.b) || stepOf(lo.a, lo.b) == stepOf(hi.b, hi.a)) {
                // Parallel and apart: on top of each other where their strokes overlap.
                const LineStretch &sl = stretches[size_t(lo.path)], &sh = stretches[size_t(hi.path)];
                // apart is the nearest distance from hi's start to lo, linePart the distance
                // between the two parallel lines, both halved back to map pixels; apart equal to
                // linePart means hi's start projects within lo.
                const double apart = pointSegment(QPointF(hi.a), QPointF(lo.a), QPointF(lo.b)) / 2;
                const double linePart = std::abs(double(crossOf(lo.a, lo.b, hi.a))) / length(QPointF(lo.b - lo.a)) / 2;
                // The strokes overlap when the lines lie closer than half the sum of their pen
                // widths; example: pens 3 and 3 overlap when less than 3 px apart.
                if (linePart < (penWidth(sl.line) + penWidth(sh.line)) / 2.0 - kEps && apart < linePart + kEps) {
                    // Their projections overlap (the nearest distance is the distance between
                    // the lines): unless it is within a station's symbol.
                    const QPointF u = QPointF(lo.b - lo.a) / length(QPointF(lo.b - lo.a));
                    // t0 and t1 are hi's ends projected on lo's direction; clipped to lo, from–to
                    // is the length they share side by side.
                    const double t0 = QPointF::dotProduct(QPointF(hi.a - lo.a), u),
                                 t1 = QPointF::dotProduct(QPointF(hi.b - lo.a), u);
                    const double from = std::max(0.0, std::min(t0, t1)),
                                 to = std::min(length(QPointF(lo.b - lo.a)), std::max(t0, t1));
                    if (to - from > kEps) {
                        // The shared part's middle, halved back to map pixels; overlap inside a
                        // station's symbol is not reported.
                        const QPointF mid = (QPointF(lo.a) + u * ((from + to) / 2)) / 2;
                        if (!inSymbol(mid, 0))
                            tellOnTop(lo.path, hi.path);
                    }
                }
            }
            if (points.isEmpty())
                continue;
            // std::map keeps the pairs in ascending order, so findings come out in a fixed order.
            Contacts &c = met[{lo.path, hi.path}];
            for (QPoint p : points) {
                c.splitsOf[0].append({lo.index, p});
                c.splitsOf[1].append({hi.index, p});
            }
        }
    }

    QHash<quint64, int> drawnCrossings; // by pair of stretches
    const double atStation = widest / 2.0;
    for (const auto &[pair, c] : met) {
        // Both paths with the points where they meet inserted.
        QList<QPoint> cut[2];
        // Each path in doubled coordinates with its contact points inserted; along a straight
        // segment, sorting by Manhattan distance from its start orders them, and repeated points
        // are dropped.
        for (int w = 0; w < 2; ++w) {
            const QList<QPoint> &p = stretches[size_t(w == 0 ? pair.first : pair.second)].path;
            QHash<int, QList<QPoint>> on;
            for (const auto &[index, point] : c.splitsOf[w])
                on[index].append(point);
            for (int k = 0; k < p.size(); ++k) {
                const QPoint a = p[k] * 2;
                if (cut[w].isEmpty() || cut[w].back() != a)
                    cut[w].append(a);
                if (k + 1 == p.size())
                    break;
                QList<QPoint> extra = on.value(k);
                std::sort(extra.begin(), extra.end(), [&](QPoint x, QPoint y) {
                    return std::abs(x.x() - a.x()) + std::abs(x.y() - a.y()) <
                           std::abs(y.x() - a.x()) + std::abs(y.y() - a.y());
                });
                for (QPoint x : extra)
                    if (cut[w].back() != x)
                        cut[w].append(x);
            }
        }
        const QList<QPoint> &P = cut[0], &Q = cut[1];
        QHash<quint64, int> inQ;
        // Filled backwards so a point Q visits more than once maps to its first index.
        for (int k = Q.size() - 1; k >= 0; --k)
            inQ.insert(keyOf(Q[k]), k);
        const auto sideOf = [&](QPoint from, QPoint towards, int q) {
            // Which side of Q, travelling along it, the way from `from` to `towards` leaves to.
            const double b = angleOf(QPointF(Q[q + 1] - Q[q]));
            // At Q's point q, b is the angle of the way on and a that of the way back; the
            // departure angle measured from b falls in (0, span) on one side and beyond it on the
            // other, and exactly on Q is −1.
            const double a = angleOf(QPointF(Q[q - 1] - Q[q]));
            const double d = norm360(angleOf(QPointF(towards - from)) - b), span = norm360(a - b);
            if (d < kEps || std::abs(d - span) < kEps)
                return -1;
            return d < span ? 0 : 1;
        };
        for (int i = 0; i < P.size(); ++i) {
            if (!inQ.contains(keyOf(P[i])))
                continue;
            int j = i;
            bool shared = false, sharedOutside = false;
            // Extends the contact while P's next point is also Q's neighbour in either direction:
            // a run of shared path rather than a single touch.
            while (j + 1 < P.size() && inQ.contains(keyOf(P[j + 1])) &&
                   std::abs(inQ.value(keyOf(P[j + 1])) - inQ.value(keyOf(P[j]))) == 1) {
                shared = true;
                // The sum of two doubled points over 4 is the real midpoint of the shared segment.
                if (!inSymbol((QPointF(P[j]) + QPointF(P[j + 1])) / 4, 0))
                    sharedOutside = true;
                ++j;
            }
            if (shared && sharedOutside)
                tellOnTop(pair.first, pair.second);
            // A crossing needs P to have a point before and after the contact, Q a point on both
            // sides of every contact point, and none of them within half the widest stroke of a
            // symbol.
            bool away = i > 0 && j + 1 < P.size();
            for (int k = i; away && k <= j; ++k) {
                const int q = inQ.value(keyOf(P[k]));
                away = q > 0 && q + 1 < Q.size() && !inSymbol(QPointF(P[k]) / 2, atStation);
            }
            if (away) {
                const int in = sideOf(P[i], P[i - 1], inQ.value(keyOf(P[i])));
                const int out = sideOf(P[j], P[j + 1], inQ.value(keyOf(P[j])));
                // P comes in on one side of Q and leaves on the other; touching and turning back
                // gives equal sides and no crossing.
                if (in >= 0 && out >= 0 && in != out)
                    ++drawnCrossings[pairKey(pair.first, pair.second)];
            }
            // Resumes after the contact so a shared run is looked at once.
            i = j;
        }
    }

    // The same stretches as straight lines through their stations' geographic positions.
    struct GeoSeg {
        // A stretch redrawn as straight segments through the geographic positions of its stations,
        // passed ones included; stretches with a station lacking a position are left out.
        int path = 0;
        QPointF a, b;
        double minX = 0, maxX = 0;
    };
    std::vector<GeoSeg> geo;
    for (int i : drawn) {
        const LineStretch &st = stretches[size_t(i)];
        QList<int> chain{st.from};
        chain += st.passed;
        chain.append(st.to);
        bool whole = true;
        for (int s : chain)
            whole = whole && m.geography.contains(s);
        if (!whole)
            continue;
        for (int k = 0; k + 1 < chain.size(); ++k) {
            const QPointF a = m.geography.value(chain[k]), b = m.geography.value(chain[k + 1]);
            geo.push_back({i, a, b, std::min(a.x(), b.x()), std::max(a.x(), b.x())});
        }
    }
    // The same sweep as for the drawn segments; properCross counts only strict crossings, so
    // stretches meeting at a shared station do not count.
    std::sort(geo.begin(), geo.end(), [](const GeoSeg &a, const GeoSeg &b) { return a.minX < b.minX; });
    QHash<quint64, int> geoCrossings;
    for (size_t i = 0; i < geo.size(); ++i)
        for (size_t j = i + 1; j < geo.size() && geo[j].minX <= geo[i].maxX; ++j)
            if (geo[j].path != geo[i].path && properCross(geo[i].a, geo[i].b, geo[j].a, geo[j].b)) {
                ++geoCrossings[pairKey(geo[i].path, geo[j].path)];
                ++f.geographicCrossings;
            }

    QList<quint64> pairs = drawnCrossings.keys();
    std::sort(pairs.begin(), pairs.end());
    for (quint64 key : pairs) {
        const int n = drawnCrossings.value(key);
        f.crossingsAway += n;
        // Only crossings beyond those the geography has for the same pair are reported; example: 3
        // drawn and 1 geographic gives "2 times".
        const int beyond = n - geoCrossings.value(key);
        if (beyond <= 0)
            continue;
        const LineStretch &a = stretches[size_t(key >> 32)], &b = stretches[size_t(quint32(key))];
        f.crossings.append(
            QStringLiteral("%1 crosses %2 between stations%3")
                .arg(stretchName(a), stretchName(b), beyond > 1 ? QStringLiteral(" %1 times").arg(beyond) : QString()));
    }
}

void Checker::checkSymbols()
{
    // Sections by cells of a coarse grid, to find those near a symbol.
    const int cell = std::max(8, 8 * std::max(1, m.raster));
    // Cells are at least 8 px, 8 raster cells when the raster is larger; each section is filed
    // under every cell its bounding box covers.
    QHash<quint64, QList<const MapSection *>> byCell;
    const auto cellKey = [](int cx, int cy) { return (quint64(quint32(cx)) << 32) | quint32(cy); };
    const auto cellOf = [&](double v) { return int(std::floor(v / cell)); };
    for (const MapSection &s : m.sections) {
        // Sections of lines not on the map are skipped, so the lookups below find their line.
        if (!lineIndex.contains(s.lineId))
            continue;
        for (int cx = cellOf(std::min(s.start.x(), s.end.x())); cx <= cellOf(std::max(s.start.x(), s.end.x())); ++cx)
            for (int cy = cellOf(std::min(s.start.y(), s.end.y())); cy <= cellOf(std::max(s.start.y(), s.end.y()));
                 ++cy)
                byCell[cellKey(cx, cy)].append(&s);
    }
    for (const Symbol &sym : symbols) {
        const QRectF around = sym.rectangle
                                  ? sym.box
                                  : QRectF(QPointF(std::min(sym.a.x(), sym.b.x()), std::min(sym.a.y(), sym.b.y())),
                                           QPointF(std::max(sym.a.x(), sym.b.x()), std::max(sym.a.y(), sym.b.y())))
                                        .adjusted(-sym.radius, -sym.radius, sym.radius, sym.radius);
        QSet<int> told;
        QSet<const MapSection *> tried;
        // One cell more on each side catches sections whose stroke reaches the symbol from a
        // neighbouring cell.
        for (int cx = cellOf(around.left()) - 1; cx <= cellOf(around.right()) + 1; ++cx)
            for (int cy = cellOf(around.top()) - 1; cy <= cellOf(around.bottom()) + 1; ++cy)
                for (const MapSection *s : byCell.value(cellKey(cx, cy))) {
                    // A line stopping at the station may run through its symbol; each other line
                    // is reported once per symbol, and tried keeps a section met in several cells
                    // from being tested again.
                    if (sym.lines.contains(s->lineId) || told.contains(s->lineId) || tried.contains(s))
                        continue;
                    tried.insert(s);
                    const int li = lineIndex.value(s->lineId);
                    // The stroke reaches inside when the section's centre line is nearer than half
                    // its pen width.
                    if (sym.distanceTo(QPointF(s->start), QPointF(s->end)) < penWidth(li) / 2.0 - kEps) {
                        told.insert(s->lineId);
                        f.throughSymbol.append(
                            QStringLiteral("%1 runs through the symbol of %2").arg(line(li), station(sym.station)));
                    }
                }
    }
}

// At every station with three ways or more: the ways in the order they leave the station
// drawn, against the order of the bearings to the neighbouring stations. Ways that leave in
// one direction are told apart by where they lead.
void Checker::checkCircularOrder()
{
    // leaves is the angle of the first step away from the station, leads the turn from it to the
    // stretch's far end, which orders ways leaving in one direction.
    struct Way {
        int neighbour = 0;
        double leaves = 0, leads = 0; // degrees
    };
    QHash<int, QList<Way>> ways;
    for (const LineStretch &st : stretches) {
        if (st.path.size() < 2)
            continue;
        for (int end = 0; end < 2; ++end) {
            const int s = end == 0 ? st.from : st.to;
            const int n = end == 0 ? (st.passed.isEmpty() ? st.to : st.passed.first())
                                   : (st.passed.isEmpty() ? st.from : st.passed.back());
            QList<Way> &list = ways[s];
            // A neighbour already reached by another stretch from this station adds no second way.
            bool known = false;
            for (const Way &w : list)
                known = known || w.neighbour == n;
            if (known)
                continue;
            const QPoint p0 = end == 0 ? st.path[0] : st.path.back();
            const QPoint p1 = end == 0 ? st.path[1] : st.path[st.path.size() - 2];
            const QPoint far = end == 0 ? st.path.back() : st.path.front();
            const double leaves = angleOf(QPointF(p1 - p0));
            list.append({n, leaves, angleDiff(angleOf(QPointF(far - p0)), leaves)});
        }
    }
    QList<int> stations = ways.keys();
    std::sort(stations.begin(), stations.end());
    for (int s : stations) {
        if (!m.geography.contains(s))
            continue;
        QList<Way> drawnWays;
        for (const Way &w : ways.value(s))
            if (m.geography.contains(w.neighbour))
                drawnWays.append(w);
        // With fewer than three ways any order is the same round the station.
        if (drawnWays.size() < 3)
            continue;
        // Ways within 1e-6 degrees of one leaving angle are ordered by where they lead, the others
        // by leaving angle.
        std::sort(drawnWays.begin(), drawnWays.end(), [](const Way &a, const Way &b) {
            const double d = angleDiff(a.leaves, b.leaves);
            if (std::abs(d) > 1e-6)
                return norm360(a.leaves) < norm360(b.leaves);
            return a.leads < b.leads;
        });
        QList<std::pair<double, int>> geographic;
        const QPointF here = m.geography.value(s);
        // planarOf negates latitude, so the geography, like the map, has y growing southwards and
        // both lists run round in one sense.
        for (const Way &w : drawnWays)
            geographic.append({norm360(angleOf(m.geography.value(w.neighbour) - here)), w.neighbour});
        std::sort(geographic.begin(), geographic.end());
        const int k = int(drawnWays.size());
        int shift = 0;
        // The drawn order is rotated to start at the neighbour the geography puts first, then
        // compared place by place, so only the cyclic order matters.
        while (shift < k && drawnWays[shift].neighbour != geographic[0].second)
            ++shift;
        bool same = true;
        for (int i = 0; same && i < k; ++i)
            same = drawnWays[(shift + i) % k].neighbour == geographic[i].second;
        if (same)
            continue;
        QStringList drawnNames, geoNames;
        for (int i = 0; i < k; ++i) {
            drawnNames.append(station(drawnWays[(shift + i) % k].neighbour));
            geoNames.append(station(geographic[i].second));
        }
        f.circularOrder.append(
            QStringLiteral("the ways at %1 lead to %2 in turn, in the geography to %3")
                .arg(station(s), drawnNames.join(QStringLiteral(", ")), geoNames.join(QStringLiteral(", "))));
    }
}

void Checker::checkDirections()
{
    QSet<quint64> seen;
    for (const LineStretch &st : stretches) {
        // Each unordered pair of stations is looked at once, from its first drawn stretch.
        if (st.path.size() < 2 || seen.contains(pairKey(st.from, st.to)))
            continue;
        seen.insert(pairKey(st.from, st.to));
        const auto ga = m.geography.constFind(st.from), gb = m.geography.constFind(st.to);
        if (ga == m.geography.constEnd() || gb == m.geography.constEnd() || *ga == *gb ||
            st.path.front() == st.path.back())
            continue;
        // The angle between the drawn chord from end to end and the geographic chord; example:
        // drawn due east against a geography exactly north-east is 45° and not reported.
        const double off = std::abs(angleDiff(angleOf(QPointF(st.path.back() - st.path.front())), angleOf(*gb - *ga)));
        if (off > 45 + 1e-6)
            f.offDirection.append(QStringLiteral("%1 – %2 runs %3° off its geographic direction")
                                      .arg(station(st.from), station(st.to))
                                      .arg(qRound(off)));
    }
}

// How far the stations stand from their geographic positions, the geography scaled and moved
// onto the map as well as it fits (least squares, no turning), in raster cells.
void Checker::measureDisplacement()
{
    // A station's position on the map is the mean of its rows.
    QHash<int, QPointF> sum;
    QHash<int, int> count;
    for (const MapStationRow &r : m.stations) {
        sum[r.stationId] += QPointF(r.at);
        ++count[r.stationId];
    }
    QList<int> ids;
    for (auto it = sum.cbegin(); it != sum.cend(); ++it)
        if (m.geography.contains(it.key()))
            ids.append(it.key());
    std::sort(ids.begin(), ids.end());
    // A fit needs at least two stations with a geographic position.
    if (ids.size() < 2)
        return;
    QPointF gMean, pMean;
    for (int id : ids) {
        gMean += m.geography.value(id);
        pMean += sum.value(id) / count.value(id);
    }
    gMean /= double(ids.size());
    pMean /= double(ids.size());
    double num = 0, den = 0;
    for (int id : ids) {
        const QPointF g = m.geography.value(id) - gMean, p = sum.value(id) / count.value(id) - pMean;
        num += QPointF::dotProduct(g, p);
        den += QPointF::dotProduct(g, g);
    }
    // The uniform scale minimising the squared distances after both sets are centred on their
    // means, Σ g·p / Σ g·g; with all positions on one point it is 0 and every station is fitted to
    // the mean.
    const double scale = den > 0 ? num / den : 0;
    // Distances are given in raster cells, the raster counted as at least 1 px.
    const double cell = std::max(1, m.raster);
    double total = 0;
    for (int id : ids) {
        const QPointF fitted = pMean + scale * (m.geography.value(id) - gMean);
        const double d = length(sum.value(id) / count.value(id) - fitted) / cell;
        total += d;
        if (d > f.maxDisplacement) {
            f.maxDisplacement = d;
            f.maxDisplaced = station(id);
        }
    }
    f.meanDisplacement = total / double(ids.size());
}

Figures Checker::run()
{
    // The order matters: index fills the lookups every step uses, symbols come before the crossing
    // and symbol checks, and graphs and stretches before drawPaths, whose paths the steps after it
    // read.
    index();
    checkSections();
    checkLimits();
    checkSharedPoints();
    buildSymbols();
    buildGraphs();
    buildStretches();
    drawPaths();
    checkPlacement();
    measureBendsAndTurns();
    measureDetours();
    findStrayPieces();
    checkCrossingsAndOverlaps();
    checkSymbols();
    checkCircularOrder();
    checkDirections();
    measureDisplacement();
    return f;
}

QString number(double v, int decimals = 2)
{
    // Fixed-point text with the given number of decimals.
    return QString::number(v, 'f', decimals);
}

} // namespace

int Figures::neverBroken() const
{
    // Each entry of the four lists is one finding, so the count is the number of messages.
    return int(notOctilinear.size() + notPlaced.size() + sharedPoint.size() + outsideLimits.size());
}

int Figures::violations() const
{
    return int(crossings.size() + onTop.size() + throughSymbol.size() + circularOrder.size() + sharpTurns.size() +
               offDirection.size());
}

Figures measure(const StoredMap &map, const Limits &limits)
{
    return Checker(map, limits).run();
}

QString report(const StoredMap &map, const Figures &f)
{
    QString out;
    QTextStream s(&out);
    // The label column is padded with spaces so the figures line up.
    s << "map:                   " << map.name << " (" << map.id << "), " << map.width << " x " << map.height
      << " px, raster " << map.raster << '\n'
      << "stretches:             " << f.stretches << '\n'
      << "bends per stretch:     " << number(f.bendsPerStretch, 3) << " (" << f.bends << " bends, " << f.bendsAtStations
      << " of them at stations)\n"
      << "detour:                largest " << number(f.maxDetour) << (f.maxDetourAt.isEmpty() ? "" : " on ")
      << f.maxDetourAt << ", 95 % at most " << number(f.detour95) << '\n'
      << "pieces of no stretch:  " << f.strayPieces.size() << '\n'
      << "crossings:             " << f.crossingsAway << " between stations, " << f.geographicCrossings
      << " in the geography\n"
      << "displacement:          mean " << number(f.meanDisplacement) << ", largest " << number(f.maxDisplacement)
      << " raster cells of " << map.raster << " px" << (f.maxDisplaced.isEmpty() ? "" : " at ") << f.maxDisplaced
      << '\n'
      << "never broken:          " << f.neverBroken() << " broken\n"
      << "violations:            " << f.violations() << '\n';
    if (!map.linesNotOnMap.isEmpty())
        s << "lines not on the map:  " << map.linesNotOnMap.join(QStringLiteral(", ")) << '\n';
    // Empty lists are left out of the report.
    const auto list = [&](const char *title, const QStringList &items) {
        if (items.isEmpty())
            return;
        s << title << " (" << items.size() << "):\n";
        for (const QString &i : items)
            s << "  " << i << '\n';
    };
    list("broken: sections in none of the eight directions", f.notOctilinear);
    list("broken: stations and stretches not on their line", f.notPlaced);
    list("broken: stations on one point", f.sharedPoint);
    list("broken: outside the map's limits", f.outsideLimits);
    list("crossings between stations beyond the geography's", f.crossings);
    list("lines on top of each other", f.onTop);
    list("lines through a station they do not stop at", f.throughSymbol);
    list("ways out of their geographic order", f.circularOrder);
    list("turns sharper than 90°", f.sharpTurns);
    list("stretches more than 45° off their direction", f.offDirection);
    list("pieces of no stretch", f.strayPieces);
    return out;
}

QPointF planarOf(double longitude, double latitude, double midLatitude)
{
    // Longitude is scaled by the cosine of the middle latitude so a degree east measures as a
    // degree north there, and latitude is negated so north is up as on the map; example: at a
    // middle latitude of 60° a degree of longitude counts half.
    return QPointF(longitude * std::cos(midLatitude * kPi / 180), -latitude);
}

int findMap(const Tdm1 &dm, const QString &nameOrId)
{
    // Names are matched before IDs, so a map named "12" is chosen over the map with ID 12; −1 when
    // neither matches.
    const QList<LineMapNameRow> maps = readRows<LineMapNameRow>(dm.cdsLineMaps);
    for (const LineMapNameRow &r : maps)
        if (r.Name == nameOrId)
            return r.ID;
    bool isNumber = false;
    const int id = nameOrId.toInt(&isNumber);
    for (const LineMapNameRow &r : maps)
        if (isNumber && r.ID == id)
            return r.ID;
    return -1;
}

QString readStoredMap(Tdm1 &dm, int lineMapId, StoredMap &out, int geographyFromMap)
{
    // Reset first, so a failed read leaves no values from an earlier map; an empty string is
    // returned on success, else the reason.
    out = StoredMap();
    out.id = lineMapId;
    bool known = false;
    for (const LineMapNameRow &r : readRows<LineMapNameRow>(dm.cdsLineMaps))
        if (r.ID == lineMapId) {
            out.name = r.Name;
            known = true;
        }
    if (!known)
        return QStringLiteral("the project has no map %1").arg(lineMapId);
    TLineMapPrefs prefs;
    if (!ReadLineMapPrefs(dm, lineMapId, prefs))
        return QStringLiteral("the map %1 has no settings").arg(out.name);
    out.width = prefs.Width;
    out.height = prefs.Height;
    out.raster = prefs.LineRasterWidth;
    out.lineWidth = prefs.LineDrawWidth;
    out.roundParallel = prefs.MultiStationRoundParallel;
    out.roundSelfPos = prefs.MultiStationRoundSelfPos;
    out.inheritSelfPos = prefs.MultiStationTextInheritSelfPos;

    MapRows rows(dm);
    if (const Result loaded = rows.load(dm, lineMapId); !loaded)
        return loaded.messages.join(QLatin1Char(' '));
    // Station rows come from the rows loaded for this map, sections from those of the project
    // filtered by the map ID.
    for (const LineMapStationRow &r : readRows<LineMapStationRow>(rows.stations))
        out.stations.append({r.LineID, r.LineSectionID, r.StationID, QPoint(r.XPos, r.YPos)});
    for (const LineMapLineSectionRow &r :
         readRows<LineMapLineSectionRow>(dm.cdsLineMapLineSections, {{&LineMapLineSectionRow::LineMapID, lineMapId}}))
        out.sections.append({r.LineID, r.SectionID, QPoint(r.StartX, r.StartY), QPoint(r.EndX, r.EndY), r.Degree});
    for (const StationNameRow &r : readRows<StationNameRow>(dm.cdsStations))
        out.stationNames.insert(r.ID, r.Station);

    // The lines on the map: those with a row of the map, or drawn on it.
    std::map<int, int> penWidths; // line → width
    // A line stored for the map takes either the map's default width or its own; std::map keeps
    // the lines in ascending ID order.
    for (const LineMapLineRow &r :
         readRows<LineMapLineRow>(dm.cdsLineMapLines, {{&LineMapLineRow::LineMapID, lineMapId}}))
        penWidths[r.LineID] = r.DefaultWidth ? prefs.LineDrawWidth : r.DrawWidth;
    // Lines drawn but not stored for the map are included with the default width; try_emplace
    // leaves stored widths alone.
    for (const MapSection &s : out.sections)
        penWidths.try_emplace(s.lineId, prefs.LineDrawWidth);
    QHash<int, QString> lineNames;
    for (const LineNameRow &r : readRows<LineNameRow>(dm.cdsLines))
        lineNames.insert(r.ID, r.Line);
    QHash<int, QList<std::pair<int, int>>> ordered; // line → (number, station)
    for (const LineStationRow &r : readRows<LineStationRow>(dm.cdsLineStations))
        ordered[r.LineID].append({r.LineStationNumber, r.StationID});
    const QList<LineEdgeRow> edges = lineEdges(dm);
    QHash<int, QList<std::pair<int, int>>> edgesOf;
    for (const LineEdgeRow &e : edges)
        edgesOf[e.LineID].append({e.FromStationID, e.ToStationID});
    for (const auto &[id, width] : penWidths) {
        MapLine l;
        l.id = id;
        l.name = lineNames.value(id);
        l.penWidth = width;
        QList<std::pair<int, int>> order = ordered.value(id);
        // Sorted by station number; a station listed twice in a row is served once.
        std::sort(order.begin(), order.end());
        for (const auto &[number, station] : order)
            if (l.served.isEmpty() || l.served.back() != station)
                l.served.append(station);
        l.stretches = edgesOf.value(id);
        // Without stored edges the stretches run between consecutive served stations.
        if (l.stretches.isEmpty())
            for (int i = 0; i + 1 < l.served.size(); ++i)
                l.stretches.append({l.served[i], l.served[i + 1]});
        out.lines.append(l);
    }
    QList<int> lineIds = lineNames.keys();
    std::sort(lineIds.begin(), lineIds.end());
    // A line is named as missing only when it has at least two stations to draw between.
    for (int id : lineIds)
        if (!penWidths.count(id) && ordered.value(id).size() >= 2)
            out.linesNotOnMap.append(lineNames.value(id));

    // The geography is either the mean of each station's rows on another map, or projected
    // positions with the mean latitude as the middle.
    if (geographyFromMap >= 0) {
        MapRows source(dm);
        if (const Result loaded = source.load(dm, geographyFromMap); !loaded)
            return loaded.messages.join(QLatin1Char(' '));
        QHash<int, int> count;
        for (const LineMapStationRow &r : readRows<LineMapStationRow>(source.stations)) {
            out.geography[r.StationID] += QPointF(r.XPos, r.YPos);
            ++count[r.StationID];
        }
        // Every key of the geography came from a row, so its count is at least 1.
        for (auto it = out.geography.begin(); it != out.geography.end(); ++it)
            *it /= count.value(it.key());
    } else {
        const QList<StationPositionRow> positions = stationPositions(dm);
        double latitudes = 0;
        for (const StationPositionRow &p : positions)
            latitudes += p.Latitude;
        const double mid = positions.isEmpty() ? 0 : latitudes / double(positions.size());
        for (const StationPositionRow &p : positions)
            out.geography.insert(p.StationID, planarOf(p.Longitude, p.Latitude, mid));
    }
    return QString();
}

} // namespace corvetta::mapfigures
