// Drawing one line into a map as it stands, on the maps users get: each of the six real line
// graphs of ../shared/realnets (CORVETTA_REALNETS for another folder) imported with the
// program's first-map step, then every line of its map in turn taken off (as "Delete all" and
// "Save changes" in the line map editor take it off) and drawn back by the command line's own
// function.
//
// First, per network, the figures of drawing each line back, judged by the independent checker
// (tests/support/mapfigures.h): the rules never to be broken over the whole map, whether every
// other row of the map's files stayed as it was, and the line's bends per stretch against its
// figure in the whole-map layout (the goal: at most that + 0.05). Then Google Benchmark times
// "Draw automatically" for one line (reading the map as it stands and routing the line into it),
// one line after the other, and one full drawing of the map, and prints the time per line beside
// their ratio.
//
// CORVETTA_ROUTE_ONLY=NAME[,NAME…] takes those networks alone; CORVETTA_ROUTE_REPORT=1 prints
// every line that misses a goal; CORVETTA_ROUTE_NO_FIGURES=1 skips the first part.

#include "ratioharness.h"

#include "base/prompts.h"
#include "import/importer.h"
#include "linemap/editor/mapdocument.h"
#include "linemap/editor/sectioneditor.h"
#include "linemap/output/mapexport.h"
#include "linemap/output/mapoutput.h"
#include "linemap/render/canvas.h"
#include "linemap/render/mapscene.h"
#include "linemap/render/renderer.h"
#include "linemap/route/routeproject.h"
#include "mapfigures.h"
#include "storage/linemaprows.h"
#include "storage/maprows.h"
#include "storage/networkrows.h"
#include "storage/tdm1.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

using namespace corvetta;

namespace {

struct Network {
    std::string name;
    QString source;
    std::unique_ptr<QTemporaryDir> folder; // the imported project
    QString project;
    int stations = 0;
};

std::vector<Network> &networks()
{
    static std::vector<Network> all;
    return all;
}

QString realnets()
{
    const QString env = qEnvironmentVariable("CORVETTA_REALNETS");
    if (!env.isEmpty())
        return env;
    for (const QString &dir : {QStringLiteral(CORVETTA_SOURCE_DIR "/../shared/realnets"),
                               QStringLiteral(CORVETTA_SOURCE_DIR "/../../shared/realnets")})
        if (QFileInfo(dir).isDir())
            return dir;
    return QString();
}

bool wanted(const std::string &name)
{
    if (!qEnvironmentVariableIsSet("CORVETTA_ROUTE_ONLY"))
        return true;
    return qEnvironmentVariable("CORVETTA_ROUTE_ONLY")
        .split(QLatin1Char(','))
        .contains(QString::fromStdString(name), Qt::CaseInsensitive);
}

QString programDirectory()
{
    return QStringLiteral(CORVETTA_BUILD_DIR "/share/corvetta");
}

void addNetworks()
{
    const QDir dir(realnets());
    for (const auto &[name, file] : {std::pair{"Freiburg", "freiburg.json"}, std::pair{"Vienna", "wien.json"},
                                     std::pair{"Chicago", "chicago.json"}, std::pair{"Sydney", "sydney.json"},
                                     std::pair{"Berlin", "berlin.json"}, std::pair{"Stuttgart", "stuttgart.json"}}) {
        const QString path = dir.filePath(QLatin1String(file));
        if (!wanted(name) || dir.path().isEmpty() || !QFileInfo::exists(path))
            continue;
        Network n{name, path, std::make_unique<QTemporaryDir>(), {}, 0};
        ImportRequest request;
        request.source = path;
        request.projectFile = n.folder->filePath(QString::fromStdString(n.name) + QStringLiteral(".ppr"));
        request.replace = true;
        request.firstMap = programFirstMapStep();
        request.programDirectory = programDirectory();
        ImportSummary summary;
        if (!importNetwork(request, summary) || !summary.mapDrawn) {
            std::printf("%-10s not imported\n", name);
            continue;
        }
        n.project = request.projectFile;
        n.stations = summary.stations;
        networks().push_back(std::move(n));
    }
}

// A project opened as the command line opens it.
struct Opened {
    ScriptedPrompts prompts;
    Tdm1 dm;
    int map = -1;
    explicit Opened(const QString &project)
    {
        dm.state.programDirectory = programDirectory();
        dm.LoadProject(project);
        map = mapfigures::findMap(dm, firstMapName());
    }
};

QHash<QString, QByteArray> tableFiles(const QString &folder)
{
    QHash<QString, QByteArray> out;
    for (const QString &f : QDir(folder).entryList({QStringLiteral("*.ptf")}, QDir::Files)) {
        QFile file(QDir(folder).filePath(f));
        if (file.open(QIODevice::ReadOnly))
            out.insert(f, file.readAll());
    }
    return out;
}

void putBack(const QString &folder, const QHash<QString, QByteArray> &files)
{
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QFile file(QDir(folder).filePath(it.key()));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(it.value());
    }
}

