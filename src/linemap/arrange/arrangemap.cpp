/*
 * Builds the layout input of a line map, or of the whole network when no map or no drawn line is
 * given, runs the layout on it and writes the result as a new map under a name no other map has.
 * layoutInputOfMap gathers each line's stretches and each station's position, taken from the map's
 * drawing, the project's geography, or geography fitted from the drawing. laidOut runs
 * layout::layoutMap and hands the outcome to writeMap, which stores the settings first and the
 * line, section, connection and station rows after them. arrangeLineMap and drawNetworkMap are the
 * two entry points, and they differ only in where the input, settings and line records come from.
 */
#include "linemap/arrange/arrangemap.h"

#include "linemap/arrange/storedlines.h"
#include "linemap/prefs/linemapedits.h"
#include "linemap/render/renderer.h"
#include "storage/linemaprows.h"
#include "storage/maprows.h"
#include "storage/networkrows.h"
#include "storage/tdm1.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <map>
#include <numbers>
#include <set>

namespace corvetta {

namespace {

// Longest name fitted allows; the tail is kept whole and the stem is what gets shortened.
constexpr int kMapNameLength = 64;

// Linear scan over the maps table. It returns an empty string when no row has the ID, and
// arrangeLineMap reads that empty name as "no such map".
QString mapNameOf(const Tdm1 &dm, int id)
{
    const Table &t = dm.cdsLineMaps;
    for (int r = 0; r < t.rowCount(); ++r)
        if (t.intValue(r, QStringLiteral("ID")) == id)
            return t.textValue(r, QStringLiteral("Name"));
    return QString();
}

// Compared without regard to case, so "Metro" and "METRO" count as the same name.
bool mapNameTaken(const Tdm1 &dm, const QString &name)
{
    const Table &t = dm.cdsLineMaps;
    for (int r = 0; r < t.rowCount(); ++r)
        if (QString::compare(t.textValue(r, QStringLiteral("Name")), name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// `stem` + `tail`, the stem cut so that the whole fits a map's name.
QString fitted(const QString &stem, const QString &tail)
{
    // The stem keeps 64 minus the tail's length. Example: a 70-character stem with the
    // 11-character tail " (arranged)" keeps 53 characters, giving 64 in all. A tail of 64 or more
    // leaves no stem.
    QString s = stem.left(std::max(0, kMapNameLength - int(tail.size())));
    // Cutting could leave the first half of a surrogate pair at the end; dropping it keeps the
    // name valid UTF-16.
    if (!s.isEmpty() && s.back().isHighSurrogate())
        s.chop(1);
    return s + tail;
}

QString uniqueMapName(const Tdm1 &dm, const QString &stem, const QString &tail, const QString &numbered)
{
    QString name = fitted(stem, tail);
    // Tries stem+tail first, then the numbered tail from 2 upward until a free name turns up.
    // Example: if "Metro (arranged)" is taken, the next try is "Metro (arranged 2)". The loop ends
    // because the table has only finitely many names.
    for (int n = 2; mapNameTaken(dm, name); ++n)
        name = fitted(stem, numbered.arg(n));
    return name;
}

// The name in field `field` of the row of table `t` with ID `id`; the ID when there is none.
QString nameIn(const Table &t, const QString &field, int id)
{
    // The first row with the ID wins.
    for (int r = 0; r < t.rowCount(); ++r)
        if (t.intValue(r, QStringLiteral("ID")) == id)
            return t.textValue(r, field);
    return QString::number(id);
}

QString stationName(const Tdm1 &dm, int id)
{
    return nameIn(dm.cdsStations, QStringLiteral("Station"), id);
}

// The lines drawn on a map, ascending.
QList<int> linesOnMap(const Tdm1 &dm, int lineMapId)
{
    QList<int> lines;
    const Table &t = dm.cdsLineMapLines;
    for (int r = 0; r < t.rowCount(); ++r)
        if (t.intValue(r, QStringLiteral("LineMapID")) == lineMapId)
            lines.append(t.intValue(r, QStringLiteral("LineID")));
    // A line listed on the map more than once comes out once.
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

QList<SectionPoints> sectionsOf(const Tdm1 &dm, int lineMapId, int lineId)
{
    QList<std::pair<int, SectionPoints>> byId;
    const Table &t = dm.cdsLineMapLineSections;
    for (int r = 0; r < t.rowCount(); ++r)
        if (t.intValue(r, QStringLiteral("LineMapID")) == lineMapId &&
            t.intValue(r, QStringLiteral("LineID")) == lineId)
            byId.append({t.intValue(r, QStringLiteral("SectionID")),
                         {t.intValue(r, QStringLiteral("StartX")), t.intValue(r, QStringLiteral("StartY")),
                          t.intValue(r, QStringLiteral("EndX")), t.intValue(r, QStringLiteral("EndY"))}});
    // Stable, so sections sharing a SectionID keep their order in the table.
    std::stable_sort(byId.begin(), byId.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<SectionPoints> out;
    for (const auto &p : byId)
        out.append(p.second);
    return out;
}

struct PlacedStation {
    int station;
    int x, y;
};

// The stations of a line one after the other along its drawn sections: stations that follow
// one another on a section, or are joined through section ends where no station stands.
QList<std::pair<int, int>> edgesAlongSections(const QList<SectionPoints> &sections,
                                              const QList<PlacedStation> &stations)
{
    // Graph over distinct coordinates: each section end and each placed station becomes one node,
    // and nodes with equal coordinates are merged.
    std::map<std::pair<int, int>, int> pointIndex;
    std::vector<int> stationAt; // point → station, −1
    std::vector<std::vector<int>> next;
    const auto point = [&](int x, int y) {
        const auto [it, added] = pointIndex.try_emplace({x, y}, int(stationAt.size()));
        if (added) {
            stationAt.push_back(-1);
            next.emplace_back();
        }
        return it->second;
    };
    for (const PlacedStation &s : stations) {
        const int p = point(s.x, s.y);
        // When several stations share a point, the first one listed keeps it and the others are
        // never reached.
        if (stationAt[size_t(p)] < 0)
            stationAt[size_t(p)] = s.station;
    }
    for (const SectionPoints &sec : sections) {
        // The stations on this section, from its start.
        std::vector<std::pair<qint64, int>> along;
        for (const PlacedStation &s : stations)
            if (PointOnSection(sec, s.x, s.y, true)) {
                const qint64 dx = qint64(s.x) - sec.StartX, dy = qint64(s.y) - sec.StartY;
                along.emplace_back(dx * dx + dy * dy, point(s.x, s.y));
            }
        std::sort(along.begin(), along.end());
        // Start point, then the stations on the section, then the end point. Repeats are skipped
        // so that a station at an end does not link to itself.
        std::vector<int> chain{point(sec.StartX, sec.StartY)};
        for (const auto &a : along)
            if (a.second != chain.back())
                chain.push_back(a.second);
        const int end = point(sec.EndX, sec.EndY);
        if (end != chain.back())
            chain.push_back(end);
        for (size_t i = 0; i + 1 < chain.size(); ++i) {
            // Links are stored both ways, so the walk below can cross a section from either end.
            next[size_t(chain[i])].push_back(chain[i + 1]);
            next[size_t(chain[i + 1])].push_back(chain[i]);
        }
    }
    std::set<std::pair<int, int>> seen;
    QList<std::pair<int, int>> edges;
    // From each station node, a depth-first walk passes through bare section ends and stops at the
    // first station on each path. Example: A at (0,0) and B at (10,0), drawn as (0,0)–(5,0) and
    // (5,0)–(10,0), give the edge A–B through the empty point (5,0).
    for (int p = 0; p < int(stationAt.size()); ++p) {
        if (stationAt[size_t(p)] < 0)
            continue;
        std::vector<char> visited(stationAt.size(), 0);
        std::vector<int> stack{p};
        visited[size_t(p)] = 1;
        while (!stack.empty()) {
            const int cur = stack.back();
            stack.pop_back();
            for (int q : next[size_t(cur)]) {
                if (visited[size_t(q)])
                    continue;
                visited[size_t(q)] = 1;
                // A reached station ends that path and is not pushed, so only stations that are
                // next to each other get joined.
                if (stationAt[size_t(q)] >= 0) {
                    const int a = stationAt[size_t(p)], b = stationAt[size_t(q)];
                    // Each unordered pair is kept once. It points from the station whose node was
                    // created first, because that node's walk finds the pair first.
                    if (a != b && seen.insert({std::min(a, b), std::max(a, b)}).second)
                        edges.append({a, b});
                } else {
                    stack.push_back(q);
                }
            }
        }
    }
    return edges;
}

// The stations of a line in their order (line_stations.ptf).
QList<int> stationsInOrder(const Tdm1 &dm, int lineId)
{
    QList<std::pair<int, int>> numbered;
    const Table &t = dm.cdsLineStations;
    for (int r = 0; r < t.rowCount(); ++r)
        if (t.intValue(r, QStringLiteral("LineID")) == lineId)
            numbered.append(
                {t.intValue(r, QStringLiteral("LineStationNumber")), t.intValue(r, QStringLiteral("StationID"))});
    // Ordered by LineStationNumber; stations sharing a number fall back to station ID.
    std::sort(numbered.begin(), numbered.end());
    QList<int> stations;
    for (const auto &[number, station] : numbered)
        stations.append(station);
    return stations;
}

// The stations of a line in their order, consecutive pairs.
QList<std::pair<int, int>> edgesInOrder(const Tdm1 &dm, int lineId)
{
    const QList<int> stations = stationsInOrder(dm, lineId);
    QList<std::pair<int, int>> edges;
    for (int i = 0; i + 1 < stations.size(); ++i)
        if (stations[i] != stations[i + 1])
            edges.append({stations[i], stations[i + 1]});
    return edges;
}

// The stations a line serves, in its order, each once.
QList<int> servedStations(const Tdm1 &dm, int lineId)
{
    QList<int> stations;
    // Keeps the first visit of a station that the line serves more than once.
    for (const int station : stationsInOrder(dm, lineId))
        if (!stations.contains(station))
            stations.append(station);
    return stations;
}

QList<int> allLines(const Tdm1 &dm)
{
    QList<int> lines;
    const Table &t = dm.cdsLines;
    for (int r = 0; r < t.rowCount(); ++r)
        lines.append(t.intValue(r, QStringLiteral("ID")));
    // Sorted but not deduplicated.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The line records of a map by line.
QHash<int, LineMapLineRow> lineRowsOf(const Tdm1 &dm, int lineMapId)
{
    QHash<int, LineMapLineRow> rows;
    const Table &t = dm.cdsLineMapLines;
    const auto i = [&](int r, const char *f) { return t.intValue(r, QLatin1String(f)); };
    const auto b = [&](int r, const char *f) { return t.value(r, QLatin1String(f)).toBool(); };
    for (int r = 0; r < t.rowCount(); ++r) {
        if (i(r, "LineMapID") != lineMapId)
            continue;
        LineMapLineRow row;
        row.LineID = i(r, "LineID");
        row.DefaultColor = b(r, "DefaultColor");
        row.ColorRed = i(r, "ColorRed");
        row.ColorGreen = i(r, "ColorGreen");
        row.ColorBlue = i(r, "ColorBlue");
        row.DefaultWidth = b(r, "DefaultWidth");
        row.DrawWidth = i(r, "DrawWidth");
        row.VehicleDefaultColor = b(r, "VehicleDefaultColor");
        row.VehicleColorRed = i(r, "VehicleColorRed");
        row.VehicleColorGreen = i(r, "VehicleColorGreen");
        row.VehicleColorBlue = i(r, "VehicleColorBlue");
        // When one line has several rows on the map, the later row replaces the earlier one.
        rows.insert(row.LineID, row);
    }
    return rows;
}

// Writes the laid-out map under `prefs.Name` with the line records `lineRows` (a line without
// one gets what the editor gives a line drawn the first time). Either all of it is written, or
// nothing stays behind.
Result writeMap(Tdm1 &dm, const TLineMapPrefs &prefs, const layout::MapLayout &map,
                const QHash<int, LineMapLineRow> &lineRows, int &lineMapId)
{
    Result result;
    const ResultOf<LineMapSaved> saved = saveLineMapSettings(dm, QString(), prefs);
    // The settings are saved first because their saved row provides the map's ID. A failed save,
    // or one that gives no ID, stops here with nothing further written.
    if (!result.take(saved) || saved.value.lineMapId < 0) {
        // A save that reports success but gives no ID is still turned into a failure.
        if (result)
            result.fail();
        return result;
    }
    lineMapId = saved.value.lineMapId;
    const int id = lineMapId;
    // Deletes everything stored under the map's name and clears lineMapId, so the caller never
    // sees the ID of a map that was removed.
    const auto undo = [&](const QString &why) {
        result.fail(why);
        const Result removed = deleteLineMapNamed(dm, prefs.Name);
        result.messages += removed.messages;
        lineMapId = -1;
    };
    if (!saved.value.settingsSaved) {
        // The map row exists but its settings do not, so it is removed. No extra reason is given
        // because the save's own messages already carry it.
        undo(QString());
        return result;
    }
    // Loads the station rows of the new, still empty map so the drawing's stations can be added to
    // them and saved together.
    MapRows rows(dm);
    if (const Result loaded = rows.load(dm, id); !loaded) {
        undo(loaded.message());
        return result;
    }
    // Each line's record, sections, connections and stations are added in memory here; nothing
    // reaches storage until the saves below.
    for (const LineDrawing &line : storedLines(map)) {
        // As the editor writes the record: what the "default" boxes stand for on this map.
        LineMapLineRow row = lineRows.value(line.lineId);
        if (row.DefaultColor) {
            const TColor color = GetLineColor(dm, prefs, line.lineId);
            row.ColorRed = colorRed(color);
            row.ColorGreen = colorGreen(color);
            row.ColorBlue = colorBlue(color);
        }
        if (row.DefaultWidth)
            row.DrawWidth = prefs.LineDrawWidth;
        if (row.VehicleDefaultColor) {
            row.VehicleColorRed = colorRed(prefs.VehicleColor);
            row.VehicleColorGreen = colorGreen(prefs.VehicleColor);
            row.VehicleColorBlue = colorBlue(prefs.VehicleColor);
        }
        row.LineMapID = id;
        row.LineID = line.lineId;
        appendLineMapLine(dm, row);
        // Section numbers start at 1 and follow the drawing's order.
        for (int i = 0; i < line.sections.size(); ++i) {
            const TLineSection &s = line.sections[i];
            appendLineMapLineSection(
                dm, {id, line.lineId, i + 1, s.Group, 0, s.StartX, s.StartY, s.EndX, s.EndY, s.Degree});
        }
        for (const TLineConnection &c : line.connections)
            appendLineMapLineConnection(dm, {id, line.lineId, c.X, c.Y, c.Section, c.Group, c.Ending});
        for (const LineMapStationRow &r : line.stations)
            appendLineMapStation(rows.stations, r);
    }
    // Collects the save's messages and, on failure, undoes the whole map, naming the table's file.
    const auto save = [&](const Result &written, const Table &table) {
        result.messages += written.messages;
        if (!written)
            undo(QCoreApplication::translate("MapLayout", "Error saving the file %1").arg(table.fileName()));
        return bool(written);
    };
    // The four tables are saved in this order. `||` stops at the first failure, and that failure
    // has already undone the map.
    if (!save(dm.saveLineMapLines(), dm.cdsLineMapLines) ||
        !save(dm.saveLineMapLineSections(), dm.cdsLineMapLineSections) ||
        !save(dm.saveLineMapLineConnections(), dm.cdsLineMapLineConnections) ||
        !save(rows.saveStations(dm), dm.cdsLineMapStations))
        return result;
    return result;
}

ArrangedMap laidOut(Tdm1 &dm, const layout::Input &input, TLineMapPrefs prefs, const QString &name,
                    const QHash<int, LineMapLineRow> &lineRows, const ArrangeOptions &options)
{
    ArrangedMap out;
    // On failure only the statistics and the result come back; nothing is written.
    const layout::Outcome outcome = layout::layoutMap(input, prefs, options.limits, options.costs, options.cancelled);
    out.stats = outcome.layout.stats;
    if (!outcome.result) {
        out.result = outcome.result;
        return out;
    }
    // The layout may change the settings; the name is set afterwards so the chosen unique name
    // wins.
    prefs = laidOutPrefs(prefs, outcome.layout);
    prefs.Name = name;
    out.name = name;
    out.result = writeMap(dm, prefs, outcome.layout, lineRows, out.lineMapId);
    // The rules the map breaks where no drawing keeps them all come with it; a long list only
    // in its beginning.
    constexpr int kListed = 100;
    // Warnings are added only when the map was written. Example: 250 warnings give the first 100
    // and then "… and 150 more."
    if (out.result) {
        out.result.warnings += outcome.result.warnings.mid(0, kListed);
        if (outcome.result.warnings.size() > kListed)
            out.result.warn(QCoreApplication::translate("MapLayout", "… and %1 more.")
                                .arg(outcome.result.warnings.size() - kListed));
    }
    return out;
}

} // namespace

QString arrangedMapName(const Tdm1 &dm, const QString &name)
{
    // Example: arranging "Metro" gives "Metro (arranged)", or "Metro (arranged 2)", "Metro
    // (arranged 3)" and so on when those are taken.
    return uniqueMapName(dm, name, QCoreApplication::translate("Project", " (arranged)"),
                         QCoreApplication::translate("Project", " (arranged %1)"));
}

namespace {

// Map positions (pixels, y downward) fitted onto geographic ones (degrees) by a scale, a turn and
// a shift, from the stations that have both: least squares in the plane of longitude shortened
// by the cosine of the latitude.
class MapOntoGeography {
public:
    MapOntoGeography() = default;
    MapOntoGeography(const QList<int> &stations, const QHash<int, std::pair<double, double>> &geo,
                     const std::function<QPointF(int)> &onMap)
    {
        std::vector<std::pair<std::complex<double>, std::complex<double>>> both;
        // The latitude used is the sum of the listed stations' latitudes divided by the number of
        // entries in `geo`. m_shorten is the cosine of that latitude.
        double latitude = 0;
        for (int s : stations)
            if (geo.contains(s))
                latitude += geo.value(s).second / std::max<qsizetype>(1, geo.size());
        // Kept at or above 0.01, so that operator() never divides by zero or by a tiny factor.
        m_shorten = std::max(0.01, std::cos(latitude * std::numbers::pi / 180));
        for (int s : stations) {
            const QPointF m = onMap(s);
            // Only stations with both a geographic position and a finite map position count. The
            // map's y is negated so that up on the map means north.
            if (geo.contains(s) && std::isfinite(m.x()))
                both.emplace_back(std::complex<double>(m.x(), -m.y()),
                                  std::complex<double>(geo.value(s).first * m_shorten, geo.value(s).second));
        }
        // With fewer than two shared stations there is no scale or turn to fit, so m_ok stays
        // false and every result is NaN.
        if (both.size() < 2)
            return;
        std::complex<double> zMean, wMean;
        for (const auto &[z, w] : both) {
            zMean += z / double(both.size());
            wMean += w / double(both.size());
        }
        std::complex<double> num;
        double den = 0;
        for (const auto &[z, w] : both) {
            // Complex least squares for w = a·z + b: a = Σ(w−w̄)·conj(z−z̄) / Σ|z−z̄|². The
            // magnitude of a is the scale and its argument is the turn; b then takes the mean of z
            // to the mean of w.
            num += (w - wMean) * std::conj(z - zMean);
            den += std::norm(z - zMean);
        }
        // All shared stations on one map point give den 0; the fit is not used.
        if (!(den > 0))
            return;
        m_a = num / den;
        m_b = wMean - m_a * zMean;
        m_ok = true;
    }
    // Degrees of longitude and latitude; no number where there is no fit or no place.
    QPointF operator()(QPointF onMap) const
    {
        if (!m_ok || !std::isfinite(onMap.x()))
            return {qQNaN(), qQNaN()};
        // Dividing by m_shorten undoes the shortening of longitude. Example: with m_shorten 0.5, a
        // shortened unit of 1 is 2 degrees of longitude.
        const std::complex<double> w = m_a * std::complex<double>(onMap.x(), -onMap.y()) + m_b;
        return {w.real() / m_shorten, w.imag()};
    }

private:
    // m_a holds the scale and turn, m_b the shift, and m_shorten the cosine factor used on
    // longitude in both directions.
    bool m_ok = false;
    std::complex<double> m_a, m_b;
    double m_shorten = 1;
};

} // namespace

Result layoutInputOfMap(Tdm1 &dm, int lineMapId, ArrangeFrom from, layout::Input &input, bool *geographic)
{
    // Reset first, so that a failure part-way leaves an empty input rather than leftovers from an
    // earlier call.
    input = layout::Input();
    QList<int> lines = lineMapId > 0 ? linesOnMap(dm, lineMapId) : QList<int>();
    // A map id of 0 or below, or a map without lines, means every line of the project.
    const bool wholeNetwork = lines.isEmpty();
    if (wholeNetwork)
        lines = allLines(dm);

    // Where the stations stand on the map, and the stretches of each line along its sections.
    QHash<int, QList<PlacedStation>> placedByLine;
    // Per-station sums of map positions across all the lines that draw the station; onMap averages
    // them. The sums are 64-bit so they cannot overflow.
    QHash<int, std::pair<qint64, qint64>> mapSum;
    QHash<int, int> mapCount;
    // Map positions are read only from a map that has lines; the whole network has none.
    if (lineMapId > 0 && !wholeNetwork) {
        MapRows rows(dm);
        if (const Result loaded = rows.load(dm, lineMapId); !loaded)
            return loaded;
        const Table &t = rows.stations;
        for (int r = 0; r < t.rowCount(); ++r) {
            const int line = t.intValue(r, QStringLiteral("LineID")),
                      station = t.intValue(r, QStringLiteral("StationID"));
            const int x = t.intValue(r, QStringLiteral("XPos")), y = t.intValue(r, QStringLiteral("YPos"));
            placedByLine[line].append({station, x, y});
            auto &sum = mapSum[station];
            sum.first += x;
            sum.second += y;
            ++mapCount[station];
        }
    }
    QHash<int, QList<std::pair<int, int>>> keptEdges;
    for (const LineEdgeRow &e : lineEdges(dm))
        keptEdges[e.LineID].append({e.FromStationID, e.ToStationID});
    QHash<int, std::pair<double, double>> geo;
    for (const StationPositionRow &p : stationPositions(dm))
        geo.insert(p.StationID, {p.Longitude, p.Latitude});

    // The stretches: from the map when the positions come from it.
    const auto stretchesOf = [&](int line, bool fromMap) {
        // Drawn stretches are used when positions come from the map. Otherwise the order is: kept
        // line edges, then the drawn sections if the line has placed stations, then its station
        // list.
        if (fromMap)
            return edgesAlongSections(sectionsOf(dm, lineMapId, line), placedByLine.value(line));
        if (keptEdges.contains(line))
            return keptEdges.value(line);
        if (placedByLine.contains(line))
            return edgesAlongSections(sectionsOf(dm, lineMapId, line), placedByLine.value(line));
        return edgesInOrder(dm, line);
    };
    const auto stationsOf = [](const QList<std::pair<int, int>> &edges) {
        QList<int> s;
        for (const auto &[a, b] : edges)
            s << a << b;
        std::sort(s.begin(), s.end());
        s.erase(std::unique(s.begin(), s.end()), s.end());
        return s;
    };

    // Geographic forces geography. Automatic takes it only when geography exists and covers every
    // station of every line's stretches, and always for the whole network. Any other choice starts
    // from the map.
    bool useGeo = from == ArrangeFrom::Geographic;
    if (from == ArrangeFrom::Automatic) {
        useGeo = !geo.isEmpty();
        for (int line : lines)
            for (int s : stationsOf(stretchesOf(line, false)))
                useGeo = useGeo && geo.contains(s);
        // A map that has nothing drawn yet can only start from geography.
        useGeo = useGeo || wholeNetwork;
    }
    // The whole network has no drawing to fall back on, so it fails without geography.
    if (wholeNetwork && geo.isEmpty())
        return Result::failure(
            QCoreApplication::translate("MapLayout", "The map has no lines drawn and the project keeps no geographic "
                                                     "positions of its stations: there is nothing to start from."));
    if (geographic)
        *geographic = useGeo;

    QSet<int> needed;
    for (int line : lines) {
        // A line with no stretches is left out altogether, together with its stations.
        const QList<std::pair<int, int>> edges = stretchesOf(line, !useGeo);
        if (edges.isEmpty())
            continue;
        // The stations it serves: its own list; none, when it has none (then every station its
        // stretches touch).
        input.lines.append({line, edges, servedStations(dm, line), nameIn(dm.cdsLines, QStringLiteral("Line"), line)});
        for (int s : stationsOf(edges))
            needed.insert(s);
    }
    // Stations are sorted by ID, so input.stations and the error below come out in a fixed order.
    QList<int> stations(needed.begin(), needed.end());
    std::sort(stations.begin(), stations.end());
    // Asked for geography where none of the stations has a position: nothing to start from.
    if (useGeo && !stations.isEmpty() &&
        std::none_of(stations.begin(), stations.end(), [&](int s) { return geo.contains(s); }))
        return Result::failure(QCoreApplication::translate("MapLayout", "The station %1 has no geographic position.")
                                   .arg(stationName(dm, stations.first())));
    // The mean of the station's map positions over the lines drawing it; NaN when it is not on the
    // map.
    const auto onMap = [&](int s) {
        const int n = mapCount.value(s);
        return n > 0 ? QPointF(double(mapSum.value(s).first) / n, double(mapSum.value(s).second) / n)
                     : QPointF(qQNaN(), qQNaN());
    };
    // A station without a geographic position takes its place on the map, fitted onto the
    // geography of the others; one on neither takes a place between its neighbours (the
    // layout's).
    const MapOntoGeography fit = useGeo ? MapOntoGeography(stations, geo, onMap) : MapOntoGeography();
    for (int s : stations) {
        layout::Station st;
        st.id = s;
        st.name = stationName(dm, s);
        QPointF p = onMap(s);
        // A geographic position wins. Otherwise the fitted one is used, which is NaN when the
        // station has no map position or there is no fit.
        if (useGeo)
            p = geo.contains(s) ? QPointF(geo.value(s).first, geo.value(s).second) : fit(p);
        st.x = p.x();
        st.y = p.y();
        input.stations.append(st);
    }
    input.positions = useGeo ? layout::Positions::Geographic : layout::Positions::Planar;
    return Result::success();
}

ArrangedMap arrangeLineMap(Tdm1 &dm, int lineMapId, const ArrangeOptions &options)
{
    ArrangedMap out;
    // An unknown ID, or a map with an empty name, gives this failure.
    const QString source = mapNameOf(dm, lineMapId);
    if (source.isEmpty()) {
        out.result =
            Result::failure(QCoreApplication::translate("MapLayout", "There is no line map %1.").arg(lineMapId));
        return out;
    }
    layout::Input input;
    out.result = layoutInputOfMap(dm, lineMapId, options.from, input, &out.geographic);
    if (!out.result)
        return out;
    TLineMapPrefs prefs;
    // A failed read leaves the settings as they are; its messages are still passed on below.
    const Result read = lineMapSettings(dm, source, prefs);
    // laidOut replaces all of `out`, so the flag set by layoutInputOfMap is saved and restored
    // around it.
    const bool geographic = out.geographic;
    // The source map's line records carry its colours and widths over to the arranged map.
    out = laidOut(dm, input, prefs, arrangedMapName(dm, source), lineRowsOf(dm, lineMapId), options);
    out.geographic = geographic;
    if (out.result.failedWith(Failure::NoDrawing))
        out.result.messages.prepend(
            QCoreApplication::translate("MapLayout", "The map could not be arranged; nothing was written."));
    // The settings' messages come before those of the layout and the writing.
    out.result.messages = read.messages + out.result.messages;
    return out;
}

ArrangedMap drawNetworkMap(Tdm1 &dm, const QString &name, const ArrangeOptions &options)
{
    ArrangedMap out;
    layout::Input input;
    // An ID of −1 selects every line; geography is required.
    out.result = layoutInputOfMap(dm, -1, ArrangeFrom::Geographic, input, &out.geographic);
    if (!out.result)
        return out;
    TLineMapPrefs prefs;
    const Result read = newLineMapSettings(dm, prefs);
    // Fresh settings, no line records (each line gets the defaults in writeMap), and a plain "
    // (2)", " (3)" … suffix only when the name is taken.
    out = laidOut(dm, input, prefs, uniqueMapName(dm, name, QString(), QStringLiteral(" (%1)")), {}, options);
    out.geographic = true;
    out.result.messages = read.messages + out.result.messages;
    return out;
}

} // namespace corvetta
