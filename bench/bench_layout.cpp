// Drawing whole maps automatically: the six real line graphs of ../shared/realnets (when that
// folder is there; set CORVETTA_REALNETS to another folder) and a generated network of 450
// stations and 550 edges. Each layout (line ordering included) is reported beside the figures
// published for the grid-graph method, and as a ratio to one full drawing of the map it makes,
// measured in the same run. Before the timings the quality figures of every network are printed.
// CORVETTA_LAYOUT_ONLY=NAME (e.g. Berlin, Generated) takes that network alone.

#include "ratioharness.h"

#include "import/linegraph.h"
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
layout::Input readNetwork(const QString &path)
{
    layout::Input in;
    in.positions = layout::Positions::Geographic;
    ImportedNetwork network;
    if (!readLineGraphFile(path, network))
        return in;
    for (const ImportedStation &s : network.stations)
        in.stations.append({s.id, s.longitude, s.latitude, s.name});
    for (const ImportedLine &l : network.lines)
        in.lines.append({l.id, l.edges});
    return in;
}

// A generated network: a jittered grid of stations with lines running across it in straight
// and bent runs, so that lines share stretches and part.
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
    QSet<std::pair<int, int>> used;
    int lineId = 0;
    while (used.size() < edgesWanted && lineId < 200) {
        layout::Line l;
        l.id = ++lineId;
        int x = int(next() * side), y = int(next() * side);
        int dx = next() < 0.5 ? 1 : 0, dy = dx == 1 ? 0 : 1;
        const int len = 6 + int(next() * 10);
        for (int k = 0; k < len; ++k) {
            if (next() < 0.2)
                std::swap(dx, dy);
            const int nx = x + dx, ny = y + dy;
            if (nx >= side || ny >= side || ny * side + nx >= stationsWanted)
                break;
            const int a = y * side + x + 1, b = ny * side + nx + 1;
            l.edges.append({a, b});
            used.insert({std::min(a, b), std::max(a, b)});
            x = nx;
            y = ny;
            if (used.size() >= edgesWanted)
                break;
        }
        in.lines.append(l);
    }
    return in;
}

QString realnetsDir()
{
    const QString env = qEnvironmentVariable("CORVETTA_REALNETS");
    if (!env.isEmpty())
        return env;
    return QStringLiteral(CORVETTA_SOURCE_DIR "/../../shared/realnets");
}

struct Network {
    std::string name;
    layout::Input input;
    double publishedMs = 0;
};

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

void printFigures()
{
    std::printf("%-10s %9s %8s %8s %9s %10s %9s %10s %10s %9s\n", "network", "size", "ms", "cpu ms", "bends/e",
                "displ mean", "displ max", "violations", "crossings", "map px");
    for (const Network &n : networks()) {
        QElapsedTimer t;
        t.start();
        timespec c0{}, c1{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c0);
        const layout::Outcome out = layout::LayoutMap(n.input, templatePrefs());
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c1);
        const double ms = t.nsecsElapsed() / 1e6;
        const double cpuMs = (c1.tv_sec - c0.tv_sec) * 1e3 + (c1.tv_nsec - c0.tv_nsec) / 1e6;
        const layout::Stats &s = out.layout.stats;
        std::printf("%-10s %4d/%-4d %8.1f %8.1f %9.3f %10.2f %9.2f %10d %10d %4dx%-4d %s\n", n.name.c_str(), s.stations,
                    s.edges, ms, cpuMs, s.bendsPerEdge, s.meanDisplacement, s.maxDisplacement, s.violations,
                    s.lineCrossings, out.layout.width, out.layout.height,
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
    const layout::Outcome out = layout::LayoutMap(n.input, templatePrefs());
    m->prefs = layout::LaidOutPrefs(templatePrefs(), out.layout);
    for (const layout::Station &s : n.input.stations)
        AppendStation(m->dm, {s.id, s.name});
    for (const layout::LineDrawing &line : out.layout.lines) {
        AppendLine(m->dm, {line.lineId, QStringLiteral("L%1").arg(line.lineId)});
        AppendLineMapLine(m->dm, {.LineMapID = 1, .LineID = line.lineId});
        for (int i = 0; i < line.sections.size(); ++i) {
            const TLineSection &s = line.sections[i];
            AppendLineMapLineSection(m->dm,
                                     {1, line.lineId, i + 1, s.Group, 0, s.StartX, s.StartY, s.EndX, s.EndY, s.Degree});
        }
        for (const LineMapStationRow &r : line.stations)
            AppendLineMapStation(m->rows.stations, r);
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
        DrawScene(MapScene::build(m->dm, 1, m->prefs, m->rows), settings, canvas);
        benchmark::DoNotOptimize(canvas.image().constBits());
    }
}

void BM_Layout(benchmark::State &state)
{
    const Network &n = networks()[size_t(state.range(0))];
    state.SetLabel(n.name);
    for (auto _ : state) {
        const layout::Outcome out = layout::LayoutMap(n.input, templatePrefs());
        benchmark::DoNotOptimize(out.layout.lines.size());
    }
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runWithRatios(
        argc, argv,
        [](const bench::RatioReporter &r) {
            std::printf("\n%-10s %10s %10s %10s %16s\n", "network", "layout ms", "published", "drawing ms",
                        "layout / drawing");
            for (size_t i = 0; i < networks().size(); ++i) {
                const Network &n = networks()[i];
                const double ms = r.real("BM_Layout/" + std::to_string(i)) / 1e6;
                const double draw = r.real("BM_Draw/" + std::to_string(i)) / 1e6;
                const QString published = n.publishedMs > 0 ? QString::number(n.publishedMs) : QStringLiteral("-");
                std::printf("%-10s %10.1f %10s %10.1f %16.2f\n", n.name.c_str(), ms, qPrintable(published), draw,
                            draw > 0 ? ms / draw : 0.0);
            }
        },
        []() {
            const QDir dir(realnetsDir());
            for (const Published &p : kPublished) {
                if (qEnvironmentVariableIsSet("CORVETTA_LAYOUT_ONLY") &&
                    qEnvironmentVariable("CORVETTA_LAYOUT_ONLY") != QLatin1String(p.name))
                    continue;
                const QString path = dir.filePath(QString::fromLatin1(p.file));
                if (QFileInfo::exists(path))
                    networks().push_back({p.name, readNetwork(path), p.ms});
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
