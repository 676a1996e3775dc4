// Drawing whole maps automatically: the six real line graphs of ../shared/realnets (when that
// folder is there; set CORVETTA_REALNETS to another folder) and a generated network of 450
// stations and 550 edges. Each layout (line ordering included) is reported beside the figures
// published for the grid-graph method, and as a ratio to one full drawing of the map it makes,
// measured in the same run. Before the timings the quality figures of every network are printed.
// CORVETTA_LAYOUT_ONLY=NAME (e.g. Berlin, Generated) takes that network alone.
// CORVETTA_LAYOUT_PROJECTS=DIR also writes each real network as a project DIR/NAME/NAME.ppr
// whose first map is drawn as an import draws it, for looking at with `corvetta render`.
// CORVETTA_LAYOUT_COSTS=NAME=VALUE,… lays the networks out with other costs (the names of
// layout::Costs), for trying weights without building again.

#include "ratioharness.h"

#include "import/linegraph.h"
#include "linemap/arrange/arrangemap.h"
#include "linemap/arrange/firstmap.h"
#include "linemap/arrange/storedlines.h"
#include "linemap/layout/layout.h"
#include "linemap/output/mapoutput.h"
#include "linemap/render/canvas.h"
#include "linemap/render/mapscene.h"
#include "linemap/render/renderer.h"
#include "storage/linemaprows.h"
#include "storage/maprows.h"
#include "storage/networkrows.h"
#include "storage/prompts.h"
#include "storage/tdm1.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>

using namespace corvetta;

namespace {

struct Published {
    const char *name;
    const char *file;
    int stations, edges;
    double ms;
};

// The published figures of the reference method on a 2-core machine.
const Published kPublished[] = {
    {"Freiburg", "freiburg.json", 74, 79, 37},  {"Vienna", "wien.json", 98, 105, 85},
    {"Chicago", "chicago.json", 143, 154, 162}, {"Sydney", "sydney.json", 175, 202, 202},
    {"Berlin", "berlin.json", 172, 190, 192},   {"Stuttgart", "stuttgart.json", 192, 228, 171},
};

// A line graph in GeoJSON, read by the import's reader, as the layout's input.
layout::Input readNetwork(const QString &path, ImportedNetwork &network)
{
    layout::Input in;
    in.positions = layout::Positions::Geographic;
    if (!readLineGraphFile(path, network))
        return in;
    for (const ImportedStation &s : network.stations)
        in.stations.append({s.id, s.longitude, s.latitude, s.name});
    for (const ImportedLine &l : network.lines)
        in.lines.append({l.id, l.edges, l.stations});
    return in;
}

// A generated network: a jittered grid of stations with lines running across it in straight
// and bent runs, so that lines share stretches and part. Lines first start from stations no line
// serves yet, until every station is served, then run anywhere until the edges are complete.
layout::Input generated(int stationsWanted, int edgesWanted)
{
    layout::Input in;
    const int side = int(std::ceil(std::sqrt(double(stationsWanted))));
    quint32 seed = 12345;
    const auto next = [&]() {
        seed = seed * 1664525u + 1013904223u;
        return double(seed >> 8) / double(1u << 24);
    };
    for (int i = 0; i < stationsWanted; ++i)
        in.stations.append(
            {i + 1, (i % side) * 100.0 + (next() - 0.5) * 40, (i / side) * 100.0 + (next() - 0.5) * 40, QString()});
    const auto station = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < side && y < side && y * side + x < stationsWanted ? y * side + x : -1;
    };
    std::vector<bool> served(size_t(stationsWanted), false);
    int servedCount = 0;
    const auto serve = [&](int s) {
        if (!served[size_t(s)]) {
            served[size_t(s)] = true;
            ++servedCount;
        }
    };
    QSet<std::pair<int, int>> used;
    int lineId = 0;
    while (int(used.size()) < edgesWanted && lineId < 400) {
        const bool covering = servedCount < stationsWanted;
        int start = int(next() * stationsWanted);
        if (covering)
            while (served[size_t(start)])
                start = (start + 1) % stationsWanted;
        int x = start % side, y = start / side;
        int dx = next() < 0.5 ? 1 : 0, dy = 1 - dx;
        if (next() < 0.5) {
            dx = -dx;
            dy = -dy;
        }
        layout::Line l;
        l.id = ++lineId;
        const int len = 6 + int(next() * 10);
        for (int k = 0; k < len && int(used.size()) < edgesWanted; ++k) {
            if (next() < 0.2)
                std::swap(dx, dy);
            int nb = station(x + dx, y + dy);
            if (covering && (nb < 0 || served[size_t(nb)]))
                for (const auto &[tx, ty] : {std::pair{dy, dx}, std::pair{-dy, -dx}}) {
                    const int other = station(x + tx, y + ty);
                    if (other >= 0 && !served[size_t(other)]) {
                        dx = tx;
                        dy = ty;
                        nb = other;
                        break;
                    }
                }
            if (nb < 0)
                break;
            const int a = station(x, y) + 1, b = nb + 1;
            l.edges.append({a, b});
            used.insert({std::min(a, b), std::max(a, b)});
            serve(a - 1);
            serve(b - 1);
            x = nb % side;
            y = nb / side;
        }
        if (!l.edges.isEmpty())
            in.lines.append(l);
    }
    return in;
}

