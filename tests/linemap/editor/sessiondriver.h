/*
 * Drives randomized user sessions against a line map project and records the first expectation
 * that breaks. A Step is a kind plus three raw numbers: encode and decode turn a list of steps
 * into text and back, and Session::next draws the next step with weighted picks that depend on
 * whether a document is open and which page shows. Session::run clears the scripted prompts and
 * hands the step to dispatch, which routes it to a network edit, an editor opener or a page
 * handler. Each handler updates the model in m_net and the cached map tables in m_mapTables as its
 * edit implies, then calls checkDisk, which reloads the project, compares it with program and
 * model, and makes what it read the new baseline.
 */
#pragma once

// A long session of a user with one project: a seeded generator picks what a user does next,
// in any order — drawing (random walks, also into the map's edges and back), moving, adjusting
// and deleting sections, undo and redo; placing stations by click, "Auto" and "Distribute
// stations"; changing station, transfer station and line text rows; adding, renaming and
// deleting stations, lines and maps between editor sessions; saving, cancelling, closing and
// reopening the editor, restarting the program — and checks after every step what must hold:
//
// - a drawing step changes the drawn line by exactly the stretch the cursor passed over (added
//   when it draws, taken away when it backs up), and nothing else;
// - undo followed by redo gives back the same working copy;
// - every save and every cancel reports nothing, and then the project read back from disk
//   opens without a word, passes the integrity check, holds in every table what the program
//   holds, and shows in a freshly opened editor what the editor showed before it closed;
// - beside the program the session keeps a model of the network (stations, lines, each line's
//   stations, maps) that each network edit changes as the edit means to, written from its
//   meaning and not by calling the program, and the line map tables of every map as last read
//   from disk, from which each edit's cascade takes what it must: after every save the project
//   on disk holds exactly that, and a step in the editor changes no other map than its own.
//
// Each step is a kind and three numbers, read against the state the session is in when the
// step runs (an index into the lists, a point on the map), so that any subsequence of a
// session still runs: the runner shrinks a failing session to the shortest one that fails.

#include "linemap/editor/linetexteditor.h"
#include "linemap/editor/mapdocument.h"
#include "linemap/editor/sectioneditor.h"
#include "linemap/editor/stationeditor.h"
#include "linemap/editor/transferstationeditor.h"
#include "linemap/geometry/integrity.h"
#include "linemap/prefs/linemapedits.h"
#include "linemap/render/mapscene.h"
#include "storage/maprows.h"
#include "storage/networkedits.h"
#include "storage/networkrows.h"
#include "storage/tdm1.h"

#include "testsupport.h"

#include <QDir>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <numeric>
#include <optional>
#include <random>

namespace corvetta::test::session {

// What a user does; the numbers a, b, c of a step choose among what the state offers.
enum class Kind : quint8 {
    // The main window and its editors (no map open).
    AddStations,
    RenameStation,
    DeleteStation,
    AddLine,
    EditLine,
    DeleteLine,
    AssignStations,
    AddMap,
    EditMap,
    DeleteMap,
    // Weighted 14 of 43 in next when no document is open, the heaviest of the main window's kinds.
    OpenEditor,
    // Handled directly in dispatch: it reloads m_dm from disk and then runs checkDisk.
    Restart,
    // The line map editor without a page open.
    OpenSections,
    OpenStations,
    OpenTransfers,
    OpenLineText,
    // Drops the document and the four page editors; the project on disk is not touched.
    CloseEditor,
    // Every page.
    Undo,
    Redo,
    UndoRedo,
    Save,
    Cancel,
    // The section page.
    Click,
    StartStop,
    Direction,
    StepSize,
    WorkMode,
    ListClick,
    Select,
    Delete,
    DeleteAll,
    LineStyle,
    // The station page.
    PickStation,
    StationOnOff,
    HideAll,
    PickSection,
    MapClick,
    Auto,
    Distribute,
    TextTab,
    TextDefaults,
    TextPosition,
    TextOffset,
    // The transfer station page.
    TransferPick,
    TransferDefaults,
    TransferPosition,
    TransferAlign,
    TransferDirection,
    TransferOffset,
    // The line text page.
    LabelVisibleDefaults,
    LabelVisible,
    LabelColorDefaults,
    LabelColorFromLine,
    LabelColor,
    LabelEnd,
    LabelNoOffset,
    LabelOffset,
    // Not a step: next does not produce it and decode rejects it as a kind. Steps are encoded by
    // their numeric kind, so inserting or reordering kinds changes what an encoded session replays
    // as.
    KindCount
};

// A value-initialised Step is a Save with all numbers 0. Defaulted equality compares the kind and
// all three numbers.
struct Step {
    Kind kind = Kind::Save;
    // Raw generator output; each handler reduces them with modulo against the lists and sizes of
    // the current state.
    quint32 a = 0, b = 0, c = 0;
    bool operator==(const Step &) const = default;
};

// "kind:a,b,c", and back; the form a failing session is printed in and replayed from.
inline QString encode(const Step &s)
{
    // Example: a Direction step (enumerator 24) with a=2, b=0, c=5 encodes as "24:2,0,5".
    return QStringLiteral("%1:%2,%3,%4").arg(int(s.kind)).arg(s.a).arg(s.b).arg(s.c);
}
// Steps are joined by single spaces; decode skips empty parts, so extra blanks in a replayed text
// do no harm.
inline QString encode(const QList<Step> &steps)
{
    QStringList out;
    for (const Step &s : steps)
        out << encode(s);
    return out.join(QLatin1Char(' '));
}
// One malformed token makes the whole text nullopt rather than being skipped; an empty or
// all-blank text gives an empty list, not nullopt.
inline std::optional<QList<Step>> decode(const QString &text)
{
    QList<Step> steps;
    for (const QString &token : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList kindAndArgs = token.split(QLatin1Char(':'));
        // A token without a colon gives value(1) an empty string, which splits into one part, so
        // the size test below rejects it, as it does a token with a second colon or other than
        // three numbers.
        const QStringList args = kindAndArgs.value(1).split(QLatin1Char(','));
        if (kindAndArgs.size() != 2 || args.size() != 3)
            return std::nullopt;
        // One flag per parsed number: the kind, then a, b and c.
        bool ok[4] = {};
        const int kind = kindAndArgs[0].toInt(&ok[0]);
        // The Step is built before validation; if any check below fails it is dropped together
        // with the whole decode.
        const Step s{Kind(kind), args[0].toUInt(&ok[1]), args[1].toUInt(&ok[2]), args[2].toUInt(&ok[3])};
        // Non-numeric parts, a negative kind and a kind at or past KindCount are rejected; toUInt
        // also fails on a negative a, b or c.
        if (!(ok[0] && ok[1] && ok[2] && ok[3]) || kind < 0 || kind >= int(Kind::KindCount))
            return std::nullopt;
        steps << s;
    }
    return steps;
}

// A failure: which check (sessions are shrunk to ones failing the same check) and what it saw.
struct Failure {
    // The label passed to fail, such as "drawing", "save", "model" or "read back".
    QString check;
    // A readable account of what the failing check saw, built by that check.
    QString detail;
};

// The rows of a table as texts, sorted: two tables hold the same when these are equal.
inline QStringList rowTexts(const Table &t)
{
    QStringList rows;
    rows.reserve(t.rowCount());
    for (int r = 0; r < t.rowCount(); ++r) {
        QStringList cells;
        for (int f = 0; f < t.fieldCount(); ++f) {
            const QVariant &v = t.value(r, f);
            // Null cells print as "null" so they stay apart from empty strings. Doubles use 12
            // significant digits: 48.000100000001 and 48.0001 both print as 48.0001. Every other
            // type uses QVariant's string form.
            cells << (v.isNull()                        ? QStringLiteral("null")
                      : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 12)
                                                        : v.toString());
        }
        // Cells follow field order, so two tables compared this way need the same fields in the
        // same order.
        rows << cells.join(QLatin1Char('|'));
    }
    // Sorting makes the comparison blind to row order and gives set_difference in tableDifference
    // the sorted ranges it needs.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// What differs between two tables, for a failure message; empty when they hold the same.
inline QString tableDifference(const Table &held, const Table &stored)
{
    const QStringList a = rowTexts(held), b = rowTexts(stored);
    if (a == b)
        return QString();
    QStringList onlyHeld, onlyStored;
    // set_difference keeps multiplicity: a row held twice but stored once appears once under "held
    // only".
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(onlyHeld));
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(onlyStored));
    // At most the first four differing rows of each side are listed.
    return QStringLiteral("held only: [%1]; stored only: [%2]")
        .arg(onlyHeld.mid(0, 4).join(QStringLiteral("; ")), onlyStored.mid(0, 4).join(QStringLiteral("; ")));
}

// The drawn line as pieces of one raster unit each, so that what a step added or took away can
// be compared however the sections are cut. A piece is its two end points, lower one first.
using Piece = std::pair<std::pair<int, int>, std::pair<int, int>>;

// Both coordinates advance by the same count per piece, so the pieces trace the segment only when
// it is horizontal, vertical or at 45 degrees. Example: (0,0) to (30,0) with unit 10 gives
// (0,0)-(10,0), (10,0)-(20,0), (20,0)-(30,0); a length not a multiple of unit ends with a shorter
// piece.
inline void addPieces(QList<Piece> &out, QPoint from, QPoint to, int unit)
{
    const int dx = to.x() - from.x(), dy = to.y() - from.y();
    // (dx > 0) - (dx < 0) is the sign of dx as -1, 0 or 1; likewise for dy.
    const int sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
    const int length = std::max(std::abs(dx), std::abs(dy));
    // A zero-length segment adds no piece.
    for (int done = 0; done < length;) {
        const int next = std::min(done + unit, length);
        const std::pair<int, int> a{from.x() + sx * done, from.y() + sy * done};
        const std::pair<int, int> b{from.x() + sx * next, from.y() + sy * next};
        // With the lower point first, a piece drawn in either direction compares equal:
        // (10,0)-(0,0) is stored as (0,0)-(10,0).
        out.append(a < b ? Piece{a, b} : Piece{b, a});
        done = next;
    }
}

// Every piece of the sections (and of the run being drawn), once per section that covers it.
inline QList<Piece> drawnPieces(const LineEditState &s, int unit)
{
    QList<Piece> out;
    for (const TLineSection &t : s.AktLineSections)
        addPieces(out, {t.StartX, t.StartY}, {t.EndX, t.EndY}, unit);
    // The run from AktStart to the cursor counts only while a line is started, drawing is on and
    // the work mode is Draw; outside that state it is not part of what is drawn.
    if (s.LineMode && s.DrawMode && s.WorkMode == WM_DRAW)
        addPieces(out, {s.AktStartXPos, s.AktStartYPos}, {s.AktXPos, s.AktYPos}, unit);
    // Sorted so that lists compare with == and can go into std::merge, std::includes and
    // std::set_difference; repeats stay, one per covering section.
    std::sort(out.begin(), out.end());
    return out;
}

// std::unique drops only adjacent repeats, so this relies on sorted input such as drawnPieces
// gives. lookOf uses it so that overlapping sections count a piece once.
inline QList<Piece> withoutDuplicates(QList<Piece> pieces)
{
    pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());
    return pieces;
}

// Formats a point as "(x,y)" for step texts and failure details.
inline QString pointText(QPoint p)
{
    return QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y());
}

// One session: a project on disk, the program's data module, and (while the line map editor
// is open) its document and the four page editors.
class Session {
public:
    // None both when no document is open and when the editor is open with no page showing.
    enum class Page { None, Sections, Stations, Transfers, LineText };

