/*
 * Reads a project's map into the plain values that routeLine works on, and writes its result back
 * through a SectionEditor. drawnMapOf gathers pieces, stops, name boxes, served stations and
 * names, and takes the open line from the editor's working copy rather than from its stored rows.
 * lineToRoute supplies the line's stations and stretches, and positionsOf projects the stored
 * geographic positions. drawOpenLine runs routeLine and hands its pieces and stops to the editor.
 * drawAutomatically, routeLineIntoMap and addLinesAutomatically wrap it: each opens a line, draws
 * it, and then either saves through saveDrawnLine or cancels.
 */
#include "linemap/route/routeproject.h"

#include "linemap/editor/mapdocument.h"
#include "linemap/editor/sectioneditor.h"
#include "linemap/layout/linegraph.h"
#include "linemap/names/arrangenames.h"
#include "linemap/output/mapexport.h"
#include "linemap/render/mapscene.h"
#include "linemap/render/renderer.h"
#include "storage/linemaprows.h"
#include "storage/networkrows.h"
#include "storage/tdm1.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>

namespace corvetta::route {

namespace {

// The stations of a line in the order of its station list (line_stations.ptf).
QList<int> stationsInOrder(const Tdm1 &dm, int lineId)
{
    // The stable sort keeps rows that share a LineStationNumber in the order they were read.
    QList<LineStationRow> rows = readRows<LineStationRow>(dm.cdsLineStations, {{&LineStationRow::LineID, lineId}});
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto &a, const auto &b) { return a.LineStationNumber < b.LineStationNumber; });
    QList<int> out;
    for (const LineStationRow &r : rows)
        out.append(r.StationID);
    return out;
}

// Keeps each station once, at its first place in the list: a loop A, B, C, A gives A, B, C.
QList<int> servedStations(const Tdm1 &dm, int lineId)
{
    QList<int> out;
    for (const int s : stationsInOrder(dm, lineId))
        if (!out.contains(s))
            out.append(s);
    return out;
}

// The line's stops as the open page has them: its stored rows that lie on the working copy,
// and the stations placed with it.
QList<DrawnStop> openLineStops(const MapDocument &doc)
{
    const LineEditState &s = doc.lineState();
    QList<DrawnStop> out;
    for (const LineMapStationRow &r :
         readRows<LineMapStationRow>(doc.rows().stations, {{&LineMapStationRow::LineID, s.AktLineID}})) {
        // A stored stop counts only where PointOnSection puts it on a section of the working copy,
        // so stops of sections the editor has removed drop out.
        const bool onLine = std::any_of(s.AktLineSections.cbegin(), s.AktLineSections.cend(), [&](const auto &t) {
            return PointOnSection(t.points(), r.XPos, r.YPos, true);
        });
        // A stored row for a station that is also among PlacedStops is skipped; the placed stop,
        // appended below, stands in for it.
        const bool replaced = std::any_of(s.PlacedStops.cbegin(), s.PlacedStops.cend(),
                                          [&](const PlacedStop &p) { return p.stationId == r.StationID; });
        if (onLine && !replaced)
            out.append({s.AktLineID, r.StationID, QPoint(r.XPos, r.YPos)});
    }
    for (const PlacedStop &p : s.PlacedStops)
        out.append({s.AktLineID, p.stationId, QPoint(p.x, p.y)});
    return out;
}

// The names and labels drawn on the map, but those of line `lineId`.
QList<QRect> nameBoxes(const MapDocument &doc, int lineId)
{
    MapScene scene = MapScene::build(doc.dm(), doc.lineMapId(), doc.prefs(), doc.rows());
    const LineEditState &s = doc.lineState();
    // The scene is built from stored rows, so the open line's sections are swapped for the working
    // copy to put its names where the editor shows them.
    if (s.AktLineID > 0)
        scene.setLineSections(s.AktLineID, sceneSectionsOf(s.AktLineSections));
    const RenderSettings settings;
    QList<QRect> out;
    for (const QList<SceneText> &texts : {sceneStationTexts(scene, settings), lineLabelTexts(scene, settings)})
        for (const SceneText &t : texts)
            if (t.lineId != lineId || t.kind == SceneText::TransferName)
                out.append(t.place.bounds);
    return out;
}