QString realnetsDir()
{
    const QString env = qEnvironmentVariable("CORVETTA_REALNETS");
    if (!env.isEmpty())
        return env;
    // Beside the checkout (/work/main and /work/shared), or beside the folder of worktrees.
    for (const QString &dir : {QStringLiteral(CORVETTA_SOURCE_DIR "/../shared/realnets"),
                               QStringLiteral(CORVETTA_SOURCE_DIR "/../../shared/realnets")})
        if (QFileInfo(dir).isDir())
            return dir;
    return QStringLiteral(CORVETTA_SOURCE_DIR "/../shared/realnets");
}

struct Network {
    std::string name;
    layout::Input input;
    double publishedMs = 0;
};

// The network as a new project in `folder`, its first map drawn as an import draws it.
void writeProject(const QString &folder, const QString &name, const ImportedNetwork &network)
{
    QDir().mkpath(folder);
    ScriptedPrompts prompts;
    Tdm1 dm(&prompts);
    dm.state.programDirectory = QStringLiteral(CORVETTA_BUILD_DIR "/share/corvetta");
    Result made = dm.createProject(QDir(folder).filePath(name + QStringLiteral(".ppr")));
    for (const ImportedStation &s : network.stations) {
        appendStation(dm, {s.id, s.name});
        appendStationPosition(dm, {s.id, s.longitude, s.latitude});
    }
    for (const ImportedLine &l : network.lines) {
        appendLine(dm, {l.id, l.name});
        appendLineGraphic(dm, {l.id, l.color.red(), l.color.green(), l.color.blue()});
        for (int i = 0; i < l.stations.size(); ++i)
            appendLineStation(dm, {l.id, i + 1, l.stations[i]});
        for (const auto &[from, to] : l.edges)
            appendLineEdge(dm, {l.id, from, to});
    }
    for (const Result &saved : {dm.SaveStations(), dm.SaveLines(), dm.saveLineStations(), dm.saveLineGraphic(),
                                dm.saveStationPositions(), dm.saveLineEdges()})
        made.take(saved);
    made.take(drawFirstMap(dm, QStringLiteral("Imported map"), QSize()));
    std::printf("%s: %s\n", qPrintable(dm.state.projectFilePath), qPrintable(made.messages.join(QLatin1Char(' '))));
}

std::vector<Network> &networks()
{
    static std::vector<Network> all;
    return all;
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
                                            {QStringLiteral("searchGain"), &c.searchGain}};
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