    // The generator is seeded before createProject draws the project's size and drawings; restart
    // then opens the project into m_dm, and a separate fresh load gives m_mapTables its first
    // baseline for checkDisk.
    explicit Session(quint32 seed)
    {
        m_rng.seed(seed);
        createProject();
        restart();
        ScriptedPrompts prompts;
        Tdm1 fresh;
        fresh.state.programDirectory = programDataDir();
        fresh.LoadProject(pprPath());
        m_mapTables = mapTablesOf(fresh);
    }

    // The first failure of the session, if any.
    const std::optional<Failure> &failure() const { return m_failure; }
    // Counts Save steps that reached a page's save call, including saves that then report a
    // problem.
    int saves() const { return m_saves; }

    // Runs a step; returns what it did in the user's words (empty when the step does nothing in
    // the state the session is in). After a failure no step runs.
    QString run(const Step &s)
    {
        // Later steps do nothing and return empty, so the recorded failure stays the first one.
        if (m_failure)
            return QString();
        // Cleared first so that only boxes shown during this step count.
        m_prompts.clear();
        const QString did = dispatch(s);
        // Skipped when dispatch has already failed; fail would keep the earlier failure anyway.
        if (!m_failure && !m_prompts.messages().isEmpty())
            fail(QStringLiteral("message"), QStringLiteral("a box was shown: ") + m_prompts.messages().join(" / "));
        return did;
    }

    // A step a user might take next in the state the session is in.
    Step next()
    {
        // All three numbers are drawn before the kind, whatever kind follows.
        Step s;
        s.a = m_rng();
        s.b = m_rng();
        s.c = m_rng();
        // No document: only main window steps, with opening the editor 14 times in 43.
        if (!m_doc) {
            static const QList<std::pair<Kind, int>> kinds = {
                {Kind::AddStations, 4}, {Kind::RenameStation, 3}, {Kind::DeleteStation, 2},  {Kind::AddLine, 3},
                {Kind::EditLine, 3},    {Kind::DeleteLine, 1},    {Kind::AssignStations, 4}, {Kind::AddMap, 3},
                {Kind::EditMap, 2},     {Kind::DeleteMap, 2},     {Kind::OpenEditor, 14},    {Kind::Restart, 2}};
            s.kind = pick(kinds);
            return s;
        }
        // With the editor open, the page showing decides which kinds are offered.
        switch (m_page) {
        case Page::None: {
            // Weights sum to 28: the section page is opened 12 times in 28 and the editor closed 5
            // times in 28.
            static const QList<std::pair<Kind, int>> kinds = {{Kind::OpenSections, 12},
                                                              {Kind::OpenStations, 6},
                                                              {Kind::OpenTransfers, 2},
                                                              {Kind::OpenLineText, 3},
                                                              {Kind::CloseEditor, 5}};
            s.kind = pick(kinds);
            return s;
        }
        case Page::Sections:
            return nextOnSections(s);
        case Page::Stations: {
            // Weights sum to 65; Direction is the most frequent at 8, Save is 6.
            static const QList<std::pair<Kind, int>> kinds = {
                {Kind::PickStation, 6}, {Kind::StationOnOff, 3}, {Kind::HideAll, 1},      {Kind::StepSize, 2},
                {Kind::Direction, 8},   {Kind::PickSection, 4},  {Kind::MapClick, 6},     {Kind::Auto, 5},
                {Kind::Distribute, 3},  {Kind::TextTab, 3},      {Kind::TextDefaults, 3}, {Kind::TextPosition, 3},
                {Kind::TextOffset, 3},  {Kind::Undo, 3},         {Kind::Redo, 2},         {Kind::UndoRedo, 2},
                {Kind::Save, 6},        {Kind::Cancel, 2}};
            s.kind = pick(kinds);
            return s;
        }
        case Page::Transfers: {
            // Weights sum to 24.
            static const QList<std::pair<Kind, int>> kinds = {{Kind::TransferPick, 3},
                                                              {Kind::TransferDefaults, 3},
                                                              {Kind::TransferPosition, 3},
                                                              {Kind::TransferAlign, 2},
                                                              {Kind::TransferDirection, 2},
                                                              {Kind::TransferOffset, 3},
                                                              {Kind::Undo, 2},
                                                              {Kind::Redo, 1},
                                                              {Kind::UndoRedo, 1},
                                                              {Kind::Save, 3},
                                                              {Kind::Cancel, 1}};
            s.kind = pick(kinds);
            return s;
        }
        case Page::LineText: {
            // Weights sum to 31; offsets are the most frequent at 4.
            static const QList<std::pair<Kind, int>> kinds = {{Kind::LabelVisibleDefaults, 3},
                                                              {Kind::LabelVisible, 3},
                                                              {Kind::LabelColorDefaults, 3},
                                                              {Kind::LabelColorFromLine, 2},
                                                              {Kind::LabelColor, 2},
                                                              {Kind::LabelEnd, 3},
                                                              {Kind::LabelNoOffset, 3},
                                                              {Kind::LabelOffset, 4},
                                                              {Kind::Undo, 2},
                                                              {Kind::Redo, 1},
                                                              {Kind::UndoRedo, 1},
                                                              {Kind::Save, 3},
                                                              {Kind::Cancel, 1}};
            s.kind = pick(kinds);
            return s;
        }
        }
        // Reached only if m_page holds none of the listed pages; the step then stays a Save with
        // its drawn numbers.
        return s;
    }

private:
    // --- the project ---------------------------------------------------------------------

    QString pprPath() const { return QDir(m_dir.path()).filePath(QStringLiteral("session.ppr")); }

    // Names as users type them: plain ones, and some with what the table files must escape.
    // `v` (a number of the step) chooses; a counter keeps the names of one session apart.
    QString freshName(const QString &kind, quint32 v)
    {
        static const QStringList odd = {QStringLiteral("Süd \"Alt\""), QStringLiteral("A, B"),
                                        QStringLiteral("Ost<1>&"),     QStringLiteral("West 'x'"),
                                        QStringLiteral("Back\\slash"), QStringLiteral("Tab\there")};
        // The counter rises on every call, odd name or not, so fresh names of one session differ
        // by their number. Example: v = 12 has v % 6 == 0 and 12 / 6 % 6 = 2, giving "Ost<1>&"
        // followed by the counter.
        const int n = ++m_nameCounter;
        if (v % 6 == 0)
            return odd[int(v / 6 % quint32(odd.size()))] + QLatin1Char(' ') + QString::number(n);
        return kind + QLatin1Char(' ') + QString::number(n);
    }

    // A map's settings: a size on the raster or (now and then) off it, so that the last
    // raster line is not the map's edge.
    void randomMapSize(TLineMapPrefs &p, quint32 a, quint32 b)
    {
        // 10 appears twice, so a raster of 10 comes up half the time.
        static const int rasters[] = {10, 20, 10, 25};
        p.LineRasterWidth = rasters[a % 4];
        // Width is 16 to 45 raster cells, height 12 to 36. Example: a = 9 gives raster 20 (9 % 4 =
        // 1) and 20 × (16 + 9 / 4 % 30) = 20 × 18 = 360 pixels wide.
        p.Width = p.LineRasterWidth * int(16 + a / 4 % 30);
        p.Height = p.LineRasterWidth * int(12 + b % 25);
        // In one case out of five (by b / 32 % 5) the width gets 0 to raster − 1 extra pixels,
        // which leaves it off the raster unless the extra is 0.
        if (b / 32 % 5 == 0)
            p.Width += int(b / 256 % unsigned(p.LineRasterWidth));
        // Drawing width from 2 to 9.
        p.LineDrawWidth = int(2 + b / 8 % 8);
    }

    // Builds the starting project in a Tdm1 of its own, apart from m_dm, and writes it to disk;
    // each network row it appends is also put into m_net, so model and disk start equal.
    void createProject()
    {
        ScriptedPrompts prompts;
        Tdm1 dm;
        dm.state.programDirectory = programDataDir();
        dm.createProject(pprPath());
        // 8 to 15 stations, and below 3 to 5 lines.
        const int stations = 8 + int(m_rng() % 8);
        for (int id = 1; id <= stations; ++id) {
            appendStation(dm, {id, QStringLiteral("Station %1").arg(id)});
            m_net.stations.insert(id, QStringLiteral("Station %1").arg(id));
        }
        dm.SaveStations();
        const int lines = 3 + int(m_rng() % 3);
        for (int id = 1; id <= lines; ++id) {
            appendLine(dm, {id, QStringLiteral("Line %1").arg(id)});
            m_net.lines.insert(id, QStringLiteral("Line %1").arg(id));
            // About half the lines get a graphic row with a random colour of three 0–255
            // components.
            if (m_rng() % 2)
                appendLineGraphic(dm, {id, int(m_rng() % 256), int(m_rng() % 256), int(m_rng() % 256)});
            // Each line serves 3 to 8 stations drawn at random, so one station can appear twice;
            // m_net.served keeps such repeats in the order of the LineStationNumber rows.
            const int served = 3 + int(m_rng() % 6);
            for (int k = 1; k <= served; ++k) {
                const int station = 1 + int(m_rng() % unsigned(stations));
                appendLineStation(dm, {id, k, station});
                m_net.served[id].append(station);
            }
        }
        dm.SaveLines();
        dm.saveLineGraphic();
        dm.saveLineStations();
        TLineMapPrefs p;
        // The settings start from the program's defaults for a new map, get a random size and the
        // name Town, and the model records the map with ID 1.
        newLineMapSettings(dm, p);
        randomMapSize(p, m_rng(), m_rng());
        p.Name = QStringLiteral("Town");
        saveLineMapSettings(dm, QString(), p);
        m_net.maps.insert(1, p.Name);

        // Most lines drawn through the middle of the map, their stations distributed, so that
        // lines meet at transfer stations. Each in a run of the program of its own, as a
        // project is built over many days.
        for (int id = 1; id <= lines; ++id) {
            // About three lines in ten are left undrawn.
            if (m_rng() % 10 < 3)
                continue;
            // Each edit runs in a freshly loaded Tdm1 and MapDocument that go away when the lambda
            // returns, so a line's drawing and its station distribution are saved to disk before
            // the next load.
            const auto editor = [&](const std::function<void(MapDocument &)> &edit) {
                ScriptedPrompts answers;
                Tdm1 program;
                program.state.programDirectory = programDataDir();
                program.LoadProject(pprPath());
                MapDocument doc(program, 1);
                doc.load();
                edit(doc);
            };
            editor([&](MapDocument &doc) {
                SectionEditor e(doc);
                e.openLine(id);
                // The first click lands in the middle half of the map: for width 400, x runs from
                // 100 to 300.
                e.clickCanvas(p.Width / 4 + int(m_rng() % unsigned(p.Width / 2 + 1)),
                              p.Height / 4 + int(m_rng() % unsigned(p.Height / 2 + 1)));
                e.setStepSize(2 + int(m_rng() % 3));
                e.startStop();
                // A walk of 2 to 5 runs of 1 to 3 steps each, starting in one of the eight
                // directions at random.
                for (int run = 2 + int(m_rng() % 4), dir = int(m_rng() % 8); run > 0; --run) {
                    for (int k = 1 + int(m_rng() % 3); k > 0; --k)
                        e.step(dir * 45);
                    // Adding 1 or 7 modulo 8: direction 0 becomes 1 or 7.
                    dir = (dir + 1 + int(m_rng() % 2) * 6) % 8; // a turn of 45 degrees either way
                }
                e.startStop();
                e.save();
            });
            editor([&](MapDocument &doc) {
                StationEditor e(doc);
                // Distribution runs only if the station page opens for the line; the save's result
                // is not checked here.
                if (e.open(id).ok) {
                    e.distribute();
                    e.save();
                }
            });
        }
    }