// A table file without the rows of one line of map `map`.
QByteArray withoutLine(const QString &file, const QByteArray &bytes, int map, int line)
{
    const QByteArray prefix = file.startsWith(QLatin1String("line_map_"))
                                  ? QByteArray::number(map) + ',' + QByteArray::number(line) + ','
                                  : QByteArray::number(line) + ',';
    QList<QByteArray> kept;
    for (const QByteArray &row : bytes.split('\n'))
        if (!row.startsWith(prefix) || file.startsWith(QLatin1String("lmimsp_")))
            kept.append(row);
    return kept.join('\n');
}

// A line's bends per stretch on a stored map: the map with that line alone.
double bendsOf(const mapfigures::StoredMap &map, int lineId)
{
    mapfigures::StoredMap one = map;
    one.lines.removeIf([&](const mapfigures::MapLine &l) { return l.id != lineId; });
    one.sections.removeIf([&](const mapfigures::MapSection &s) { return s.lineId != lineId; });
    one.stations.removeIf([&](const mapfigures::MapStationRow &s) { return s.lineId != lineId; });
    return mapfigures::measure(one).bendsPerStretch;
}

void printFigures()
{
    std::printf("%-10s %8s %5s %9s %9s %7s %9s %9s %10s\n", "network", "stations", "lines", "ms/line", "max ms",
                "broken", "identical", "bends ok", "violations");
    const bool report = qEnvironmentVariableIsSet("CORVETTA_ROUTE_REPORT");
    for (const Network &n : networks()) {
        const QString folder = QFileInfo(n.project).absolutePath();
        const QHash<QString, QByteArray> original = tableFiles(folder);
        QList<int> lines;
        QHash<int, double> before;
        {
            Opened o(n.project);
            mapfigures::StoredMap stored;
            if (!mapfigures::readStoredMap(o.dm, o.map, stored).isEmpty())
                continue;
            for (const mapfigures::MapLine &l : stored.lines) {
                lines.append(l.id);
                before.insert(l.id, bendsOf(stored, l.id));
            }
        }
        double totalMs = 0, maxMs = 0;
        int broken = 0, identical = 0, bendsOk = 0, violations = 0;
        for (const int line : lines) {
            putBack(folder, original);
            Opened o(n.project);
            {
                // Taken off as the editor takes a line off.
                MapDocument doc(o.dm, o.map);
                doc.load();
                SectionEditor editor(doc);
                editor.openLine(line);
                editor.deleteAllSections();
                editor.save();
            }
            const QHash<QString, QByteArray> without = tableFiles(folder);
            QElapsedTimer timer;
            timer.start();
            const ResultOf<route::RoutedIntoMap> done = route::routeLineIntoMap(o.dm, o.map, line, {}, false);
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            totalMs += ms;
            maxMs = std::max(maxMs, ms);
            violations += int(done.value.routed.violations.size());
            const QHash<QString, QByteArray> after = tableFiles(folder);
            bool same = true;
            for (auto it = without.cbegin(); it != without.cend(); ++it)
                same = same && withoutLine(it.key(), it.value(), o.map, line) ==
                                   withoutLine(it.key(), after.value(it.key()), o.map, line);
            identical += same ? 1 : 0;
            mapfigures::StoredMap stored;
            mapfigures::readStoredMap(o.dm, o.map, stored);
            const mapfigures::Figures f = mapfigures::measure(stored);
            broken += f.neverBroken();
            const double bends = bendsOf(stored, line);
            const bool ok = bends <= before.value(line) + 0.05 + 1e-9;
            bendsOk += ok ? 1 : 0;
            if (report && (!ok || !same || f.neverBroken() > 0 || !done.value.routed.violations.isEmpty()))
                std::printf("  %-10s %-24s %6.0f ms  bends/stretch %.2f (layout %.2f)%s%s, %d violations\n",
                            n.name.c_str(), qPrintable(o.dm.LineNameByID(line)), ms, bends, before.value(line),
                            same ? "" : ", other rows changed",
                            f.neverBroken() ? qPrintable(QStringLiteral(", %1 never-broken").arg(f.neverBroken())) : "",
                            int(done.value.routed.violations.size()));
        }
        putBack(folder, original);
        std::printf("%-10s %8d %5d %9.1f %9.1f %7d %5d/%-3d %5d/%-3d %10d\n", n.name.c_str(), n.stations,
                    int(lines.size()), lines.isEmpty() ? 0.0 : totalMs / lines.size(), maxMs, broken, identical,
                    int(lines.size()), bendsOk, int(lines.size()), violations);
    }
    std::fflush(stdout);
}