void printFigures()
{
    std::printf("%-10s %9s %8s %8s %9s %6s %10s %9s %10s %10s %9s\n", "network", "size", "ms", "cpu ms", "bends/e",
                "turn", "displ mean", "displ max", "violations", "crossings", "map px");
    for (const Network &n : networks()) {
        QElapsedTimer t;
        t.start();
        timespec c0{}, c1{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c0);
        const layout::Outcome out = layout::layoutMap(n.input, templatePrefs(), {}, costs());
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c1);
        const double ms = t.nsecsElapsed() / 1e6;
        const double cpuMs = (c1.tv_sec - c0.tv_sec) * 1e3 + (c1.tv_nsec - c0.tv_nsec) / 1e6;
        const layout::Stats &s = out.layout.stats;
        std::printf("%-10s %4d/%-4d %8.1f %8.1f %9.3f %6d %10.2f %9.2f %10d %10d %4dx%-4d %s\n", n.name.c_str(),
                    s.stations, s.edges, ms, cpuMs, s.bendsPerEdge, s.sharpestTurn, s.meanDisplacement,
                    s.maxDisplacement, s.violations, s.lineCrossings, out.layout.width, out.layout.height,
                    out.result ? "" : qPrintable(out.result.message()));
    }
    std::fflush(stdout);
}

// The laid-out map in tables of its own, as a project holds it, for drawing it.
struct DrawnMap {
    ScriptedPrompts prompts;
    Tdm1 dm{&prompts};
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
    const ZoomedSize fitted = fittingZoom(m->prefs.Width, m->prefs.Height);
    settings.zoom = fitted.zoom;
    settings.width = fitted.width;
    settings.height = fitted.height;
    ImageCanvas canvas(QSize(fitted.width, fitted.height));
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
            std::printf("\n%-10s %10s %10s %10s %12s %10s %16s\n", "network", "layout ms", "cpu ms", "published",
                        "drawing ms", "cpu ms", "layout / drawing");
            for (size_t i = 0; i < networks().size(); ++i) {
                const Network &n = networks()[i];
                const std::string layoutName = "BM_Layout/" + std::to_string(i);
                const std::string drawName = "BM_Draw/" + std::to_string(i);
                const double cpu = r.cpu(layoutName), drawCpu = r.cpu(drawName);
                const QString published = n.publishedMs > 0 ? QString::number(n.publishedMs) : QStringLiteral("-");
                std::printf("%-10s %10.1f %10.1f %10s %12.1f %10.1f %16.2f\n", n.name.c_str(), r.real(layoutName), cpu,
                            qPrintable(published), r.real(drawName), drawCpu, drawCpu > 0 ? cpu / drawCpu : 0.0);
            }
        },
        []() {
            const QDir dir(realnetsDir());
            for (const Published &p : kPublished) {
                if (qEnvironmentVariableIsSet("CORVETTA_LAYOUT_ONLY") &&
                    qEnvironmentVariable("CORVETTA_LAYOUT_ONLY") != QLatin1String(p.name))
                    continue;
                const QString path = dir.filePath(QString::fromLatin1(p.file));
                if (!QFileInfo::exists(path))
                    continue;
                ImportedNetwork network;
                networks().push_back({p.name, readNetwork(path, network), p.ms});
                if (qEnvironmentVariableIsSet("CORVETTA_LAYOUT_PROJECTS"))
                    writeProject(QDir(qEnvironmentVariable("CORVETTA_LAYOUT_PROJECTS")).filePath(QLatin1String(p.name)),
                                 QLatin1String(p.name), network);
            }
            if (!qEnvironmentVariableIsSet("CORVETTA_LAYOUT_ONLY") ||
                qEnvironmentVariable("CORVETTA_LAYOUT_ONLY") == QLatin1String("Generated"))
                networks().push_back({"Generated", generated(450, 550), 0});
            for (size_t i = 0; i < networks().size(); ++i) {
                benchmark::RegisterBenchmark("BM_Layout", BM_Layout)->Arg(int(i))->Unit(benchmark::kMillisecond);
                benchmark::RegisterBenchmark("BM_Draw", BM_Draw)->Arg(int(i))->Unit(benchmark::kMillisecond);
            }
            printFigures();
        });
}