    // The program starts and opens the project.
    void restart()
    {
        // The document and page editors were built on the old Tdm1, so they are dropped before
        // m_dm is replaced.
        closeEditor();
        m_dm = std::make_unique<Tdm1>();
        m_dm->state.programDirectory = programDataDir();
        const Result opened = m_dm->LoadProject(pprPath());
        // A load that succeeds but reports any message fails the session too.
        if (!opened.ok || !opened.messages.isEmpty())
            fail(QStringLiteral("open"), QStringLiteral("opening the project said: ") + opened.message());
    }

    // The page editors are reset before the document they were built on.
    void closeEditor()
    {
        m_sections.reset();
        m_stations.reset();
        m_transfers.reset();
        m_lineText.reset();
        m_doc.reset();
        m_page = Page::None;
    }

    // Only the first failure is kept; later calls are ignored.
    void fail(const QString &check, const QString &detail)
    {
        if (!m_failure)
            m_failure = Failure{check, detail};
    }

    // Draws r in [0, total) and subtracts weights in order. Example: weights 12, 6, 2, 3, 5 (total
    // 28) with r = 19 pass 12 (r = 7) and 6 (r = 1) and pick the third. The final return follows
    // the loop and is reached only if no entry was picked.
    template <typename T> T pick(const QList<std::pair<T, int>> &weighted)
    {
        int total = 0;
        for (const auto &w : weighted)
            total += w.second;
        int r = int(m_rng() % unsigned(total));
        for (const auto &w : weighted) {
            if (r < w.second)
                return w.first;
            r -= w.second;
        }
        return weighted.last().first;
    }

    // Maps a raw number onto 0 … count − 1, or -1 when the list is empty.
    static int index(quint32 v, qsizetype count) { return count > 0 ? int(v % quint32(count)) : -1; }

    // --- what the user does next on the section page -----------------------------------------

    Step nextOnSections(Step s)
    {
        // Holds the line state for both the walk and the edge choice below.
        const LineEditState &st = m_doc->lineState();
        // A run of direction keys: mostly on in one direction, now and then a turn, a step
        // back, or straight for the nearest edge of the map.
        if (m_walkLeft > 0) {
            // While a walk is under way each step is a Direction.
            --m_walkLeft;
            // The walk keeps its direction with r from 38 to 99 (62 %), reverses with r < 12,
            // turns to one of the seven other directions with 12 ≤ r < 30 (adding 1 to 7 cannot
            // give the same one), and heads for the nearest edge with 30 ≤ r < 38.
            const quint32 r = m_rng() % 100;
            if (r < 12)
                m_walkDirection = (m_walkDirection + 4) % 8; // back up
            else if (r < 30)
                m_walkDirection = (m_walkDirection + 1 + m_rng() % 7) % 8;
            else if (r < 38)
                m_walkDirection = towardEdge(st);
            s.kind = Kind::Direction;
            // Stored as 0–7; onSections multiplies it by 45 to get degrees.
            s.a = quint32(m_walkDirection);
            return s;
        }
        // Drawing in Draw mode, one call in three starts a walk of 1 to 8 steps and recurses, so
        // the walk's first step is itself a Direction.
        if (st.DrawMode && st.WorkMode == WM_DRAW && m_rng() % 3 == 0) {
            m_walkLeft = 1 + int(m_rng() % 8);
            m_walkDirection = int(m_rng() % 8);
            return nextOnSections(s);
        }
        // Weights sum to 54; StartStop, Direction and Save are the most frequent at 8 each.
        static const QList<std::pair<Kind, int>> kinds = {
            {Kind::Click, 5},     {Kind::StartStop, 8}, {Kind::Direction, 8}, {Kind::StepSize, 2},
            {Kind::WorkMode, 3},  {Kind::ListClick, 3}, {Kind::Select, 2},    {Kind::Delete, 2},
            {Kind::DeleteAll, 1}, {Kind::LineStyle, 2}, {Kind::Undo, 4},      {Kind::Redo, 2},
            {Kind::UndoRedo, 2},  {Kind::Save, 8},      {Kind::Cancel, 2}};
        s.kind = pick(kinds);
        // A Direction picked outside a walk while drawing starts, half the time, a walk of 0 to 7
        // further steps in s.a % 8, the same direction the step itself takes.
        if (s.kind == Kind::Direction && st.DrawMode && m_rng() % 2) {
            m_walkLeft = int(m_rng() % 8);
            m_walkDirection = int(s.a % 8);
        }
        return s;
    }

    // The direction (0–7, eighths of the compass) toward the nearest edge of the map.
    int towardEdge(const LineEditState &st) const
    {
        const TLineMapPrefs &p = m_doc->prefs();
        // Distances from the cursor to each edge in pixels; a cursor past an edge gives a negative
        // distance, which then counts as nearest.
        const int left = st.AktXPos, right = p.Width - st.AktXPos, top = st.AktYPos, bottom = p.Height - st.AktYPos;
        const int nearest = std::min({left, right, top, bottom});
        // Ties go to top, then right, bottom, left. Example: cursor (30,100) on a 400 × 300 map
        // has left 30, right 370, top 100, bottom 200, so the result is 6.
        if (nearest == top)
            return 0;
        if (nearest == right)
            return 2;
        if (nearest == bottom)
            return 4;
        return 6;
    }

    // --- running a step ----------------------------------------------------------------------

    QString dispatch(const Step &s)
    {
        // Without a document only main window kinds run; any other kind returns empty, meaning the
        // step did nothing.
        if (!m_doc) {
            switch (s.kind) {
            case Kind::AddStations:
                return addStations(s);
            case Kind::RenameStation:
                return renameStation(s);
            case Kind::DeleteStation:
                return deleteStation(s);
            case Kind::AddLine:
                return addLine(s);
            case Kind::EditLine:
                return editLine(s);
            case Kind::DeleteLine:
                return deleteLine(s);
            case Kind::AssignStations:
                return assignStations(s);
            case Kind::AddMap:
                return addMap(s);
            case Kind::EditMap:
                return editMap(s);
            case Kind::DeleteMap:
                return deleteMap(s);
            case Kind::OpenEditor:
                return openEditor(s);
            case Kind::Restart:
                restart();
                // After a restart m_dm is read fresh, so this compares the disk with what a
                // restarted program holds.
                checkDisk(QStringLiteral("restart"));
                return QStringLiteral("restart the program");
            default:
                return QString();
            }
        }
        // With the document open, a kind meant for another page returns empty.
        switch (m_page) {
        case Page::None:
            switch (s.kind) {
            case Kind::OpenSections:
            case Kind::OpenStations:
            case Kind::OpenTransfers:
            case Kind::OpenLineText:
                return openPage(s);
            case Kind::CloseEditor:
                closeEditor();
                return QStringLiteral("close the line map editor");
            default:
                return QString();
            }
        case Page::Sections:
            return onSections(s);
        case Page::Stations:
            return onStations(s);
        case Page::Transfers:
            return onTransfers(s);
        case Page::LineText:
            return onLineText(s);
        }
        return QString();
    }

    // --- the network and the maps, between editor sessions -------------------------------------

    QString addStations(const Step &s)
    {
        QStringList typed;
        // One to three names.
        const int n = 1 + int(s.a % 3);
        // In one case out of seven, when stations exist, every name is an existing station's name
        // in upper case, which the model then refuses letter case aside; with several names they
        // are all the same. Otherwise fresh names from s.c + i.
        for (int i = 0; i < n; ++i)
            typed << (s.b % 7 == 0 && !stationNames(*m_dm).isEmpty()
                          ? stationNames(*m_dm).value(index(s.c, stationNames(*m_dm).size())).toUpper()
                          : freshName(QStringLiteral("Stop"), s.c + quint32(i)));
        // The two flags come from b's lowest bits: b % 2 and b % 4 == 1.
        addTypedStations(*m_dm, typed, s.b % 2, s.b % 4 == 1);
        // Each name, trimmed, becomes a station with the next ID unless one of that name
        // exists already, letter case aside.
        for (const QString &line : typed) {
            const QString name = trimmedName(line);
            // Names empty after trimming are skipped; each name is tested against the model as it
            // grows, so a name repeated within one batch adds one station.
            if (!name.isEmpty() && idNamed(m_net.stations, name, Qt::CaseInsensitive) < 0)
                m_net.stations.insert(nextId(m_net.stations), name);
        }
        // No expectOutcome here: the model decides which names become stations, and checkDisk
        // compares it with the disk.
        checkDisk(QStringLiteral("adding stations"));
        return QStringLiteral("add stations ") + typed.join(QStringLiteral(", "));
    }

    QString renameStation(const Step &s)
    {
        const QStringList names = stationNames(*m_dm);
        if (names.isEmpty())
            return QString();
        const QString old = names[index(s.a, names.size())];
        // In one case out of five the new name is an existing one, possibly the old name itself.
        const QString name = s.b % 5 == 0 ? names[index(s.c, names.size())] : freshName(QStringLiteral("Renamed"), s.c);
        const Result renamed = renameStationAsTyped(*m_dm, old, name);
        // A new name that differs takes the old one's place unless another station has it.
        if (name != old && !name.isEmpty()) {
            // Unlike adding, the test here is case-sensitive: a name differing only in case from
            // another station's is expected to succeed.
            const bool refused = idNamed(m_net.stations, name) >= 0;
            // A rename to the same name or to an empty name leaves the model as it is and its
            // outcome unchecked.
            if (!refused && idNamed(m_net.stations, old) >= 0)
                m_net.stations[idNamed(m_net.stations, old)] = name;
            expectOutcome(renamed, !refused, QStringLiteral("renaming station %1 to %2").arg(old, name));
        }
        checkDisk(QStringLiteral("renaming a station"));
        return QStringLiteral("rename station %1 to %2").arg(old, name);
    }

    QString deleteStation(const Step &s)
    {
        const QStringList names = stationNames(*m_dm);
        // A station is deleted only while more than three exist.
        if (names.size() <= 3)
            return QString();
        const QString name = names[index(s.a, names.size())];
        const Result deleted = deleteStationNamed(*m_dm, name);
        // Deleting is expected to succeed whatever the station serves.
        expectOutcome(deleted, true, QStringLiteral("deleting station ") + name);
        // The station goes from every line and from every map that draws one of its lines; its
        // transfer station text from every map.
        const int id = idNamed(m_net.stations, name);
        // The lines serving the station, taken from the model before it is removed from them.
        QSet<int> itsLines;
        for (auto it = m_net.served.cbegin(); it != m_net.served.cend(); ++it)
            if (it->contains(id))
                itsLines.insert(it.key());
        // Station rows and station text rows go only on maps whose cached line table draws one of
        // those lines.
        for (const int map : mapsDrawing(itsLines)) {
            dropMapRows(QStringLiteral("lms_"), map,
                        [&](const Table &t, int r) { return t.intValue(r, QStringLiteral("StationID")) == id; });
            dropMapRows(QStringLiteral("lmisp_"), map, [&](const Table &t, int r) {
                return t.intValue(r, QStringLiteral("IDType")) == 0 && t.intValue(r, QStringLiteral("IDValue")) == id;
            });
        }
        // This loop runs over every map of the model, not over mapsDrawing.
        for (const int map : m_net.maps.keys())
            dropMapRows(QStringLiteral("lmimsp_"), map,
                        [&](const Table &t, int r) { return t.intValue(r, QStringLiteral("StationID")) == id; });
        for (QList<int> &stations : m_net.served)
            stations.removeAll(id);
        // A line left serving nothing loses its entry, as checkNetwork builds served only from
        // lines that have rows.
        m_net.served.removeIf([](const auto &line) { return line.value().isEmpty(); });
        m_net.stations.remove(id);
        checkDisk(QStringLiteral("deleting a station"));
        return QStringLiteral("delete station ") + name;
    }