// "Draw automatically" on one line after the other: the map read as it stands with the line
// open, the line routed anew into it.
void BM_RouteLine(benchmark::State &state)
{
    const Network &n = networks()[size_t(state.range(0))];
    state.SetLabel(n.name);
    Opened o(n.project);
    MapDocument doc(o.dm, o.map);
    doc.load();
    SectionEditor editor(doc);
    QList<int> lines;
    for (const LineMapLineRow &r :
         readRows<LineMapLineRow>(o.dm.cdsLineMapLines, {{&LineMapLineRow::LineMapID, o.map}}))
        lines.append(r.LineID);
    route::RouteOptions options;
    options.redraw = true;
    qsizetype i = 0;
    for (auto _ : state) {
        const int line = lines[i++ % lines.size()];
        editor.openLine(line);
        const route::RoutedLine routed =
            route::routeLine(route::drawnMapOf(doc), route::lineToRoute(o.dm, line), route::positionsOf(o.dm), options);
        benchmark::DoNotOptimize(routed.pieces.size());
        editor.cancel();
    }
}

// One full drawing of the map, as map output draws it when it opens.
void BM_Draw(benchmark::State &state)
{
    const Network &n = networks()[size_t(state.range(0))];
    state.SetLabel(n.name);
    Opened o(n.project);
    TLineMapPrefs prefs;
    MapRows rows(o.dm);
    prepareMapForOutput(o.dm, o.map, prefs, rows);
    RenderSettings settings;
    const ZoomedSize fitted = fittingZoom(std::max(1, prefs.Width), std::max(1, prefs.Height));
    settings.zoom = fitted.zoom;
    settings.width = fitted.width;
    settings.height = fitted.height;
    ImageCanvas canvas(QSize(fitted.width, fitted.height));
    drawScene(MapScene::build(o.dm, o.map, prefs, rows), settings, canvas); // warming up
    for (auto _ : state) {
        drawScene(MapScene::build(o.dm, o.map, prefs, rows), settings, canvas);
        benchmark::DoNotOptimize(canvas.image().constBits());
    }
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runWithRatios(
        argc, argv,
        [](const bench::RatioReporter &r) {
            std::printf("\n%-10s %8s %12s %10s %12s %10s %16s\n", "network", "stations", "ms per line", "cpu ms",
                        "drawing ms", "cpu ms", "line / drawing");
            for (size_t i = 0; i < networks().size(); ++i) {
                const Network &n = networks()[i];
                const std::string routeName = "BM_RouteLine/" + std::to_string(i);
                const std::string drawName = "BM_Draw/" + std::to_string(i);
                const double cpu = r.cpu(routeName), drawCpu = r.cpu(drawName);
                if (cpu <= 0)
                    continue;
                std::printf("%-10s %8d %12.1f %10.1f %12.1f %10.1f %16.2f\n", n.name.c_str(), n.stations,
                            r.real(routeName), cpu, r.real(drawName), drawCpu, drawCpu > 0 ? cpu / drawCpu : 0.0);
            }
            std::printf("Goal: at most 100 ms per line on a map of about 200 stations.\n");
        },
        []() {
            addNetworks();
            for (size_t i = 0; i < networks().size(); ++i) {
                benchmark::RegisterBenchmark("BM_RouteLine", BM_RouteLine)->Arg(int(i))->Unit(benchmark::kMillisecond);
                benchmark::RegisterBenchmark("BM_Draw", BM_Draw)->Arg(int(i))->Unit(benchmark::kMillisecond);
            }
            if (!qEnvironmentVariableIsSet("CORVETTA_ROUTE_NO_FIGURES"))
                printFigures();
        });
}