// The pen width most lines of the map are drawn with, when it is not the map's own; 0 else.
int usualPenWidth(const MapDocument &doc, int lineId)
{
    // Rows that use the default width are counted under the map's LineDrawWidth.
    QHash<int, int> count;
    for (const LineMapLineRow &r :
         readRows<LineMapLineRow>(doc.dm().cdsLineMapLines, {{&LineMapLineRow::LineMapID, doc.lineMapId()}}))
        if (r.LineID != lineId)
            ++count[r.DefaultWidth ? doc.prefs().LineDrawWidth : r.DrawWidth];
    int best = 0, most = 0;
    // Ties go to the smaller width: counts {3: 2, 5: 2} give 3. With no other lines, best stays 0.
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > most || (it.value() == most && it.key() < best)) {
            best = it.key();
            most = it.value();
        }
    return best == doc.prefs().LineDrawWidth ? 0 : best;
}

} // namespace

DrawnMap drawnMapOf(const MapDocument &doc)
{
    const Tdm1 &dm = doc.dm();
    const LineEditState &open = doc.lineState();
    const int openLine = open.AktLineID;
    DrawnMap map;
    map.width = doc.prefs().Width;
    map.height = doc.prefs().Height;
    map.raster = doc.raster();
    // Every line with a stored section is recorded here, the open line included, so that
    // lineStations also covers the open line.
    QSet<int> lines;
    for (const LineMapLineSectionRow &r : readRows<LineMapLineSectionRow>(
             dm.cdsLineMapLineSections, {{&LineMapLineSectionRow::LineMapID, doc.lineMapId()}})) {
        lines.insert(r.LineID);
        // The open line's stored sections are skipped; its working-copy sections are added below
        // instead.
        if (r.LineID != openLine)
            map.pieces.append({r.LineID, QPoint(r.StartX, r.StartY), QPoint(r.EndX, r.EndY)});
    }
    if (openLine > 0) {
        for (const TLineSection &t : open.AktLineSections)
            map.pieces.append({openLine, QPoint(t.StartX, t.StartY), QPoint(t.EndX, t.EndY)});
        map.stops = openLineStops(doc);
    }
    // Stored stops of every other line; the open line's stops come from openLineStops above.
    for (const LineMapStationRow &r : readRows<LineMapStationRow>(doc.rows().stations))
        if (r.LineID != openLine)
            map.stops.append({r.LineID, r.StationID, QPoint(r.XPos, r.YPos)});
    map.names = nameBoxes(doc, openLine);
    for (const int line : lines)
        map.lineStations.insert(line, servedStations(dm, line));
    for (const StationNameRow &s : readRows<StationNameRow>(dm.cdsStations))
        map.stationNames.insert(s.ID, s.Station);
    for (const LineNameRow &l : readRows<LineNameRow>(dm.cdsLines))
        map.lineNames.insert(l.ID, l.Line);
    return map;
}

LineToRoute lineToRoute(const Tdm1 &dm, int lineId)
{
    LineToRoute line;
    line.lineId = lineId;
    line.stations = servedStations(dm, lineId);
    // Stretches come from the line's edges when it has any. Otherwise consecutive pairs of its
    // station list are used, with repeats skipped: A, B, B, C gives (A, B) and (B, C).
    for (const LineEdgeRow &e : lineEdges(dm))
        if (e.LineID == lineId)
            line.stretches.append({e.FromStationID, e.ToStationID});
    if (line.stretches.isEmpty()) {
        const QList<int> order = stationsInOrder(dm, lineId);
        for (int i = 0; i + 1 < order.size(); ++i)
            if (order[i] != order[i + 1])
                line.stretches.append({order[i], order[i + 1]});
    }
    return line;
}

Positions positionsOf(const Tdm1 &dm)
{
    layout::Input input;
    input.positions = layout::Positions::Geographic;
    for (const StationPositionRow &p : stationPositions(dm))
        input.stations.append({p.StationID, p.Longitude, p.Latitude, QString()});
    // planar holds one point per entry of input.stations, in the same order. Stations with a
    // non-finite projection are left out of the result.
    const std::vector<QPointF> planar = layout::projectPositions(input);
    Positions out;
    for (int i = 0; i < input.stations.size(); ++i)
        if (std::isfinite(planar[size_t(i)].x()) && std::isfinite(planar[size_t(i)].y()))
            out.insert(input.stations[i].id, planar[size_t(i)]);
    return out;
}

