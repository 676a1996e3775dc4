// Drawing whole maps automatically, on the networks users bring and on generated ones that are
// hard to draw:
//   - the six real line graphs of ../shared/realnets (set CORVETTA_REALNETS to another folder),
//   - the GTFS feeds of ../shared/realfeeds (CORVETTA_REALFEEDS): Caltrain with its default
//     route types, Warsaw with all of them, Kuopio and HART with their buses,
//   - generated stress networks (tests/support/stressnetworks.h): 16 dense cities of 330–640
//     stations with 8–20 lines through one centre, and bus networks of about 3,000 stops and
//     70 routes, with the parameters and seeds below.
//
// First, per network, what a user gets: the network imported with the program's own first-map
// step (the layout, the map written, its names arranged), each in a process of its own so that
// its peak memory is its own; the stored map is then judged by the independent checker
// (tests/support/mapfigures.h): the rules never to be broken, the violations of the rules kept
// wherever possible, bends per stretch, detours, crossings between stations against the
// geography's. Then Google Benchmark times the layout alone (after one run to warm up) and one
// full drawing of the map it makes, and prints the layout's time beside that ratio.
//
// CORVETTA_LAYOUT_ONLY=NAME[,NAME…] takes those networks alone (e.g. Berlin,City-8-1).
// CORVETTA_LAYOUT_PROJECTS=DIR keeps each imported project in DIR/NAME, for `corvetta render`.
// CORVETTA_LAYOUT_COSTS=NAME=VALUE,… lays the networks out with other costs (the names of
// layout::Costs), for trying weights without building again.
// CORVETTA_LAYOUT_NO_FIGURES=1 skips the first part.

#include "ratioharness.h"

#include "base/prompts.h"
#include "import/gtfs.h"
#include "import/importer.h"
#include "import/linegraph.h"
#include "linemap/arrange/arrangemap.h"
#include "linemap/arrange/storedlines.h"
#include "linemap/layout/layout.h"
#include "linemap/output/mapoutput.h"
#include "linemap/render/canvas.h"
#include "linemap/render/mapscene.h"
#include "linemap/render/renderer.h"
#include "mapfigures.h"
#include "storage/linemaprows.h"
#include "storage/maprows.h"
#include "storage/networkrows.h"
#include "storage/tdm1.h"
#include "stressnetworks.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

using namespace corvetta;