    QString addLine(const Step &s)
    {
        // In one case out of nine the name is the first existing line's in lower case, which the
        // model refuses letter case aside.
        const QString name = s.a % 9 == 0 && !lineNames(*m_dm).isEmpty() ? lineNames(*m_dm).first().toLower()
                                                                         : freshName(QStringLiteral("Line"), s.c);
        // Half the time a colour from the low 24 bits of c, otherwise none.
        const std::optional<int> color = s.b % 2 ? std::optional<int>(int(s.c % 0x1000000)) : std::nullopt;
        const ResultOf<LineSaved> saved = saveLineAsEdited(*m_dm, QString(), name, color);
        // A new line unless one of that name exists, letter case aside.
        const bool refused = idNamed(m_net.lines, name, Qt::CaseInsensitive) >= 0;
        // The model numbers the new line with nextId; checkNetwork fails if the program numbers it
        // otherwise.
        if (!refused)
            m_net.lines.insert(nextId(m_net.lines), name);
        expectOutcome(saved, !refused, QStringLiteral("adding line ") + name);
        // A line that was added gets stations at once through assignStations with its name; the
        // inner step's a is then unused, b = s.c seeds its shuffle and c = s.a sets how many
        // changes. assignStations runs its own checkDisk before the one below.
        if (saved.ok)
            assignStations({Kind::AssignStations, quint32(m_dm->LineIDByName(name)), s.c, s.a}, name);
        checkDisk(QStringLiteral("adding a line"));
        return QStringLiteral("add line ") + name;
    }

    QString editLine(const Step &s)
    {
        const QStringList names = lineNames(*m_dm);
        if (names.isEmpty())
            return QString();
        const QString old = names[index(s.a, names.size())];
        // The name stays one time in three.
        const QString name = s.b % 3 == 0 ? old : freshName(QStringLiteral("Line"), s.b);
        // A colour two times in three, from the low 24 bits of c.
        const std::optional<int> color = s.c % 3 ? std::optional<int>(int(s.c % 0x1000000)) : std::nullopt;
        // The result is not checked; the model renames only when the new name is free (exact case)
        // and the old one exists, and checkDisk decides whether program and model agree.
        saveLineAsEdited(*m_dm, old, name, color);
        if (name != old && !name.isEmpty() && idNamed(m_net.lines, name) < 0 && idNamed(m_net.lines, old) >= 0)
            m_net.lines[idNamed(m_net.lines, old)] = name;
        checkDisk(QStringLiteral("editing a line"));
        return QStringLiteral("edit line %1 as %2").arg(old, name);
    }

    QString deleteLine(const Step &s)
    {
        const QStringList names = lineNames(*m_dm);
        // At least one line is kept.
        if (names.size() <= 1)
            return QString();
        const QString name = names[index(s.a, names.size())];
        const Result deleted = deleteLineNamed(*m_dm, name);
        expectOutcome(deleted, true, QStringLiteral("deleting line ") + name);
        // The line goes with its stations and its rows on every map.
        const int id = idNamed(m_net.lines, name);
        // Rows of the line go from both per-map files of every map, then from each shared table in
        // the cache.
        const auto ofLine = [&](const Table &t, int r) { return t.intValue(r, QStringLiteral("LineID")) == id; };
        for (const int map : m_net.maps.keys()) {
            dropMapRows(QStringLiteral("lms_"), map, ofLine);
            dropMapRows(QStringLiteral("lmisp_"), map, ofLine);
        }
        // Tables with a file per map were handled by dropMapRows above; only the shared tables are
        // filtered here.
        for (Table &t : m_mapTables)
            if (!t.hasFilePerId())
                t.removeIf(ofLine);
        m_net.lines.remove(id);
        m_net.served.remove(id);
        checkDisk(QStringLiteral("deleting a line"));
        return QStringLiteral("delete line ") + name;
    }

    QString assignStations(const Step &s, QString line = QString())
    {
        const QStringList lines = lineNames(*m_dm), stations = stationNames(*m_dm);
        if (lines.isEmpty() || stations.isEmpty())
            return QString();
        // An empty argument means this step picks the line by s.a; addLine passes the new line's
        // name.
        if (line.isEmpty())
            line = lines[index(s.a, lines.size())];
        // Keep, drop, add and reorder a few: what a user does in the line stations editor.
        QStringList names = lineStationNames(*m_dm, m_dm->LineIDByName(line));
        // A generator of its own seeded by b, so the changes depend only on the step and the
        // line's current stations, not on the session's generator.
        std::mt19937 r(s.b);
        const int changes = 1 + int(s.c % 4);
        for (int i = 0; i < changes; ++i) {
            // Each change removes a name (0), moves one (3, with at least two names) or inserts a
            // random station; 0 on an empty list and 3 on a short list fall through to an insert,
            // so inserts are at least half the changes.
            const quint32 what = r() % 4;
            if (what == 0 && !names.isEmpty())
                names.removeAt(int(r() % quint32(names.size())));
            else if (what == 3 && names.size() > 1)
                names.move(int(r() % quint32(names.size())), int(r() % quint32(names.size())));
            else
                names.insert(int(r() % quint32(names.size() + 1)), stations[int(r() % quint32(stations.size()))]);
        }
        // Assigning is expected to succeed, even when the list ends up empty or with repeats.
        const Result assigned = assignLineStations(*m_dm, line, names);
        expectOutcome(assigned, true, QStringLiteral("assigning the stations of line ") + line);
        // The line serves these stations in this order; on the maps that draw it, the rows of
        // the stations it no longer serves go (all its rows, when it serves none).
        const int id = idNamed(m_net.lines, line);
        // The model's IDs for the names in their new order; a repeated name gives a repeated ID.
        QList<int> ids;
        for (const QString &n : names)
            ids.append(idNamed(m_net.stations, n));
        // A line that served nothing before has no cascade. When it now serves none, the loop
        // below runs over every map of the model rather than only those drawing it.
        const bool had = !m_net.served.value(id).isEmpty();
        if (had && !ids.isEmpty()) {
            for (const int map : mapsDrawing({id})) {
                dropMapRows(QStringLiteral("lmisp_"), map, [&](const Table &t, int r) {
                    return t.intValue(r, QStringLiteral("LineID")) == id &&
                           t.intValue(r, QStringLiteral("IDType")) == 0 &&
                           !ids.contains(t.intValue(r, QStringLiteral("IDValue")));
                });
                dropMapRows(QStringLiteral("lms_"), map, [&](const Table &t, int r) {
                    return t.intValue(r, QStringLiteral("LineID")) == id &&
                           !ids.contains(t.intValue(r, QStringLiteral("StationID")));
                });
            }
        } else if (had) {
            const auto ofLine = [&](const Table &t, int r) { return t.intValue(r, QStringLiteral("LineID")) == id; };
            for (const int map : m_net.maps.keys()) {
                dropMapRows(QStringLiteral("lmisp_"), map, ofLine);
                dropMapRows(QStringLiteral("lms_"), map, ofLine);
            }
        }
        // An empty list removes the line's entry, as checkNetwork finds no rows for it.
        if (ids.isEmpty())
            m_net.served.remove(id);
        else
            m_net.served.insert(id, ids);
        checkDisk(QStringLiteral("assigning stations to a line"));
        return QStringLiteral("line %1 serves %2").arg(line, names.join(QStringLiteral(", ")));
    }

    QString addMap(const Step &s)
    {
        TLineMapPrefs p;
        newLineMapSettings(*m_dm, p);
        randomMapSize(p, s.a, s.b);
        // In one case out of seven the name is the first map's in upper case, which the model
        // refuses letter case aside.
        if (s.c % 7 == 0 && !lineMapNames(*m_dm).isEmpty())
            p.Name = lineMapNames(*m_dm).first().toUpper();
        else
            p.Name = freshName(QStringLiteral("Map"), s.c);
        const ResultOf<LineMapSaved> saved = saveLineMapSettings(*m_dm, QString(), p);
        // A new map unless one of that name exists, letter case aside.
        const bool refused = idNamed(m_net.maps, p.Name, Qt::CaseInsensitive) >= 0;
        if (!refused)
            m_net.maps.insert(nextId(m_net.maps), p.Name);
        expectOutcome(saved, !refused, QStringLiteral("adding map ") + p.Name);
        checkDisk(QStringLiteral("adding a map"));
        return QStringLiteral("add map %1 (%2 x %3, raster %4)")
            .arg(p.Name)
            .arg(p.Width)
            .arg(p.Height)
            .arg(p.LineRasterWidth);
    }

    QString editMap(const Step &s)
    {
        const QStringList names = lineMapNames(*m_dm);
        if (names.isEmpty())
            return QString();
        const QString old = names[index(s.a, names.size())];
        TLineMapPrefs p;
        // Starts from the map's stored settings.
        lineMapSettings(*m_dm, old, p);
        // Renamed half the time.
        if (s.b % 2)
            p.Name = freshName(QStringLiteral("Map"), s.b);
        // The change is -4 to +4 steps of two raster cells each, floored at four cells. Example:
        // raster 10, width 200 and s.c = 0 give 200 + (0 − 4) × 20 = 120; height uses s.c / 64 the
        // same way.
        if (s.c % 3 == 0) {
            // Made smaller or larger: drawn lines may now reach past the edge.
            p.Width = std::max(p.LineRasterWidth * 4, p.Width + (int(s.c / 4 % 9) - 4) * p.LineRasterWidth * 2);
            p.Height = std::max(p.LineRasterWidth * 4, p.Height + (int(s.c / 64 % 9) - 4) * p.LineRasterWidth * 2);
        }
        // When s.c % 5 == 1, a drawing width of 1 to 12.
        if (s.c % 5 == 1)
            p.LineDrawWidth = 1 + int(s.c / 8 % 12);
        // The result is not checked; the model renames by the same rule as editLine.
        saveLineMapSettings(*m_dm, old, p);
        if (p.Name != old && idNamed(m_net.maps, p.Name) < 0 && idNamed(m_net.maps, old) >= 0)
            m_net.maps[idNamed(m_net.maps, old)] = p.Name;
        checkDisk(QStringLiteral("changing a map's settings"));
        return QStringLiteral("map %1 becomes %2 (%3 x %4)").arg(old, p.Name).arg(p.Width).arg(p.Height);
    }

    QString deleteMap(const Step &s)
    {
        const QStringList names = lineMapNames(*m_dm);
        // At least one map is kept.
        if (names.size() <= 1)
            return QString();
        const QString name = names[index(s.a, names.size())];
        const Result deleted = deleteLineMapNamed(*m_dm, name);
        expectOutcome(deleted, true, QStringLiteral("deleting map ") + name);
        // The map goes with its files and its rows in every table of all maps.
        const int id = idNamed(m_net.maps, name);
        // The map's three files leave the cache, keyed by their per-map file names.
        for (const QString &prefix : {QStringLiteral("lms_"), QStringLiteral("lmisp_"), QStringLiteral("lmimsp_")})
            m_mapTables.remove(Tdm1::perMapFileName(prefix, id));
        // Rows with its LineMapID go from each shared table.
        for (Table &t : m_mapTables)
            if (!t.hasFilePerId())
                t.removeIf(
                    [&](const Table &table, int r) { return table.intValue(r, QStringLiteral("LineMapID")) == id; });
        m_net.maps.remove(id);
        checkDisk(QStringLiteral("deleting a map"));
        return QStringLiteral("delete map ") + name;
    }