// Nothing when no line is open or it has no sections; Part when any served station has no stop on
// the working copy; Whole otherwise.
Drawn drawnPart(const MapDocument &doc)
{
    const LineEditState &s = doc.lineState();
    if (s.AktLineID <= 0 || s.AktLineSections.isEmpty())
        return Drawn::Nothing;
    const QList<DrawnStop> stops = openLineStops(doc);
    for (const int station : servedStations(doc.dm(), s.AktLineID))
        if (std::none_of(stops.cbegin(), stops.cend(), [&](const DrawnStop &d) { return d.stationId == station; }))
            return Drawn::Part;
    return Drawn::Whole;
}

RoutedLine drawOpenLine(SectionEditor &editor, const RouteOptions &options)
{
    const MapDocument &doc = editor.document();
    const int lineId = doc.lineState().AktLineID;
    // The map includes the unsaved working copy, since drawnMapOf reads the open line from the
    // editor state.
    RoutedLine routed = routeLine(drawnMapOf(doc), lineToRoute(doc.dm(), lineId), positionsOf(doc.dm()), options);
    // A refusal returns before the editor is touched.
    if (!routed.result)
        return routed;
    QList<PlacedStop> stops;
    for (const DrawnStop &s : routed.stops)
        stops.append({s.stationId, s.at.x(), s.at.y(), s.direction});
    // A line new to the map takes the pen the others have.
    const bool newLine = !findRow<LineMapLineRow>(
        doc.dm().cdsLineMapLines, {{&LineMapLineRow::LineMapID, doc.lineMapId()}, {&LineMapLineRow::LineID, lineId}});
    editor.placeDrawing(routed.pieces, stops, options.redraw, newLine ? usualPenWidth(doc, lineId) : 0);
    return routed;
}

ListMessage violationList(const QString &lineName, const RoutedLine &routed)
{
    ListMessage list;
    // No violations give an empty list, with no caption.
    if (routed.violations.isEmpty())
        return list;
    list.caption = QCoreApplication::translate("RouteLine", "Draw automatically");
    list.summary = QCoreApplication::translate("RouteLine", "Line %1 was drawn along its cheapest way; it breaks "
                                                            "these rules of the map (%2):")
                       .arg(lineName)
                       .arg(routed.violations.size());
    for (const Violation &v : routed.violations)
        list.entries.append({v.text, ListEntry::Station, v.stationId});
    return list;
}

ResultOf<DrawnAutomatically> drawAutomatically(SectionEditor &editor, const RouteOptions &options)
{
    ResultOf<DrawnAutomatically> told;
    DrawnAutomatically &out = told.value;
    MapDocument &doc = editor.document();
    const LineEditState &s = doc.lineState();
    // Outside line mode, or in draw mode, the default result is returned with drawn false.
    if (!s.LineMode || s.DrawMode)
        return told;
    const QString name = doc.lineName(s.AktLineID);
    RouteOptions opts = options;
    Prompts *prompts = doc.prompts();
    const QString caption = QCoreApplication::translate("RouteLine", "Draw automatically");
    switch (drawnPart(doc)) {
    case Drawn::Nothing:
        break;
    case Drawn::Part: {
        const QStringList buttons{QCoreApplication::translate("RouteLine", "Whole line"),
                                  QCoreApplication::translate("RouteLine", "From its last drawn station"),
                                  QCoreApplication::translate("RouteLine", "Cancel")};
        // Without prompts the answer is 1, which goes on from the last drawn station. Cancel (2),
        // or any other answer, returns with nothing drawn.
        const int answer = prompts ? prompts->choose(QCoreApplication::translate(
                                                         "RouteLine", "Line %1 is drawn in part. Draw the whole line "
                                                                      "anew, or go on from where its drawing ends?")
                                                         .arg(name),
                                                     buttons, caption)
                                   : 1;
        if (answer != 0 && answer != 1)
            return told;
        opts.redraw = answer == 0;
        break;
    }
    case Drawn::Whole:
        // Without prompts, a line that is drawn whole is never redrawn.
        if (!prompts ||
            !prompts->confirm(QCoreApplication::translate("RouteLine", "Line %1 is drawn on this map already. Draw it "
                                                                       "anew?")
                                  .arg(name),
                              caption))
            return told;
        opts.redraw = true;
        break;
    }
    const RoutedLine routed = drawOpenLine(editor, opts);
    // The routing result becomes the told result. drawn is set only when the routing succeeded and
    // placed at least one piece or stop.
    static_cast<Result &>(told) = routed.result;
    out.drawn = routed.result.ok && (!routed.pieces.isEmpty() || !routed.stops.isEmpty());
    if (routed.result.ok && !out.drawn)
        told.tell(
            QCoreApplication::translate("RouteLine", "Line %1 has no stretch left to draw on this map.").arg(name));
    out.broken = violationList(name, routed);
    return told;
}

