// Importing a timetable feed of Houston's size: 9,000 stops (400 stations with platforms, and
// pairs of same-named stops across the road), 110 routes, 21,000 trips and 1.4 million
// stop_times rows, written in an order not grouped by trip. Reports the whole import up to the
// new project (reading, merging, patterns, stretches, writing; no map) against merely reading
// every row of the feed's four files with the same CSV reader, and the peak memory of the
// process. Each is run several times (--runs), alternately; the ratios are of the medians, and
// the spread of the runs is printed beside them.
//
//   bench_import [--rows=N] [--big-rows=M] [--runs=R] [--feed-dir=DIR] [benchmark flags]
//
// --rows sets the feed's stop_times rows (default 1,400,000), --big-rows the rows of a second,
// larger feed imported after it (default none; 7000000 for the scale figure), --runs the runs
// of each (default 7), --feed-dir keeps the generated feed in DIR (made when missing, reused
// when it holds one of that size) so that bench/import_vs_pandas.py can read the same
// stop_times.txt.

#include "ratioharness.h"

#include "import/feedfiles.h"
#include "import/importer.h"
#include "storage/programdir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

using namespace corvetta;

namespace {

constexpr int kStops = 9000, kStations = 400, kRoutes = 110, kTramRoutes = 3, kPatternLength = 71;

struct Options {
    qint64 rows = 1400000;
    qint64 bigRows = 0;
    int runs = 7;
    QString feedDir;
};
Options options;

// Writes a file in pieces of about a megabyte.
class PieceWriter {
public:
    explicit PieceWriter(const QString &path) : m_file(path)
    {
        m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    ~PieceWriter() { flush(); }
    void line(const char *format, ...) __attribute__((format(printf, 2, 3)))
    {
        char buffer[512];
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        m_piece.append(buffer, std::min<int>(n, int(sizeof buffer) - 1));
        if (m_piece.size() > (1 << 20))
            flush();
    }
    void flush()
    {
        m_file.write(m_piece);
        m_piece.clear();
    }

private:
    QFile m_file;
    QByteArray m_piece;
};

// A feed folder with about `rows` stop_times rows; the number of rows written.
qint64 writeFeed(const QString &dir, qint64 rows)
{
    QDir().mkpath(dir);
    const auto at = [&dir](const char *name) { return QDir(dir).filePath(QLatin1String(name)); };
    // Stops: the first 2 * kStations are platforms of kStations stations; the others come in
    // pairs of one name on both sides of a road, 30 m apart.
    {
        PieceWriter w(at("stops.txt"));
        w.line("stop_id,stop_code,stop_name,stop_desc,stop_lat,stop_lon,zone_id,stop_url,location_type,"
               "parent_station,wheelchair_boarding\n");
        for (int s = 0; s < kStations; ++s)
            w.line("P%d,,Transit Center %d,,%.6f,%.6f,,,1,,1\n", s, s, 29.5 + (s % 20) * 0.03, -95.8 + (s / 20) * 0.04);
        for (int i = 0; i < kStops; ++i) {
            if (i < 2 * kStations) {
                const int s = i / 2;
                w.line("%d,%d,\"Transit Center %d, bay %d\",,%.6f,%.6f,,,0,P%d,1\n", 10000 + i, i, s, i % 2 + 1,
                       29.5 + (s % 20) * 0.03 + (i % 2) * 0.0001, -95.8 + (s / 20) * 0.04, s);
            } else {
                const int pair = i / 2;
                w.line("%d,%d,\"Street %d @ Avenue %d\",,%.6f,%.6f,,,0,,1\n", 10000 + i, i, pair % 97, pair / 97,
                       29.5 + (pair % 71) * 0.0085 + (i % 2) * 0.00027, -95.8 + (pair / 71) * 0.0062);
            }
        }
    }
    {
        PieceWriter w(at("routes.txt"));
        w.line("route_id,agency_id,route_short_name,route_long_name,route_desc,route_type,route_url,route_color,"
               "route_text_color\n");
        for (int r = 0; r < kRoutes; ++r)
            w.line("%d,METRO,%d,\"Route %d, crosstown\",,%d,,%s,FFFFFF\n", 100 + r, r + 1, r + 1,
                   r < kTramRoutes ? 0 : 3, r < kTramRoutes ? "C8102E" : "");
    }
    // Each route: a main pattern of kPatternLength stops, run both ways (the way back at the
    // stops across the road), and a short turn of two thirds of it on every fifth trip.
    const auto stopOf = [](int route, int k, bool back) {
        const int i = (route * 83 + k * 7) % kStops;
        return 10000 + (back && i >= 2 * kStations ? (i ^ 1) : i);
    };
    const qint64 perTrip = (4 * kPatternLength + kPatternLength * 2 / 3) / 5;
    const int trips = int(std::max<qint64>(kRoutes, rows / perTrip));
    {
        PieceWriter w(at("trips.txt"));
        w.line("route_id,service_id,trip_id,trip_headsign,direction_id,block_id,shape_id\n");
        for (int t = 0; t < trips; ++t)
            w.line("%d,WEEKDAY,%d_%d,Downtown,%d,%d,%d\n", 100 + t % kRoutes, 1000000 + t, t % 7, (t / kRoutes) % 2,
                   t / 3, t % kRoutes);
    }
    qint64 written = 0;
    {
        PieceWriter w(at("stop_times.txt"));
        w.line("trip_id,arrival_time,departure_time,stop_id,stop_sequence,stop_headsign,pickup_type,drop_off_type,"
               "shape_dist_traveled,timepoint\n");
        // Row by row across all trips: the rows of one trip lie far apart.
        for (int k = 0; k < kPatternLength; ++k)
            for (int t = 0; t < trips; ++t) {
                const int route = t % kRoutes;
                const bool back = (t / kRoutes) % 2 == 1;
                const int length = t % 5 == 0 ? kPatternLength * 2 / 3 : kPatternLength;
                if (k >= length)
                    continue;
                const int position = back ? length - 1 - k : k;
                const int minutes = 300 + (t % 1000) + 2 * k;
                w.line("%d_%d,%02d:%02d:00,%02d:%02d:30,%d,%d,,0,0,%.4f,%d\n", 1000000 + t, t % 7, minutes / 60,
                       minutes % 60, minutes / 60, minutes % 60, stopOf(route, position, back), k + 1, k * 0.4321,
                       k % 5 == 0 ? 1 : 0);
                ++written;
            }
    }
    return written;
}

struct Feed {
    std::unique_ptr<QTemporaryDir> temporary;
    QString dir;
    qint64 rows = 0;
};

// The feed of `rows` rows, generated once per run (or kept in --feed-dir).
Feed &feedOf(qint64 rows)
{
    static std::map<qint64, Feed> feeds;
    Feed &feed = feeds[rows];
    if (!feed.dir.isEmpty())
        return feed;
    if (!options.feedDir.isEmpty() && rows == options.rows) {
        feed.dir = options.feedDir;
    } else {
        feed.temporary = std::make_unique<QTemporaryDir>();
        feed.dir = feed.temporary->path();
    }
    const QString marker = QDir(feed.dir).filePath(QStringLiteral("rows.txt"));
    QFile kept(marker);
    if (kept.open(QIODevice::ReadOnly) && kept.readAll().trimmed() == QByteArray::number(rows) &&
        QFile::exists(QDir(feed.dir).filePath(QStringLiteral("stop_times.txt")))) {
        feed.rows = rows;
        return feed;
    }
    kept.close();
    feed.rows = writeFeed(feed.dir, rows);
    QFile mark(marker);
    if (mark.open(QIODevice::WriteOnly | QIODevice::Truncate))
        mark.write(QByteArray::number(rows));
    std::fprintf(stderr, "generated a feed of %lld stop_times rows in %s\n", static_cast<long long>(feed.rows),
                 qPrintable(feed.dir));
    return feed;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Reading every row of the four files with the import's CSV reader and the columns the
// import asks for, doing nothing with them.
void BM_ReadRows(benchmark::State &state)
{
    const Feed &feed = feedOf(options.rows);
    const QList<std::pair<QString, QStringList>> files = {
        {QStringLiteral("routes.txt"),
         {"route_id", "route_type", "route_short_name", "route_long_name", "route_color"}},
        {QStringLiteral("trips.txt"), {"trip_id", "route_id", "direction_id"}},
        {QStringLiteral("stops.txt"), {"stop_id", "stop_name", "stop_lat", "stop_lon", "parent_station"}},
        {QStringLiteral("stop_times.txt"), {"trip_id", "stop_id", "stop_sequence"}},
    };
    qint64 rows = 0;
    for (auto _ : state) {
        const auto source = std::move(FeedSource::open(feed.dir).value);
        rows = 0;
        for (const auto &[name, columns] : files) {
            const auto file = std::move(source->file(name).value);
            CsvReader reader(*file, name);
            reader.read(columns, {}, [](const CsvRecord &) { return Result::success(); });
            rows += reader.rowsRead();
        }
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}

void importOnce(benchmark::State &state, qint64 rowCount)
{
    const Feed &feed = feedOf(rowCount);
    ImportSummary summary;
    for (auto _ : state) {
        QTemporaryDir target;
        ImportRequest request;
        request.source = feed.dir;
        request.projectFile = QDir(target.path()).filePath(QStringLiteral("houston/houston.ppr"));
        request.routeTypes = RouteTypeFilter::all();
        request.programDirectory = defaultProgramDirectory();
        const Result imported = importNetwork(request, summary);
        if (!imported)
            state.SkipWithError(qPrintable(imported.message()));
    }
    state.counters["rows"] = double(feed.rows);
    state.counters["stations"] = summary.stations;
    state.counters["lines"] = summary.lines;
    state.counters["peak_MB"] = peakMegabytes();
}

void BM_Import(benchmark::State &state)
{
    importOnce(state, options.rows);
}

void BM_ImportBig(benchmark::State &state)
{
    importOnce(state, options.bigRows);
}

} // namespace

int main(int argc, char **argv)
{
    // Our own options first; the rest are Google Benchmark's.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rows=", 7) == 0)
            options.rows = std::atoll(argv[i] + 7);
        else if (std::strncmp(argv[i], "--big-rows=", 11) == 0)
            options.bigRows = std::atoll(argv[i] + 11);
        else if (std::strncmp(argv[i], "--runs=", 7) == 0)
            options.runs = std::max(1, std::atoi(argv[i] + 7));
        else if (std::strncmp(argv[i], "--feed-dir=", 11) == 0)
            options.feedDir = QString::fromLocal8Bit(argv[i] + 11);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    // In this order, so that the peak memory after the first import is that import's. Several
    // runs of each, and their median: a shared machine's hiccups do not move it.
    const int runs = options.runs;
    benchmark::RegisterBenchmark("BM_ReadRows", BM_ReadRows)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(runs);
    benchmark::RegisterBenchmark("BM_Import", BM_Import)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(runs);
    if (options.bigRows > 0)
        benchmark::RegisterBenchmark("BM_ImportBig", BM_ImportBig)->Unit(benchmark::kMillisecond)->Iterations(1);

    // Real time is what a user waits; CPU time is steadier on a machine shared with others.
    return bench::runWithRatios(argc, argv, [runs](const bench::RatioReporter &r) {
        const std::string repeated = "/iterations:1/repeats:" + std::to_string(runs);
        const std::string read = "BM_ReadRows" + repeated, import = "BM_Import" + repeated,
                          big = "BM_ImportBig/iterations:1";
        // The ratio of the medians, then how far the runs of each lay apart.
        const auto spread = [](const std::vector<double> &t) {
            return t.empty() ? std::string() : std::to_string(int(t.front())) + "-" + std::to_string(int(t.back()));
        };
        const auto report = [&](const char *what, double work, double base, const std::vector<double> &workRuns,
                                const std::vector<double> &baseRuns) {
            if (work <= 0 || base <= 0)
                return;
            std::printf("import / reading every row, %s: %.2f (at most 1.5); medians of %d runs, import %.0f ms "
                        "(%s), reading %.0f ms (%s)\n",
                        what, work / base, runs, work, spread(workRuns).c_str(), base, spread(baseRuns).c_str());
        };
        report("real time", r.real(import), r.real(read), r.realRuns(import), r.realRuns(read));
        report("CPU time ", r.cpu(import), r.cpu(read), r.cpuRuns(import), r.cpuRuns(read));
        bench::printRatio("big import / import, real time:        %.2f (at most 5.5 for 7 M rows against 1.4 M)\n",
                          r.real(big), r.real(import));
        bench::printRatio("big import / import, CPU time:         %.2f (at most 5.5 for 7 M rows against 1.4 M)\n",
                          r.cpu(big), r.cpu(import));
    });
}