    // --- the line map editor ---------------------------------------------------------------------

    QString openEditor(const Step &s)
    {
        const QStringList names = lineMapNames(*m_dm);
        // No editor without maps, or when linesExistForMaps says no.
        if (names.isEmpty() || !linesExistForMaps(*m_dm))
            return QString();
        const QString name = names[index(s.a, names.size())];
        // The document is loaded before it replaces m_doc, so a failed load leaves the session
        // without an open editor.
        auto doc = std::make_unique<MapDocument>(*m_dm, m_dm->LineMapIDByName(name));
        // The document reports its boxes to m_prompts, which run inspects after each step.
        doc->setPrompts(&m_prompts);
        const Result loaded = doc->load();
        if (!loaded.ok || !loaded.messages.isEmpty()) {
            fail(QStringLiteral("open"), QStringLiteral("opening map %1 said: %2").arg(name, loaded.message()));
            return QString();
        }
        m_doc = std::move(doc);
        // All four page editors are built at once on the same document; m_page stays None until a
        // page opens.
        m_sections = std::make_unique<SectionEditor>(*m_doc);
        m_stations = std::make_unique<StationEditor>(*m_doc);
        m_transfers = std::make_unique<TransferStationEditor>(*m_doc);
        m_lineText = std::make_unique<LineTextEditor>(*m_doc);
        return QStringLiteral("open the line map editor on %1 (%2 x %3, raster %4)")
            .arg(name)
            .arg(m_doc->prefs().Width)
            .arg(m_doc->prefs().Height)
            .arg(m_doc->raster());
    }

    QString openPage(const Step &s)
    {
        const QStringList lines = editorLineNames(*m_dm);
        // The transfer page covers the whole map and needs no line; the other pages take one of
        // editorLineNames by s.a.
        if (s.kind == Kind::OpenTransfers) {
            if (!m_transfers->open().ok)
                return QString();
            m_page = Page::Transfers;
            return QStringLiteral("open the transfer stations page");
        }
        if (lines.isEmpty())
            return QString();
        const QString line = lines[index(s.a, lines.size())];
        const int id = m_dm->LineIDByName(line);
        switch (s.kind) {
        case Kind::OpenSections:
            // A page that does not open leaves m_page at None and the step empty.
            if (!m_sections->openLine(id))
                return QString();
            m_page = Page::Sections;
            return QStringLiteral("edit line %1 (%2 sections)")
                .arg(line)
                .arg(m_doc->lineState().AktLineSections.size());
        case Kind::OpenStations:
            if (!m_stations->open(id).ok)
                return QString();
            m_page = Page::Stations;
            return QStringLiteral("edit the stations of line ") + line;
        default:
            if (!m_lineText->open(id).ok)
                return QString();
            m_page = Page::LineText;
            return QStringLiteral("edit the line text of line ") + line;
        }
    }

    // Undo, redo, and undo followed by redo, on any page. `data` says what the page holds as
    // its working copy, which undo and redo must bring back whole.
    template <typename Data> QString history(const Step &s, const Data &data)
    {
        // One undo stack of the document serves every page.
        QUndoStack *undo = m_doc->undoStack();
        switch (s.kind) {
        case Kind::Undo:
            if (!undo->canUndo())
                return QString();
            undo->undo();
            return QStringLiteral("undo");
        case Kind::Redo:
            if (!undo->canRedo())
                return QString();
            undo->redo();
            return QStringLiteral("redo");
        // After an undo the stack can redo it, so only canUndo is tested.
        default: {
            if (!undo->canUndo())
                return QString();
            // data is a callable; its results before and after are compared with !=.
            const auto before = data();
            undo->undo();
            undo->redo();
            if (data() != before)
                fail(QStringLiteral("undo"), QStringLiteral("undo and redo do not give back the working copy"));
            return QStringLiteral("undo and redo");
        }
        }
    }

    // --- the section page -----------------------------------------------------------------

    // The length of a piece: the largest that divides every coordinate of both states (the
    // cursor may stand off the raster, where the station page left it).
    int pieceUnit(const LineEditState &a, const LineEditState &b) const
    {
        // Starts from the raster and takes the gcd with each section end and both points of the
        // two states. Example: raster 20 with a cursor at (30,40) gives at most gcd(20,30,40) =
        // 10. gcd(0, n) is n, so points at 0 do not shrink it.
        int g = m_doc->raster();
        for (const LineEditState *s : {&a, &b}) {
            for (const TLineSection &t : s->AktLineSections)
                g = std::gcd(g, std::gcd(std::gcd(t.StartX, t.StartY), std::gcd(t.EndX, t.EndY)));
            g = std::gcd(g, std::gcd(std::gcd(s->AktXPos, s->AktYPos), std::gcd(s->AktStartXPos, s->AktStartYPos)));
        }
        // max keeps 1 when every value is 0.
        return std::max(1, g);
    }

    QString onSections(const Step &s)
    {
        SectionEditor &e = *m_sections;
        // A copy, since the step changes the state the reference points to.
        const LineEditState before = m_doc->lineState();
        const TLineMapPrefs &p = m_doc->prefs();
        switch (s.kind) {
        case Kind::Click: {
            // Half of the clicks land at or near an edge of the map.
            const auto coordinate = [&](quint32 v, int size) {
                const int r = m_doc->raster();
                // v % 8: 0 and 1 are the two edges, 2 and 3 one raster in from them, 4–7 anywhere
                // from 0 to size. Example: width 400, raster 20 and v = 2 give x = 380.
                switch (v % 8) {
                case 0:
                    return 0;
                case 1:
                    return size;
                case 2:
                    return size - r;
                case 3:
                    return r;
                default:
                    return int(v / 8 % quint32(std::max(1, size + 1)));
                }
            };
            const int x = coordinate(s.a, p.Width), y = coordinate(s.b, p.Height);
            e.clickCanvas(x, y);
            return QStringLiteral("click at %1 → cursor %2").arg(pointText({x, y}), pointText(cursorOf()));
        }
        case Kind::StartStop: {
            // Read before the press, so the step and any failure are named by the button as the
            // user saw it.
            const QString caption = e.startStopCaption();
            if (!e.startStopEnabled())
                return QString();
            e.startStop();
            const int unit = pieceUnit(before, m_doc->lineState());
            // drawnPieces counts a run in progress, so starting or stopping must leave the pieces
            // unchanged even when a stop turns the run into sections.
            if (drawnPieces(m_doc->lineState(), unit) != drawnPieces(before, unit))
                fail(QStringLiteral("drawing"), caption + QStringLiteral(" changed what is drawn"));
            return caption;
        }
        case Kind::Direction: {
            // s.a % 8 times 45: 0, 45, …, 315 degrees.
            const TDirection dir = TDirection(s.a % 8 * 45);
            if (!e.directionEnabled(dir))
                return QString();
            e.step(dir);
            const QPoint from(before.AktXPos, before.AktYPos), to = cursorOf();
            // Only steps taken while drawing in Draw mode are checked piece by piece; in other
            // modes the step is only reported.
            if (before.DrawMode && before.WorkMode == WM_DRAW)
                checkDrawingStep(before, dir);
            return QStringLiteral("direction %1 → cursor %2").arg(dir).arg(pointText(to)) +
                   (from == to ? QStringLiteral(" (nothing moves)") : QString());
        }
        case Kind::StepSize: {
            // 1 appears twice, so step size 1 comes up two times in seven.
            static const int cells[] = {1, 1, 2, 5, 10, 25, 100};
            const int n = cells[s.a % 7];
            e.setStepSize(n);
            return QStringLiteral("step size %1").arg(n);
        }
        case Kind::WorkMode: {
            // Empty when the editor refuses the mode or it is already the current one.
            const TWorkMode mode = TWorkMode(s.a % 3);
            if (!e.setWorkMode(mode) || before.WorkMode == mode)
                return QString();
            static const char *names[] = {"Draw", "Move", "Adjust"};
            // Indexed by the mode's value 0–2.
            return QString::fromLatin1(names[mode]);
        }
        case Kind::ListClick: {
            const int i = index(s.a, e.sectionEntries().size());
            if (i < 0 || !e.sectionListEnabled())
                return QString();
            e.clickSection(i);
            return QStringLiteral("click section %1 in the list").arg(i + 1);
        }
        case Kind::Select: {
            const int n = int(e.sectionEntries().size());
            if (n == 0 || !e.sectionListMultiSelection())
                return QString();
            // Bit i % 32 of a chooses section i, so lists longer than 32 repeat the pattern; a = 5
            // selects sections 0 and 2.
            QList<int> chosen;
            for (int i = 0; i < n; ++i)
                if ((s.a >> (i % 32)) & 1)
                    chosen << i;
            e.setSelectedSections(chosen);
            return QStringLiteral("select sections %1").arg(QString::number(chosen.size()));
        }
        case Kind::Delete: {
            if (!e.deleteButtonsVisible() || !e.deleteEnabled())
                return QString();
            const QString caption = e.deleteCaption();
            e.deleteSection();
            return caption;
        }
        case Kind::DeleteAll: {
            if (!e.deleteButtonsVisible())
                return QString();
            const QString caption = e.deleteAllCaption();
            e.deleteAllSections();
            return caption;
        }
        case Kind::LineStyle:
            switch (s.a % 4) {
            case 0:
                // Unchecking the default colour is offered in any state; checking it again needs
                // the colour box enabled.
                if (!e.lineColorBoxEnabled() && !before.LineDefaultColor)
                    return QString();
                e.setLineDefaultColor(!before.LineDefaultColor);
                return QStringLiteral("line default colour box");
            case 1:
                if (!e.lineColorBoxEnabled())
                    return QString();
                // Colour from the low 24 bits of b.
                e.setLineColor(TColor(s.b % 0x1000000));
                return QStringLiteral("line colour");
            case 2:
                // The default width box is toggled without an enabled test.
                e.setLineDefaultWidth(!before.LineDefaultWidth);
                return QStringLiteral("line default width box");
            default:
                if (!e.lineWidthFieldEnabled())
                    return QString();
                // Width 1 to 20.
                e.setLineWidth(1 + int(s.b % 20));
                return QStringLiteral("line width");
            }
        case Kind::Undo:
        case Kind::Redo:
        case Kind::UndoRedo:
            // The page offers Undo and Redo only while the line is stopped; they give back the
            // line's document data (the session stays where the user is).
            if (!e.undoAllowed())
                return QString();
            return history(s, [this] { return LineDocumentData(m_doc->lineState()); });
        case Kind::Save:
            return saveSections();
        case Kind::Cancel: {
            // The page closes whatever cancel returns; any message fails, and the disk must still
            // match.
            const QStringList messages = e.cancel().messages;
            m_page = Page::None;
            if (!messages.isEmpty())
                fail(QStringLiteral("cancel"), messages.join(QStringLiteral(" / ")));
            checkDisk(QStringLiteral("closing the section page without saving"));
            return QStringLiteral("Close without save");
        }
        default:
            return QString();
        }
    }

    QPoint cursorOf() const { return {m_doc->lineState().AktXPos, m_doc->lineState().AktYPos}; }