namespace {

struct Network {
    Network(std::string name, ImportedNetwork network, QString source = {},
            RouteTypeFilter types = RouteTypeFilter::defaults())
        : name(std::move(name)), network(std::move(network)), source(std::move(source)), types(std::move(types))
    {
    }
    std::string name;
    ImportedNetwork network; // as the import reads it
    QString source;          // the file a user imports; empty for a generated network
    RouteTypeFilter types = RouteTypeFilter::defaults();
    layout::Input input;
};

layout::Input inputOf(const ImportedNetwork &network)
{
    layout::Input in;
    in.positions = layout::Positions::Geographic;
    for (const ImportedStation &s : network.stations)
        in.stations.append({s.id, s.longitude, s.latitude, s.name});
    for (const ImportedLine &l : network.lines)
        in.lines.append({l.id, l.edges, l.stations, l.name});
    return in;
}

// A generated network in the form the import hands on.
ImportedNetwork importedOf(const layout::Input &in)
{
    ImportedNetwork n;
    for (const layout::Station &s : in.stations) {
        double lon = s.x, lat = s.y;
        if (in.positions == layout::Positions::Planar) {
            // Metres around 48° north.
            lat = 48.0 - s.y / 111320.0;
            lon = 11.0 + s.x / (111320.0 * std::cos(48.0 * M_PI / 180.0));
        }
        n.stations.append({s.id, s.name, lon, lat});
    }
    for (const layout::Line &l : in.lines) {
        ImportedLine line;
        line.id = l.id;
        line.name = QStringLiteral("L%1").arg(l.id);
        line.color = paletteColor(l.id);
        line.edges = l.edges;
        for (const auto &[a, b] : l.edges) {
            if (line.stations.isEmpty())
                line.stations.append(a);
            line.stations.append(b);
        }
        n.lines.append(line);
    }
    n.sourceStops = int(n.stations.size());
    return n;
}

QString sharedDir(const char *variable, const char *folder)
{
    const QString env = qEnvironmentVariable(variable);
    if (!env.isEmpty())
        return env;
    // Beside the checkout (/work/main and /work/shared), or beside the folder of worktrees.
    for (const QString &dir : {QStringLiteral(CORVETTA_SOURCE_DIR "/../shared/") + QLatin1String(folder),
                               QStringLiteral(CORVETTA_SOURCE_DIR "/../../shared/") + QLatin1String(folder)})
        if (QFileInfo(dir).isDir())
            return dir;
    return QString();
}

bool wanted(const std::string &name)
{
    if (!qEnvironmentVariableIsSet("CORVETTA_LAYOUT_ONLY"))
        return true;
    return qEnvironmentVariable("CORVETTA_LAYOUT_ONLY")
        .split(QLatin1Char(','))
        .contains(QString::fromStdString(name), Qt::CaseInsensitive);
}

std::vector<Network> &networks()
{
    static std::vector<Network> all;
    return all;
}

void addNetworks()
{
    const QDir realnets(sharedDir("CORVETTA_REALNETS", "realnets"));
    for (const auto &[name, file] : {std::pair{"Freiburg", "freiburg.json"}, std::pair{"Vienna", "wien.json"},
                                     std::pair{"Chicago", "chicago.json"}, std::pair{"Sydney", "sydney.json"},
                                     std::pair{"Berlin", "berlin.json"}, std::pair{"Stuttgart", "stuttgart.json"}}) {
        const QString path = realnets.filePath(QLatin1String(file));
        if (!wanted(name) || realnets.path().isEmpty() || !QFileInfo::exists(path))
            continue;
        Network n(name, {}, path);
        if (readLineGraphFile(path, n.network))
            networks().push_back(std::move(n));
    }
    const QDir feeds(sharedDir("CORVETTA_REALFEEDS", "realfeeds"));
    for (const auto &[name, file, types] : {std::tuple{"Caltrain", "caltrain.zip", RouteTypeFilter::defaults()},
                                            std::tuple{"Warsaw", "warsaw.zip", RouteTypeFilter::all()},
                                            std::tuple{"Kuopio", "kuopio.zip", RouteTypeFilter::all()},
                                            std::tuple{"HART", "hart.zip", RouteTypeFilter::all()}}) {
        const QString path = feeds.filePath(QLatin1String(file));
        if (!wanted(name) || feeds.path().isEmpty() || !QFileInfo::exists(path))
            continue;
        Network n(name, {}, path, types);
        if (readGtfsFeed(path, types, n.network))
            networks().push_back(std::move(n));
    }
    // 16 dense cities: 8 to 20 lines, two seeds each for most.
    const std::pair<int, quint32> cities[] = {{8, 1},   {8, 2},   {9, 3},   {10, 4},  {11, 5},  {12, 6},
                                              {12, 7},  {13, 8},  {14, 9},  {15, 10}, {16, 11}, {17, 12},
                                              {18, 13}, {19, 14}, {20, 15}, {20, 16}};
    for (const auto &[lines, seed] : cities) {
        const std::string name = "City-" + std::to_string(lines) + "-" + std::to_string(seed);
        if (wanted(name))
            networks().emplace_back(name, importedOf(stress::denseCity(lines, seed)));
    }
    for (const quint32 seed : {1u, 2u}) {
        const std::string name = "Bus-" + std::to_string(seed);
        if (wanted(name))
            networks().emplace_back(name, importedOf(stress::busNetwork(3000, 70, seed)));
    }
    for (Network &n : networks())
        n.input = inputOf(n.network);
}

TLineMapPrefs templatePrefs()
{
    TLineMapPrefs prefs; // the template's raster 20 and line width 6
    prefs.LineRasterWidth = 20;
    prefs.LineDrawWidth = 6;
    prefs.MultiStationRoundParallel = true;
    return prefs;
}

// The layout's costs, with any changed by CORVETTA_LAYOUT_COSTS (e.g. "move=3,sharpAtStation=30"),
// for trying other weights without building again.
layout::Costs costs()
{
    layout::Costs c;
    const QStringList settings =
        qEnvironmentVariable("CORVETTA_LAYOUT_COSTS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    const std::map<QString, double *> named{{QStringLiteral("step"), &c.step},
                                            {QStringLiteral("diagonal"), &c.diagonal},
                                            {QStringLiteral("bend45"), &c.bend45},
                                            {QStringLiteral("bend90"), &c.bend90},
                                            {QStringLiteral("bend135"), &c.bend135},
                                            {QStringLiteral("move"), &c.move},
                                            {QStringLiteral("bendBetween"), &c.bendBetween},
                                            {QStringLiteral("meanDisplacement"), &c.meanDisplacement},
                                            {QStringLiteral("sharpAtStation"), &c.sharpAtStation},
                                            {QStringLiteral("crowd"), &c.crowd},
                                            {QStringLiteral("misdirected"), &c.misdirected},
                                            {QStringLiteral("corridor"), &c.corridor},
                                            {QStringLiteral("spacing"), &c.spacing},
                                            {QStringLiteral("chainStray"), &c.chainStray},
                                            {QStringLiteral("farthest"), &c.farthest},
                                            {QStringLiteral("crowdedApart"), &c.crowdedApart},
                                            {QStringLiteral("searchGain"), &c.searchGain},
                                            {QStringLiteral("through"), &c.through}};
    for (const QString &setting : settings) {
        const QString name = setting.section(QLatin1Char('='), 0, 0).trimmed();
        const double value = setting.section(QLatin1Char('='), 1).toDouble();
        if (const auto it = named.find(name); it != named.end())
            *it->second = value;
        else if (name == QLatin1String("candidateRadius"))
            c.candidateRadius = int(value);
        else if (name == QLatin1String("straightenRounds"))
            c.straightenRounds = int(value);
        else if (name == QLatin1String("orders"))
            c.orders = int(value);
        else if (name == QLatin1String("partsApart"))
            c.partsApart = value != 0;
        else if (name == QLatin1String("searchRounds"))
            c.searchRounds = int(value);
        else
            std::fprintf(stderr, "CORVETTA_LAYOUT_COSTS: no cost named %s\n", qPrintable(name));
    }
    return c;
}

// What the child process reports of one network.
struct Row {
    int stations = 0, stretches = 0;
    double importMs = 0, layoutMs = 0;
    bool drawn = false;
    int neverBroken = 0, violations = 0;
    double bendsPerStretch = 0, maxDetour = 0, detour95 = 0;
    int crossings = 0, geographicCrossings = 0, strayPieces = 0;
    int width = 0, height = 0;
    char note[160] = {};
};

// The network imported as a user imports it, its first map judged. Runs in the child.
Row importAndJudge(const Network &n)
{
    Row row;
    QTemporaryDir temp;
    const QString folder =
        qEnvironmentVariableIsSet("CORVETTA_LAYOUT_PROJECTS")
            ? QDir(qEnvironmentVariable("CORVETTA_LAYOUT_PROJECTS")).filePath(QString::fromStdString(n.name))
            : temp.path();
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    ImportRequest request;
    request.projectFile = QDir(folder).filePath(QString::fromStdString(n.name) + QStringLiteral(".ppr"));
    request.replace = true;
    request.firstMap = programFirstMapStep();
    request.routeTypes = n.types;
    request.programDirectory = QStringLiteral(CORVETTA_BUILD_DIR "/share/corvetta");
    ImportSummary summary;
    QElapsedTimer timer;
    timer.start();
    Result imported;
    if (!n.source.isEmpty()) {
        request.source = n.source;
        imported = importNetwork(request, summary);
    } else {
        imported = writeImportedProject(n.network, request, summary);
    }
    row.importMs = double(timer.nsecsElapsed()) / 1e6;
    row.drawn = imported && summary.mapDrawn;
    if (!imported || !summary.mapDrawn) {
        const QString why = (imported ? summary.mapNote : imported.messages).join(QLatin1Char(' ')).left(150);
        std::snprintf(row.note, sizeof row.note, "%s", qPrintable(why));
        return row;
    }
    ScriptedPrompts prompts;
    Tdm1 dm;
    dm.state.programDirectory = request.programDirectory;
    dm.state.leaveFilesAlone = true;
    dm.LoadProject(request.projectFile);
    mapfigures::StoredMap stored;
    const QString why = mapfigures::readStoredMap(dm, mapfigures::findMap(dm, firstMapName()), stored);
    if (!why.isEmpty()) {
        std::snprintf(row.note, sizeof row.note, "%s", qPrintable(why));
        return row;
    }
    const mapfigures::Figures f = mapfigures::measure(stored);
    row.stations = int(stored.stationNames.size());
    row.stretches = f.stretches;
    row.neverBroken = f.neverBroken();
    row.violations = f.violations();
    row.bendsPerStretch = f.bendsPerStretch;
    row.maxDetour = f.maxDetour;
    row.detour95 = f.detour95;
    row.crossings = f.crossingsAway;
    row.geographicCrossings = f.geographicCrossings;
    row.strayPieces = int(f.strayPieces.size());
    row.width = stored.width;
    row.height = stored.height;
    if (qEnvironmentVariableIsSet("CORVETTA_LAYOUT_REPORT"))
        std::fprintf(stderr, "== %s\n%s\n", n.name.c_str(), qPrintable(mapfigures::report(stored, f)));
    return row;
}

void printFigures()
{
    std::printf("%-12s %11s %9s %7s %7s %9s %6s %6s %11s %6s %6s %8s %11s\n", "network", "stations/st", "import ms",
                "broken", "violat", "bends/st", "detour", "95%", "cross/geo", "stray", "peakMB", "layoutms", "map px");
    for (const Network &n : networks()) {
        int pipes[2];
        if (pipe(pipes) != 0)
            return;
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            close(pipes[0]);
            Row row = importAndJudge(n);
            QElapsedTimer timer;
            timer.start();
            const layout::Outcome out = layout::layoutMap(n.input, templatePrefs(), {}, costs());
            row.layoutMs = double(timer.nsecsElapsed()) / 1e6;
            if (!out.result && row.note[0] == 0)
                std::snprintf(row.note, sizeof row.note, "%s", qPrintable(out.result.message().left(150)));
            std::ignore = write(pipes[1], &row, sizeof row);
            _exit(0);
        }
        close(pipes[1]);
        Row row;
        const bool got = read(pipes[0], &row, sizeof row) == ssize_t(sizeof row);
        close(pipes[0]);
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        if (!got) {
            std::printf("%-12s the child process ended without figures (status %d)\n", n.name.c_str(), status);
            continue;
        }
        std::printf("%-12s %5d/%-5d %9.0f %7d %7d %9.3f %6.2f %6.2f %5d/%-5d %6d %6.0f %8.0f %5dx%-5d %s\n",
                    n.name.c_str(), row.stations, row.stretches, row.importMs, row.neverBroken, row.violations,
                    row.bendsPerStretch, row.maxDetour, row.detour95, row.crossings, row.geographicCrossings,
                    row.strayPieces, double(usage.ru_maxrss) / 1024.0, row.layoutMs, row.width, row.height,
                    row.drawn ? "" : row.note);
    }
    std::fflush(stdout);
}