ResultOf<SavedLine> saveDrawnLine(SectionEditor &editor, QList<NameCollision> *collisions)
{
    MapDocument &doc = editor.document();
    const int lineId = doc.lineState().AktLineID;
    // The stations placed with the line are collected before editor.save() runs.
    QSet<int> placed;
    for (const PlacedStop &p : doc.lineState().PlacedStops)
        placed.insert(p.stationId);
    ResultOf<SavedLine> saved = editor.save();
    // Names are arranged only after a successful save that placed at least one station.
    if (!saved || placed.isEmpty())
        return saved;
    // The names of the stations placed with the line, where they collide with something.
    const ResultOf<ArrangedNames> arranged = arrangeNames(doc.dm(), doc.prefs(), doc.rows(), [&](const SceneText &t) {
        return t.lineId == lineId &&
               (t.kind == SceneText::LineLabel || (t.kind == SceneText::StationName && placed.contains(t.stationId)));
    });
    // A failed arrangement is merged into the result; the save itself stands.
    if (!arranged.ok)
        saved.take(arranged);
    if (arranged.value.arrangement.changesRows())
        doc.notifyChanged();
    // Those of the line's names that still collide, and those the line runs through.
    if (collisions)
        collisions->clear();
    const QString name = doc.lineName(lineId);
    for (const NameCollision &c : arranged.value.arrangement.after) {
        // A remaining collision is reported when it is one of this line's own non-transfer names,
        // or when it lies on a line obstacle whose name matches this line's name.
        const bool own = c.kind != SceneText::TransferName && c.lineId == lineId;
        const bool crossed = std::any_of(c.with.cbegin(), c.with.cend(), [&](const NameObstacle &o) {
            return o.kind == NameObstacle::Line && o.name == name;
        });
        if (!own && !crossed)
            continue;
        if (collisions)
            collisions->append(c);
        saved.warn(describeNameCollision(c));
    }
    return saved;
}

ResultOf<RoutedIntoMap> routeLineIntoMap(Tdm1 &dm, int lineMapId, int lineId, const RouteOptions &options,
                                         bool writeImage)
{
    ResultOf<RoutedIntoMap> told;
    RoutedIntoMap &out = told.value;
    MapDocument doc(dm, lineMapId);
    // A document that fails to load returns its messages at once.
    if (!told.take(doc.load()))
        return told;
    SectionEditor editor(doc);
    if (!editor.openLine(lineId)) {
        told.fail(QCoreApplication::translate("RouteLine", "There is no line %1.").arg(lineId));
        return told;
    }
    RouteOptions opts = options;
    const Drawn drawn = drawnPart(doc);
    // A line drawn whole is left alone unless redraw is set: the editor is cancelled and drawn
    // stays false.
    if (drawn == Drawn::Whole && !opts.redraw) {
        editor.cancel();
        told.tell(QCoreApplication::translate("RouteLine", "The map shows %1 already; nothing was drawn.")
                      .arg(doc.lineName(lineId)));
        return told;
    }
    out.routed = drawOpenLine(editor, opts);
    if (!out.routed.result) {
        editor.cancel();
        told.take(out.routed.result);
        return told;
    }
    // Nothing new to draw: the editor is cancelled and the result stays successful, with drawn
    // false.
    if (out.routed.pieces.isEmpty() && out.routed.stops.isEmpty()) {
        editor.cancel();
        return told;
    }
    const ResultOf<SavedLine> saved = saveDrawnLine(editor, &out.collisions);
    told.take(saved);
    if (!saved) {
        editor.cancel();
        return told;
    }
    out.drawn = true;
    // The map image is written only on request, and its messages are appended.
    if (writeImage)
        told.messages += writeStoredMapImage(dm, doc.prefs(), doc.rows()).messages;
    return told;
}