    // A direction key while drawing: the cursor goes that way (or stays at an edge), and the
    // drawn line gains what it passed over, or — backing up along the run — loses exactly that.
    void checkDrawingStep(const LineEditState &before, TDirection dir)
    {
        const LineEditState &after = m_doc->lineState();
        const QPoint from(before.AktXPos, before.AktYPos), to(after.AktXPos, after.AktYPos);
        int sx = 0, sy = 0;
        // Fills sx and sy with the key's unit step.
        unitStepOf(dir, sx, sy);
        const QPoint d = to - from;
        // The move must be parallel to the key (d.x × sy equals d.y × sx) and not against it; a
        // zero move passes. Example: if the key's unit step is (1,-1), a move of (20,-20) gives
        // -20 on both sides and both sign products are 20.
        const bool alongKey = (d.x() * sy == d.y() * sx) && d.x() * sx >= 0 && d.y() * sy >= 0;
        if (!alongKey) {
            fail(QStringLiteral("drawing"), QStringLiteral("direction %1 took the cursor from %2 to %3")
                                                .arg(dir)
                                                .arg(pointText(from), pointText(to)));
            return;
        }
        // One unit for before, after and the passed stretch, so the pieces of all three line up.
        const int unit = pieceUnit(before, after);
        const QList<Piece> was = drawnPieces(before, unit), now = drawnPieces(after, unit);
        QList<Piece> passed;
        addPieces(passed, from, to, unit);
        std::sort(passed.begin(), passed.end());
        QList<Piece> grown, shrunk;
        // What drawing forward must give: the old pieces plus those passed, as a multiset.
        std::merge(was.begin(), was.end(), passed.begin(), passed.end(), std::back_inserter(grown));
        // Backing up is possible only when every passed piece was drawn before; the result may
        // then be the old pieces minus the passed ones.
        const bool backedUp = std::includes(was.begin(), was.end(), passed.begin(), passed.end());
        if (backedUp)
            std::set_difference(was.begin(), was.end(), passed.begin(), passed.end(), std::back_inserter(shrunk));
        // A zero move has no passed pieces, so grown equals was and nothing may change.
        if (now != grown && !(backedUp && now == shrunk))
            fail(QStringLiteral("drawing"),
                 QStringLiteral("direction %1 from %2 to %3: %4 sections, %5 drawn pieces before, %6 after")
                     .arg(dir)
                     .arg(pointText(from), pointText(to))
                     .arg(after.AktLineSections.size())
                     .arg(was.size())
                     .arg(now.size()));
    }

    // What a reopened line must show: its drawn pieces without repeats, and colour and width with
    // their default flags.
    struct LineLook {
        QList<Piece> drawn;
        bool defaultColor = true, defaultWidth = true;
        TColor color = 0;
        int width = 0;
        bool operator==(const LineLook &) const = default;
    };

    // Repeats are dropped, so a piece covered by two sections compares equal to one covered once.
    static LineLook lookOf(const LineEditState &s, int unit)
    {
        return {withoutDuplicates(drawnPieces(s, unit)), s.LineDefaultColor, s.LineDefaultWidth, s.AktLineColor,
                s.AktDrawWidth};
    }

    QString saveSections()
    {
        // A started line is stopped first: its run becomes a section, which drawnPieces counts.
        const LineEditState shown = m_doc->lineState();
        // The line's ID is taken before saving to reload its stored sections afterwards.
        const int lineId = shown.AktLineID;
        const ResultOf<SavedLine> saved = m_sections->save();
        // Counted before the result is checked.
        ++m_saves;
        if (!saved.ok || !saved.messages.isEmpty()) {
            fail(QStringLiteral("save"), QStringLiteral("saving the line said: ") + saved.messages.join(" / "));
            return QStringLiteral("Save changes (sections)");
        }
        // The page closes only after a save without messages; otherwise it stays on Sections,
        // though run takes no more steps after the failure.
        m_page = Page::None;
        // Compares the line as shown before saving with the stored line loaded from the freshly
        // opened document, using one piece unit for both.
        checkDisk(QStringLiteral("saving the sections"), [&](MapDocument &reopened) {
            LineEditState s;
            loadStoredLine(reopened, lineId, s);
            const int unit = pieceUnit(shown, s);
            const LineLook was = lookOf(shown, unit), is = lookOf(s, unit);
            // A line without sections is taken off the map, with its colour and width.
            if (was.drawn.isEmpty() ? !is.drawn.isEmpty() : is != was)
                fail(QStringLiteral("reopen"),
                     QStringLiteral("line %1 reopens with %2 sections covering %3 pieces; %4 were shown")
                         .arg(lineId)
                         .arg(s.AktLineSections.size())
                         .arg(is.drawn.size())
                         .arg(was.drawn.size()));
        });
        return QStringLiteral("Save changes (sections)");
    }

    // --- the station page -------------------------------------------------------------------

    // What the station page holds as its working copy: where the shown stations stand (which
    // station is current, which tab shows, and where a hidden station was last are not part of
    // it: none of them is saved).
    struct StationData {
        // Per station "ID@section:(x,y)" when visible or "ID hidden", in the state's order.
        QStringList stations;
        // The line's sections as the line state holds them.
        QList<TLineSection> sections;
        // The map's station text rows as sorted texts.
        QStringList textRows;
        bool operator==(const StationData &) const = default;
    };

    QString onStations(const Step &s)
    {
        StationEditor &e = *m_stations;
        const int n = int(e.stationEntries().size());
        switch (s.kind) {
        case Kind::PickStation:
            if (n == 0)
                return QString();
            // One pick in four moves to the next station instead of a chosen one.
            if (s.b % 4 == 0) {
                e.selectNextStation();
                return QStringLiteral("next station");
            }
            e.selectStation(index(s.a, n));
            return QStringLiteral("select station ") + e.stationEntries().value(index(s.a, n));
        case Kind::StationOnOff:
            e.setStationOn(s.a % 2);
            return s.a % 2 ? QStringLiteral("On") : QStringLiteral("Off");
        case Kind::HideAll:
            e.hideAll();
            return QStringLiteral("Delete all stations");
        case Kind::StepSize:
            // The argument is an index into stepSizeEntries, not a size; the text shows the
            // resulting stepSize.
            e.setStepSize(index(s.a, StationEditor::stepSizeEntries().size()));
            return QStringLiteral("step size ") + QString::number(e.stepSize());
        case Kind::Direction: {
            const TDirection dir = TDirection(s.a % 8 * 45);
            if (!e.directionEnabled(dir))
                return QString();
            e.step(dir);
            return QStringLiteral("direction %1 → station at %2").arg(dir).arg(pointText(e.cursor()));
        }
        case Kind::PickSection: {
            const int i = index(s.a, e.sectionEntries().size());
            if (i < 0)
                return QString();
            e.selectSection(i);
            return QStringLiteral("section %1").arg(i + 1);
        }
        case Kind::MapClick: {
            // Near a section mostly: on a point of it, a few pixels off.
            const QList<TLineSection> &sections = m_doc->lineState().AktLineSections;
            // Anywhere on the map by default.
            QPoint at(int(s.a % quint32(std::max(1, m_doc->prefs().Width))),
                      int(s.b % quint32(std::max(1, m_doc->prefs().Height))));
            // Three times in four, when the line has sections, a point k tenths along a chosen
            // section plus -20 to 20 pixels each way: section (0,200)-(400,200) with k = 5 gives
            // (200,200) before the offset.
            if (!sections.isEmpty() && s.c % 4 != 0) {
                const TLineSection &t = sections[index(s.a, sections.size())];
                const int k = int(s.b % 11);
                at = QPoint(t.StartX + (t.EndX - t.StartX) * k / 10, t.StartY + (t.EndY - t.StartY) * k / 10) +
                     QPoint(int(s.c / 4 % 41) - 20, int(s.c / 256 % 41) - 20);
            }
            e.clickMap(at.x(), at.y());
            return QStringLiteral("click the map at %1").arg(pointText(at));
        }
        case Kind::Auto:
            // The prompts' default answer comes from a's lowest bit.
            m_prompts.defaultConfirm = s.a % 2;
            e.autoPlace();
            return QStringLiteral("Auto");
        case Kind::Distribute:
            m_prompts.defaultConfirm = s.a % 2;
            e.distribute();
            return QStringLiteral("Distribute stations");
        case Kind::TextTab:
            // Tab 0, 1 or 2 from a.
            e.setTextTab(StationTextTab(s.a % 3));
            return QStringLiteral("text tab %1").arg(s.a % 3);
        case Kind::TextDefaults:
            e.setUseDefaults(s.a % 2);
            return QStringLiteral("Use defaults ") + (s.a % 2 ? QStringLiteral("on") : QStringLiteral("off"));
        case Kind::TextPosition: {
            const int entries = int(e.textView().entries.size());
            if (entries == 0)
                return QString();
            e.choosePosition(index(s.a, entries));
            return QStringLiteral("text position %1").arg(index(s.a, entries));
        }
        case Kind::TextOffset: {
            const QString text = offsetText(s.b);
            e.commitOffset(s.a % 2 ? OffsetAxis::Vertical : OffsetAxis::Horizontal, text);
            return QStringLiteral("text offset \"%1\"").arg(text);
        }
        case Kind::Undo:
        case Kind::Redo:
        case Kind::UndoRedo:
            // The working copy for undo and redo on the station page.
            return history(s, [this] {
                QStringList shown;
                for (const TLineStation &t : m_stations->state().stations)
                    shown << (t.Visible ? QStringLiteral("%1@%2:%3")
                                              .arg(t.StationID)
                                              .arg(t.SectionId)
                                              .arg(pointText({t.X, t.Y}))
                                        : QStringLiteral("%1 hidden").arg(t.StationID));
                return StationData{shown, m_doc->lineState().AktLineSections, rowTexts(m_doc->rows().stationPrefs)};
            });
        case Kind::Save: {
            const int lineId = m_doc->lineState().AktLineID;
            // The rows as shown are taken before saving, to compare with a fresh station page on
            // the reopened document.
            const QList<StationRow> shown = e.shownStationRows();
            const Result saved = e.save();
            ++m_saves;
            if (!saved.ok || !saved.messages.isEmpty()) {
                fail(QStringLiteral("save"), QStringLiteral("saving the stations said: ") + saved.messages.join(" / "));
                return QStringLiteral("Save changes (stations)");
            }
            m_page = Page::None;
            checkDisk(QStringLiteral("saving the stations"), [&](MapDocument &reopened) {
                StationEditor again(reopened);
                if (!again.open(lineId).ok) {
                    fail(QStringLiteral("reopen"), QStringLiteral("the station page does not open again"));
                    return;
                }
                // Both sides go through stationRowsText, so row order does not matter.
                if (stationRowsText(again.shownStationRows()) != stationRowsText(shown))
                    fail(QStringLiteral("reopen"),
                         QStringLiteral("the stations shown were %1, after reopening %2")
                             .arg(stationRowsText(shown), stationRowsText(again.shownStationRows())));
            });
            return QStringLiteral("Save changes (stations)");
        }
        case Kind::Cancel: {
            const Result r = e.cancel();
            m_page = Page::None;
            if (!r.ok || !r.messages.isEmpty())
                fail(QStringLiteral("cancel"), r.message());
            checkDisk(QStringLiteral("closing the station page without saving"));
            return QStringLiteral("Close without save (stations)");
        }
        default:
            return QString();
        }
    }

    // Sorted by station, section, x and y, then printed as "ID@section:(x,y)" joined by spaces:
    // station 3 on section 2 at (200,100) prints "3@2:(200,100)".
    static QString stationRowsText(QList<StationRow> rows)
    {
        std::sort(rows.begin(), rows.end(), [](const StationRow &a, const StationRow &b) {
            return std::tie(a.StationID, a.SectionID, a.X, a.Y) < std::tie(b.StationID, b.SectionID, b.X, b.Y);
        });
        QStringList out;
        for (const StationRow &r : rows)
            out << QStringLiteral("%1@%2:%3").arg(r.StationID).arg(r.SectionID).arg(pointText({r.X, r.Y}));
        return out.join(QLatin1Char(' '));
    }