// The laid-out map in tables of its own, as a project holds it, for drawing it.
struct DrawnMap {
    ScriptedPrompts prompts;
    Tdm1 dm;
    MapRows rows{dm};
    TLineMapPrefs prefs;
};

std::unique_ptr<DrawnMap> drawnMap(const Network &n)
{
    auto m = std::make_unique<DrawnMap>();
    const layout::Outcome out = layout::layoutMap(n.input, templatePrefs(), {}, costs());
    m->prefs = laidOutPrefs(templatePrefs(), out.layout);
    for (const layout::Station &s : n.input.stations)
        appendStation(m->dm, {s.id, s.name});
    for (const LineDrawing &line : storedLines(out.layout)) {
        appendLine(m->dm, {line.lineId, QStringLiteral("L%1").arg(line.lineId)});
        appendLineMapLine(m->dm, {.LineMapID = 1, .LineID = line.lineId});
        for (int i = 0; i < line.sections.size(); ++i) {
            const TLineSection &s = line.sections[i];
            appendLineMapLineSection(m->dm,
                                     {1, line.lineId, i + 1, s.Group, 0, s.StartX, s.StartY, s.EndX, s.EndY, s.Degree});
        }
        for (const LineMapStationRow &r : line.stations)
            appendLineMapStation(m->rows.stations, r);
    }
    return m;
}