QList<int> linesMissingFrom(const Tdm1 &dm, int lineMapId)
{
    QSet<int> onMap, stationsOnMap;
    for (const LineMapLineRow &r :
         readRows<LineMapLineRow>(dm.cdsLineMapLines, {{&LineMapLineRow::LineMapID, lineMapId}}))
        onMap.insert(r.LineID);
    for (const int line : onMap)
        for (const int s : servedStations(dm, line))
            stationsOnMap.insert(s);
    QList<std::pair<int, int>> missing; // −shared stations, line
    for (const LineNameRow &l : readRows<LineNameRow>(dm.cdsLines)) {
        if (onMap.contains(l.ID))
            continue;
        const QList<int> served = servedStations(dm, l.ID);
        // Lines with fewer than two served stations are never offered.
        if (served.size() < 2)
            continue;
        int shared = 0;
        for (const int s : served)
            shared += stationsOnMap.contains(s) ? 1 : 0;
        missing.append({-shared, l.ID});
    }
    std::sort(missing.begin(), missing.end());
    QList<int> out;
    for (const auto &m : missing)
        out.append(m.second);
    return out;
}

ResultOf<LinesAdded> addLinesAutomatically(Tdm1 &dm, int lineMapId, const QList<int> &lines,
                                           const RouteOptions &options,
                                           const std::function<bool(int done, int lineId)> &progress)
{
    ResultOf<LinesAdded> told;
    LinesAdded &out = told.value;
    QList<ListEntry> entries;
    const auto lineName = [&](int id) {
        const QString n = dm.LineNameByID(id);
        return QCoreApplication::translate("RouteLine", "Line %1").arg(n.isEmpty() ? QString::number(id) : n);
    };
    for (int i = 0; i < lines.size(); ++i) {
        // progress is called before each line with the number of lines handled so far; returning
        // false stops the loop.
        if (progress && !progress(i, lines[i]))
            break;
        const ResultOf<RoutedIntoMap> routedInto = routeLineIntoMap(dm, lineMapId, lines[i], options, false);
        const RoutedIntoMap &done = routedInto.value;
        // A failure that carries a failed routing result is listed with its first message, and the
        // next line goes on. Any other failure stops the loop and becomes the whole result.
        if (!routedInto.ok && !done.routed.result.ok) {
            // Refused: nothing of it to start from. The others go on.
            entries.append({QCoreApplication::translate("RouteLine", "%1: %2")
                                .arg(lineName(lines[i]), routedInto.messages.value(0))});
            continue;
        }
        if (!routedInto.ok) {
            static_cast<Result &>(told) = routedInto;
            break;
        }
        // Lines that were not drawn, such as lines already drawn whole or with nothing left, are
        // neither counted nor listed.
        if (!done.drawn)
            continue;
        ++out.added;
        if (done.routed.violations.isEmpty() && done.collisions.isEmpty())
            entries.append(
                {QCoreApplication::translate("RouteLine", "%1: keeps the map's rules.").arg(lineName(lines[i]))});
        for (const Violation &v : done.routed.violations)
            entries.append({v.text, ListEntry::Station, v.stationId});
        for (const NameCollision &c : done.collisions)
            entries.append(
                {QCoreApplication::translate("RouteLine", "%1: %2").arg(lineName(lines[i]), describeNameCollision(c)),
                 ListEntry::Station, c.stationId});
    }
    // The image is written once after the loop, from freshly prepared prefs and rows, and only
    // when at least one line was added.
    if (out.added > 0) {
        TLineMapPrefs prefs;
        MapRows rows(dm);
        if (prepareMapForOutput(dm, lineMapId, prefs, rows))
            told.messages += writeStoredMapImage(dm, prefs, rows).messages;
    }
    out.list.caption = QCoreApplication::translate("RouteLine", "Add lines automatically");
    // The total is lines.size(), so lines skipped after an early stop still count in it.
    out.list.summary = QCoreApplication::translate("RouteLine", "%1 of %2 lines were drawn into the map:")
                           .arg(QString::number(out.added), QString::number(lines.size()));
    out.list.entries = entries;
    return told;
}

} // namespace corvetta::route