    // What a user types into an offset field: numbers, an empty field, and now and then
    // something that is no number or one far beyond a map.
    static QString offsetText(quint32 v)
    {
        // Cases 0–3 give an empty field, a word, a number past the int range and a padded
        // negative; cases 4–9 give -40 to 40 from v / 16. Example: v = 164 has 164 % 10 = 4 and
        // 164 / 16 % 81 − 40 = 10 − 40 = -30.
        switch (v % 10) {
        case 0:
            return QString();
        case 1:
            return QStringLiteral("abc");
        case 2:
            return QStringLiteral("99999999999");
        case 3:
            return QStringLiteral(" -10 ");
        default:
            return QString::number(int(v / 16 % 81) - 40);
        }
    }

    // --- the transfer station page ------------------------------------------------------------

    QString onTransfers(const Step &s)
    {
        TransferStationEditor &e = *m_transfers;
        switch (s.kind) {
        case Kind::TransferPick: {
            // An empty list gives -1, which is passed to selectStation as it is; value(-1) then
            // gives an empty name.
            const int i = index(s.a, e.stationEntries().size());
            e.selectStation(i);
            return QStringLiteral("select transfer station ") + e.stationEntries().value(i);
        }
        case Kind::TransferDefaults:
            e.setUseDefaults(s.a % 2);
            return QStringLiteral("Use defaults ") + (s.a % 2 ? QStringLiteral("on") : QStringLiteral("off"));
        case Kind::TransferPosition:
            e.changePosition(index(s.a, TransferStationEditor::positionEntries().size()));
            return QStringLiteral("position %1").arg(index(s.a, TransferStationEditor::positionEntries().size()));
        case Kind::TransferAlign:
            // Alignment only when the view enables it.
            if (!e.view().alignmentEnabled)
                return QString();
            e.changeAlignment(index(s.a, TransferStationEditor::alignmentEntries().size()));
            return QStringLiteral("alignment");
        case Kind::TransferDirection: {
            const int n = int(e.view().directions.size());
            if (n == 0)
                return QString();
            e.changeDirection(index(s.a, n));
            return QStringLiteral("direction %1").arg(index(s.a, n));
        }
        case Kind::TransferOffset: {
            const QString text = offsetText(s.b);
            e.commitOffset(s.a % 2 ? OffsetAxis::Vertical : OffsetAxis::Horizontal, text);
            return QStringLiteral("transfer offset \"%1\"").arg(text);
        }
        case Kind::Undo:
        case Kind::Redo:
        case Kind::UndoRedo:
            // The transfer page's working copy is the map's multi-station rows.
            return history(s, [this] { return rowTexts(m_doc->rows().multiStationPrefs); });
        case Kind::Save: {
            // Each listed transfer station's view before saving, keyed by station ID.
            QHash<int, TransferStationView> shown;
            for (const TMultiStation &m : e.stations())
                shown.insert(m.StationID, viewTransferStation(m_doc->rows().multiStationPrefs, m.StationID));
            const Result saved = e.save();
            ++m_saves;
            if (!saved.ok || !saved.messages.isEmpty()) {
                fail(QStringLiteral("save"),
                     QStringLiteral("saving the transfer stations said: ") + saved.messages.join(" / "));
                return QStringLiteral("Save changes (transfer stations)");
            }
            m_page = Page::None;
            checkDisk(QStringLiteral("saving the transfer stations"), [&](MapDocument &reopened) {
                // A station whose text row went and that one line places is no transfer
                // station any more: the list is what the program's rows make of it now.
                TransferStationEditor again(reopened);
                again.open();
                // The reopened list must equal what collectTransferStations builds from the
                // program's rows now, and each station shown before must look the same; stations
                // new to the list are not compared.
                bool same = again.stations() ==
                            collectTransferStations(*m_dm, m_doc->rows().stations, m_doc->rows().multiStationPrefs);
                for (const TMultiStation &m : again.stations())
                    same = same &&
                           (!shown.contains(m.StationID) ||
                            viewTransferStation(reopened.rows().multiStationPrefs, m.StationID) == shown[m.StationID]);
                if (!same)
                    fail(QStringLiteral("reopen"),
                         QStringLiteral("the transfer stations show otherwise after reopening"));
            });
            return QStringLiteral("Save changes (transfer stations)");
        }
        case Kind::Cancel: {
            const Result r = e.cancel();
            m_page = Page::None;
            if (!r.ok || !r.messages.isEmpty())
                fail(QStringLiteral("cancel"), r.message());
            checkDisk(QStringLiteral("closing the transfer station page without saving"));
            return QStringLiteral("Close without save (transfer stations)");
        }
        default:
            return QString();
        }
    }

    // --- the line text page -------------------------------------------------------------------

    struct LabelLook {
        LineTextVisibilityView visibility;
        LineTextColorView colors;
        LineTextOffsetView start, end;
        bool operator==(const LabelLook &) const = default;
    };

    // The start and end offsets are read from the data module for the document's map and the
    // editor's line, not from the editor.
    LabelLook labelLook(const MapDocument &doc, const LineTextEditor &e) const
    {
        return {e.visibility(), e.colors(), viewLineTextOffset(doc.dm(), doc.lineMapId(), e.lineId(), LineTextAtStart),
                viewLineTextOffset(doc.dm(), doc.lineMapId(), e.lineId(), LineTextAtEnd)};
    }

    QString onLineText(const Step &s)
    {
        LineTextEditor &e = *m_lineText;
        // a's lowest bit is the on or off value for the toggles below.
        const bool on = s.a % 2;
        switch (s.kind) {
        case Kind::LabelVisibleDefaults:
            e.setVisibilityDefaults(on);
            return QStringLiteral("visibility defaults %1").arg(on);
        case Kind::LabelVisible:
            // b's lowest bit chooses start or end here, and text or background for the colours.
            e.setVisible(s.b % 2 ? LineTextAtEnd : LineTextAtStart, on);
            return QStringLiteral("label at %1 shown %2").arg(s.b % 2 ? "end" : "start").arg(on);
        case Kind::LabelColorDefaults:
            e.setColorDefaults(on);
            return QStringLiteral("colour defaults %1").arg(on);
        case Kind::LabelColorFromLine:
            e.setColorFromLine(s.b % 2 ? LineTextColorPart::Background : LineTextColorPart::Text, on);
            return QStringLiteral("colour from line %1").arg(on);
        case Kind::LabelColor:
            e.setColor(s.b % 2 ? LineTextColorPart::Background : LineTextColorPart::Text, TColor(s.c % 0x1000000));
            return QStringLiteral("label colour");
        case Kind::LabelEnd:
            // 0 or 1 from a; the step's text is the matching entry.
            e.selectOffsetPosition(int(s.a % 2));
            return LineTextEditor::offsetPositionEntries().value(int(s.a % 2));
        case Kind::LabelNoOffset:
            e.setNoOffset(on);
            return QStringLiteral("No offset %1").arg(on);
        case Kind::LabelOffset: {
            const QString text = offsetText(s.b);
            e.commitOffset(s.c % 2 ? OffsetAxis::Vertical : OffsetAxis::Horizontal, text);
            return QStringLiteral("label offset \"%1\"").arg(text);
        }
        case Kind::Undo:
        case Kind::Redo:
        case Kind::UndoRedo:
            // The working copy is the three line text tables of the data module, compared whole as
            // sorted texts.
            return history(s, [this] {
                return rowTexts(m_dm->cdsLineMapLineTextVisible) + rowTexts(m_dm->cdsLineMapLineTextColor) +
                       rowTexts(m_dm->cdsLineMapLineTextOffset);
            });
        case Kind::Save: {
            const int lineId = e.lineId();
            const LabelLook shown = labelLook(*m_doc, e);
            const Result saved = e.save();
            ++m_saves;
            // Unlike the other pages, this page is marked closed before the save's result is
            // checked.
            m_page = Page::None;
            if (!saved.ok || !saved.messages.isEmpty()) {
                fail(QStringLiteral("save"),
                     QStringLiteral("saving the line text said: ") + saved.messages.join(" / "));
                return QStringLiteral("Save changes (line text)");
            }
            checkDisk(QStringLiteral("saving the line text"), [&](MapDocument &reopened) {
                LineTextEditor again(reopened);
                if (!again.open(lineId).ok || labelLook(reopened, again) != shown)
                    fail(QStringLiteral("reopen"), QStringLiteral("the line text shows otherwise after reopening"));
            });
            return QStringLiteral("Save changes (line text)");
        }
        case Kind::Cancel: {
            const Result r = e.cancel();
            m_page = Page::None;
            if (!r.ok || !r.messages.isEmpty())
                fail(QStringLiteral("cancel"), r.message());
            checkDisk(QStringLiteral("closing the line text page without saving"));
            return QStringLiteral("Close without save (line text)");
        }
        default:
            return QString();
        }
    }

    // --- the network as the edits mean it --------------------------------------------------------

    struct Network {
        // Names by ID; new entries are numbered by nextId, and checkNetwork fails if the disk
        // numbers them otherwise.
        QMap<int, QString> stations, lines, maps; // by ID
        // A line has an entry only while it serves at least one station.
        QMap<int, QList<int>> served;             // line → its stations in order
    };

    // A name as a user's typing is stored: without spaces and control characters at its ends.
    static QString trimmedName(const QString &typed)
    {
        // Strips at both ends only: "  Stop 3\n" becomes "Stop 3", while a tab inside a name
        // stays.
        const auto blank = [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; };
        qsizetype from = 0, to = typed.size();
        while (from < to && blank(typed[from]))
            ++from;
        while (to > from && blank(typed[to - 1]))
            --to;
        return typed.mid(from, to - from);
    }

    // IDs are the largest one + 1.
    static int nextId(const QMap<int, QString> &byId) { return byId.isEmpty() ? 1 : byId.lastKey() + 1; }

    // The first ID in ID order whose name matches, or -1; case-sensitive unless told otherwise.
    static int idNamed(const QMap<int, QString> &byId, const QString &name, Qt::CaseSensitivity cs = Qt::CaseSensitive)
    {
        for (auto it = byId.cbegin(); it != byId.cend(); ++it)
            if (it->compare(name, cs) == 0)
                return it.key();
        return -1;
    }

    // The maps on which one of these lines is drawn, as the map tables last read say.
    QList<int> mapsDrawing(const QSet<int> &lines) const
    {
        QList<int> maps;
        // Read from m_mapTables, not from the program's tables; each map is listed once, in
        // ascending order.
        const Table lineRows = m_mapTables.value(m_dm->cdsLineMapLines.fileName());
        for (int r = 0; r < lineRows.rowCount(); ++r)
            if (lines.contains(lineRows.intValue(r, QStringLiteral("LineID"))))
                maps.append(lineRows.intValue(r, QStringLiteral("LineMapID")));
        std::sort(maps.begin(), maps.end());
        maps.erase(std::unique(maps.begin(), maps.end()), maps.end());
        return maps;
    }

    void dropMapRows(const QString &prefix, int map, const Table::Predicate &which)
    {
        // Only a file present in the cache is changed; a map without that file is skipped.
        const QString key = Tdm1::perMapFileName(prefix, map);
        if (m_mapTables.contains(key))
            m_mapTables[key].removeIf(which);
    }

    // What a network edit reported against what the model says it must.
    void expectOutcome(const Result &r, bool succeeds, const QString &what)
    {
        // A mismatch between reported and expected outcome is a model failure.
        if (r.ok != succeeds)
            fail(QStringLiteral("model"),
                 QStringLiteral("%1 %2, where it must %3")
                     .arg(what, r.ok ? QStringLiteral("succeeded") : QStringLiteral("failed"),
                          succeeds ? QStringLiteral("succeed") : QStringLiteral("be refused")));
    }