// One full drawing of the map, as map output draws it when it opens: the scene built from the
// tables and drawn at the size the output window fits it to.
void BM_Draw(benchmark::State &state)
{
    const Network &n = networks()[size_t(state.range(0))];
    static std::map<size_t, std::unique_ptr<DrawnMap>> maps;
    auto &m = maps[size_t(state.range(0))];
    if (!m)
        m = drawnMap(n);
    state.SetLabel(n.name);
    RenderSettings settings;
    const ZoomedSize fitted = fittingZoom(std::max(1, m->prefs.Width), std::max(1, m->prefs.Height));
    settings.zoom = fitted.zoom;
    settings.width = fitted.width;
    settings.height = fitted.height;
    ImageCanvas canvas(QSize(fitted.width, fitted.height));
    drawScene(MapScene::build(m->dm, 1, m->prefs, m->rows), settings, canvas); // warming up
    for (auto _ : state) {
        drawScene(MapScene::build(m->dm, 1, m->prefs, m->rows), settings, canvas);
        benchmark::DoNotOptimize(canvas.image().constBits());
    }
}

void BM_Layout(benchmark::State &state)
{
    const Network &n = networks()[size_t(state.range(0))];
    state.SetLabel(n.name);
    const layout::Costs c = costs();
    benchmark::DoNotOptimize(layout::layoutMap(n.input, templatePrefs(), {}, c).layout.lines.size()); // warming up
    for (auto _ : state) {
        const layout::Outcome out = layout::layoutMap(n.input, templatePrefs(), {}, c);
        benchmark::DoNotOptimize(out.layout.lines.size());
    }
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runWithRatios(
        argc, argv,
        [](const bench::RatioReporter &r) {
            // Times in ms; the ratio from processor time, which a busy machine disturbs least.
            std::printf("\n%-12s %10s %10s %12s %10s %16s\n", "network", "layout ms", "cpu ms", "drawing ms", "cpu ms",
                        "layout / drawing");
            for (size_t i = 0; i < networks().size(); ++i) {
                const Network &n = networks()[i];
                const std::string layoutName = "BM_Layout/" + std::to_string(i);
                const std::string drawName = "BM_Draw/" + std::to_string(i);
                const double cpu = r.cpu(layoutName), drawCpu = r.cpu(drawName);
                if (cpu <= 0)
                    continue;
                std::printf("%-12s %10.1f %10.1f %12.1f %10.1f %16.2f\n", n.name.c_str(), r.real(layoutName), cpu,
                            r.real(drawName), drawCpu, drawCpu > 0 ? cpu / drawCpu : 0.0);
            }
            std::printf("Goals: at most 100 ms on each of the six shared networks, under 2 s on the dense cities, "
                        "under 20 s on the bus networks.\n");
        },
        []() {
            addNetworks();
            for (size_t i = 0; i < networks().size(); ++i) {
                benchmark::RegisterBenchmark("BM_Layout", BM_Layout)->Arg(int(i))->Unit(benchmark::kMillisecond);
                benchmark::RegisterBenchmark("BM_Draw", BM_Draw)->Arg(int(i))->Unit(benchmark::kMillisecond);
            }
            if (!qEnvironmentVariableIsSet("CORVETTA_LAYOUT_NO_FIGURES"))
                printFigures();
        });
}