    // Every table of all maps and every map's own files, by file name.
    static QMap<QString, Table> mapTablesOf(Tdm1 &dm)
    {
        QMap<QString, Table> out;
        // The six shared tables go under their file names, then each map's three tables, loaded
        // through MapRows, under that map's per-map names.
        for (Table *t : {&dm.cdsLineMapLines, &dm.cdsLineMapLineSections, &dm.cdsLineMapLineConnections,
                         &dm.cdsLineMapLineTextVisible, &dm.cdsLineMapLineTextColor, &dm.cdsLineMapLineTextOffset})
            out.insert(t->fileName(), *t);
        for (const LineMapNameRow &m : readRows<LineMapNameRow>(dm.cdsLineMaps)) {
            MapRows rows(dm);
            rows.load(dm, m.ID);
            for (Table *t : {&rows.stations, &rows.stationPrefs, &rows.multiStationPrefs})
                out.insert(t->fileNameFor(m.ID), *t);
        }
        return out;
    }

    // The stations, lines, their stations and the maps on disk against the model.
    void checkNetwork(Tdm1 &fresh, const QString &after)
    {
        // Collects rows into ID → name through a pointer to the name member.
        const auto byId = [](const auto &rows, auto name) {
            QMap<int, QString> out;
            for (const auto &r : rows)
                out.insert(r.ID, r.*name);
            return out;
        };
        // The entries of one that the other lacks or names otherwise.
        const auto names = [](const QMap<int, QString> &m, const QMap<int, QString> &other) {
            QStringList out;
            for (auto it = m.cbegin(); it != m.cend(); ++it)
                if (!other.contains(it.key()) || other.value(it.key()) != *it)
                    out << QStringLiteral("%1 \"%2\"").arg(it.key()).arg(*it);
            return out.join(QStringLiteral(", "));
        };
        // Stations, then lines, then maps; the first kind that differs fails and ends the check,
        // listing entries missing or named otherwise on each side.
        const std::tuple<QString, QMap<int, QString>, const QMap<int, QString> *> kinds[] = {
            {QStringLiteral("stations"), byId(readRows<StationNameRow>(fresh.cdsStations), &StationNameRow::Station),
             &m_net.stations},
            {QStringLiteral("lines"), byId(readRows<LineNameRow>(fresh.cdsLines), &LineNameRow::Line), &m_net.lines},
            {QStringLiteral("maps"), byId(readRows<LineMapNameRow>(fresh.cdsLineMaps), &LineMapNameRow::Name),
             &m_net.maps}};
        for (const auto &[what, stored, meant] : kinds)
            if (stored != *meant) {
                fail(QStringLiteral("model"), QStringLiteral("after %1 the %2 on disk have [%3], the edits mean [%4]")
                                                  .arg(after, what, names(stored, *meant), names(*meant, stored)));
                return;
            }
        // Rebuilds served from disk: each line's rows are sorted by LineStationNumber (then
        // station ID), and only the station IDs are kept.
        QMap<int, QList<std::pair<int, int>>> numbered;
        for (const LineStationRow &r : readRows<LineStationRow>(fresh.cdsLineStations))
            numbered[r.LineID].append({r.LineStationNumber, r.StationID});
        QMap<int, QList<int>> served;
        for (auto it = numbered.begin(); it != numbered.end(); ++it) {
            std::sort(it->begin(), it->end());
            for (const auto &[number, station] : *it)
                served[it.key()].append(station);
        }
        // Only lines whose lists differ appear in the message.
        if (served != m_net.served) {
            QStringList stored, meant;
            for (auto it = served.cbegin(); it != served.cend(); ++it)
                if (m_net.served.value(it.key()) != *it)
                    stored << QStringLiteral("line %1 serves %2").arg(it.key()).arg(idList(*it));
            for (auto it = m_net.served.cbegin(); it != m_net.served.cend(); ++it)
                if (served.value(it.key()) != *it)
                    meant << QStringLiteral("line %1 serves %2").arg(it.key()).arg(idList(*it));
            fail(QStringLiteral("model"),
                 QStringLiteral("after %1 on disk [%2], the edits mean [%3]")
                     .arg(after, stored.join(QStringLiteral("; ")), meant.join(QStringLiteral("; "))));
        }
    }

    // IDs joined by spaces for failure texts.
    static QString idList(const QList<int> &ids)
    {
        QStringList out;
        for (const int id : ids)
            out << QString::number(id);
        return out.join(QLatin1Char(' '));
    }

    // --- what must hold after every save ------------------------------------------------------

    // Reads the project back from disk as a restarted program would and compares it with what
    // the program holds; with the editor open, also the map as a freshly opened editor shows it
    // (`reopened` then looks at the page that was just saved).
    void checkDisk(const QString &after, const std::function<void(MapDocument &)> &reopened = {})
    {
        // Nothing is checked once a failure is recorded, so m_mapTables is not refreshed after it.
        if (m_failure)
            return;
        ScriptedPrompts prompts;
        Tdm1 fresh;
        fresh.state.programDirectory = programDataDir();
        const Result opened = fresh.LoadProject(pprPath());
        if (!opened.ok || !opened.messages.isEmpty()) {
            fail(QStringLiteral("read back"),
                 QStringLiteral("after %1 the project opens saying: %2").arg(after, opened.message()));
            return;
        }
        // Every table of all maps and of the network: what is on disk is what the program holds.
        QList<Table *> held = m_dm->allTables(), stored = fresh.allTables();
        // Tables are paired by position in allTables, so both objects must list them in the same
        // order; tables without a file, per-map tables, cdsProject and cdsDayGroups are skipped.
        for (int i = 0; i < held.size(); ++i) {
            const Table &t = *held[i];
            if (t.fileName().isEmpty() || t.hasFilePerId() || &t == &m_dm->cdsProject || &t == &m_dm->cdsDayGroups)
                continue;
            if (const QString d = tableDifference(t, *stored[i]); !d.isEmpty()) {
                fail(QStringLiteral("read back"),
                     QStringLiteral("after %1, %2 on disk differs from the program: %3").arg(after, t.fileName(), d));
                return;
            }
        }
        // With the editor open, the open map's own rows held by the document must match those
        // freshly loaded, then a fresh MapDocument must draw the same lines and station rows with
        // the same settings.
        if (m_doc) {
            // The open map's own rows.
            MapRows rows(fresh);
            if (const Result r = rows.load(fresh, m_doc->lineMapId()); !r.ok) {
                fail(QStringLiteral("read back"), r.message());
                return;
            }
            const std::pair<const Table *, const Table *> mapTables[] = {
                {&m_doc->rows().stations, &rows.stations},
                {&m_doc->rows().stationPrefs, &rows.stationPrefs},
                {&m_doc->rows().multiStationPrefs, &rows.multiStationPrefs}};
            for (const auto &[h, s] : mapTables)
                if (const QString d = tableDifference(*h, *s); !d.isEmpty()) {
                    fail(QStringLiteral("read back"), QStringLiteral("after %1, %2 on disk differs from the editor: %3")
                                                          .arg(after, h->fileNameFor(m_doc->lineMapId()), d));
                    return;
                }
            // The map as the editor draws it, and what the page shows.
            MapDocument doc(fresh, m_doc->lineMapId());
            doc.load();
            // The scene is built twice: from the program's data and from the disk.
            const MapScene was = MapScene::build(*m_dm, m_doc->lineMapId(), m_doc->prefs(), m_doc->rows());
            const MapScene is = MapScene::build(fresh, doc.lineMapId(), doc.prefs(), doc.rows());
            if (!(doc.prefs() == m_doc->prefs()) || was.lines() != is.lines() ||
                stationRowsText(was.stationRows()) != stationRowsText(is.stationRows()))
                fail(QStringLiteral("reopen"),
                     QStringLiteral("after %1 the map draws otherwise when reopened").arg(after));
            // The page check runs only if nothing has failed yet.
            if (reopened && !m_failure)
                reopened(doc);
        }
        if (m_failure)
            return;
        // Network names and served lists against the model.
        checkNetwork(fresh, after);
        // The rows of every map: a save in the editor changes those of its own map only, every
        // other step those its cascade takes out.
        QMap<QString, Table> now = mapTablesOf(fresh);
        // own is the open map's ID only when a page check was passed in, that is after a save in
        // the editor; that map's rows are then left out, since the save may change them. Other
        // steps, Cancel included, compare every map.
        const int own = reopened && m_doc ? m_doc->lineMapId() : -1;
        // Keys from both sides, so a file that appears or disappears is caught; value() gives an
        // empty table for a missing key.
        QStringList keys = now.keys() + m_mapTables.keys();
        keys.removeDuplicates();
        for (const QString &key : keys) {
            Table expected = m_mapTables.value(key), stored = now.value(key);
            if (own >= 0) {
                // The open map's own files are skipped whole.
                if (stored.hasFilePerId() && key == stored.fileNameFor(own))
                    continue;
                const auto ofOwn = [&](const Table &t, int r) {
                    return t.intValue(r, QStringLiteral("LineMapID")) == own;
                };
                // In shared tables only the open map's rows are dropped, on both sides.
                if (!stored.hasFilePerId()) {
                    expected.removeIf(ofOwn);
                    stored.removeIf(ofOwn);
                }
            }
            if (const QString d = tableDifference(expected, stored); !d.isEmpty()) {
                fail(QStringLiteral("map tables"),
                     QStringLiteral("after %1, %2 on disk is not what the step leaves (held: what it leaves): %3")
                         .arg(after, key, d));
                return;
            }
        }
        // The disk's tables become the new baseline only after every map table matched.
        m_mapTables = now;
        // Last, the integrity check: any problem or message fails.
        const ResultOf<QStringList> checked = checkProjectIntegrity(fresh);
        if (!checked.value.isEmpty() || !checked.messages.isEmpty())
            fail(QStringLiteral("integrity"),
                 QStringLiteral("after %1: %2").arg(after, (checked.value + checked.messages).mid(0, 4).join(" / ")));
    }

    // Drawn from by next, nextOnSections and createProject, so the sequence depends on the order
    // of those calls.
    std::mt19937 m_rng;
    // A temporary folder under the scratch directory holding session.ppr and its table files,
    // removed with the session.
    QTemporaryDir m_dir{QDir(scratchDir()).filePath(QStringLiteral("corvetta-session-XXXXXX"))};
    // Collects what the program shows during a step; cleared at the start of each run.
    ScriptedPrompts m_prompts;
    // The running program's data module; restart replaces it.
    std::unique_ptr<Tdm1> m_dm;
    // Non-null while the editor is open; dispatch uses it to tell the main window from the editor.
    std::unique_ptr<MapDocument> m_doc;
    std::unique_ptr<SectionEditor> m_sections;
    std::unique_ptr<StationEditor> m_stations;
    std::unique_ptr<TransferStationEditor> m_transfers;
    std::unique_ptr<LineTextEditor> m_lineText;
    // The page taking steps; None again after a save, cancel or close.
    Page m_page = Page::None;
    std::optional<Failure> m_failure;
    // Counts freshName calls so that names of one session differ.
    int m_nameCounter = 0;
    // Direction steps still to come in the current walk.
    int m_walkLeft = 0;
    // The walk's direction, 0–7.
    int m_walkDirection = 0;
    // Returned by saves().
    int m_saves = 0;
    // The network as the edits mean it, compared with the disk by checkNetwork.
    Network m_net;
    QMap<QString, Table> m_mapTables; // as the last check read them from disk, by file name
};

} // namespace corvetta::test::session
