// Reading and writing large table files, measured against plain UTF-8 decoding and encoding
// of the same bytes. At the end the ratios are printed: how many times a plain conversion
// reading and writing a table file costs.
#include "storage/ptf.h"
#include "storage/table.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>

using namespace corvetta;

namespace {

// Row count of both generated tables. The read benchmark also checks each loaded table against it.
constexpr int kRows = 100000;

// An empty table with ten integer fields and four indexes. It serves both as the base for the
// generated rows and as the target the read benchmark loads into.
Table sectionsTable()
{
    QList<FieldDef> fields;
    for (const char *name :
         {"LineMapID", "LineID", "SectionID", "GroupID", "LineDirection", "StartX", "StartY", "EndX", "EndY", "Degree"})
        fields.append({QString::fromLatin1(name), FieldKind::Integer, 0});
    return Table(QStringLiteral("cdsLineMapLineSections"), fields,
                 {{"idxMapLine", {"LineMapID", "LineID"}, false},
                  {"idxMapLineSection", {"LineMapID", "LineID", "SectionID"}, false},
                  {"idxLineID", {"LineID"}, false},
                  {"idxLineMapID", {"LineMapID"}, false}});
}

Table stationsTable()
{
    return Table(QStringLiteral("cdsStations"), {{"ID", FieldKind::Integer, 0}, {"Station", FieldKind::Text, 64}},
                 {{"idxID", {"ID"}, true}, {"idxStationName", {"Station"}, false}});
}

// Rows as the line map editor writes them: sections of lines on a few maps.
Table generatedSections()
{
    Table t = sectionsTable();
    QList<Row> rows;
    for (int i = 0; i < kRows; ++i) {
        Row r = t.newRow();
        const int values[] = {1 + i / 20000,        1 + (i / 40) % 500, 1 + i % 40,      1 + (i % 40) / 8,
                              (i % 8) * 45,         (i * 37) % 1200,    (i * 53) % 1200, (i * 37 + 40) % 1200,
                              (i * 53 + 40) % 1200, (i % 4) * 90};
        for (int k = 0; k < 10; ++k)
            r[k] = values[k];
        rows.append(r);
    }
    t.appendRows(rows);
    return t;
}

// Station names of about 20 characters, a few with umlauts, sharp s or accents.
Table generatedStations()
{
    static const char *const stems[] = {"Hauptbahnhof", "Marktplatz",    "Schloßallee", "Rathaus",
                                        "Bürgerpark",   "Gare de l’Est", "Kirchstraße", "Am Stadion"};
    static const char *const tails[] = {"Nord", "Süd", "West", "Ost", "Mitte", "Bahnhof", "Ring", "Tor"};
    Table t = stationsTable();
    QList<Row> rows;
    for (int i = 0; i < kRows; ++i) {
        Row r = t.newRow();
        r[0] = i + 1;
        // Names are made unique by the trailing index. For example, i = 9 gives "Marktplatz Süd
        // 9".
        r[1] = QString::fromUtf8(stems[i % 8]) + QLatin1Char(' ') + QString::fromUtf8(tails[(i / 8) % 8]) +
               QLatin1Char(' ') + QString::number(i);
        rows.append(r);
    }
    t.appendRows(rows);
    return t;
}

// Holds one table together with its serialized bytes, those bytes decoded to text, and the same
// table saved to a file. Reading, writing, decoding and encoding therefore all work on identical
// content.
struct Sample {
    QTemporaryDir dir;
    QString path;
    Table table;
    QByteArray bytes;
    QString text;

    Sample(Table t, const QString &fileName) : table(std::move(t))
    {
        bytes = ptfBytes(table);
        text = QString::fromUtf8(bytes);
        path = QDir(dir.path()).filePath(fileName);
        // Aborts because the read benchmark would have no file to load.
        if (!SaveTableToPTF(path, table))
            std::abort();
    }
};

// Built on first use. main calls both accessors before running, so building is never timed.
Sample &sections()
{
    static Sample s(generatedSections(), QStringLiteral("line_map_line_sections.ptf"));
    return s;
}

Sample &stations()
{
    static Sample s(generatedStations(), QStringLiteral("stations.ptf"));
    return s;
}

// Loads into the same table on every iteration. A load that fails or leaves a row count other than
// kRows marks the run as an error, and the reporter then drops that run from the ratios. Passing
// the empty-table function lets one helper serve both tables.
void readFile(benchmark::State &state, Sample &sample, Table (*empty)())
{
    Table t = empty();
    for (auto _ : state) {
        if (!LoadTableFromPTF(sample.path, t) || t.rowCount() != kRows)
            state.SkipWithError("reading failed");
        benchmark::DoNotOptimize(t);
    }
    // All four helpers count the serialized file size, so their throughputs compare directly.
    state.SetBytesProcessed(state.iterations() * sample.bytes.size());
}

void decodeUtf8(benchmark::State &state, Sample &sample)
{
    for (auto _ : state) {
        QString s = QString::fromUtf8(sample.bytes);
        benchmark::DoNotOptimize(s);
    }
    state.SetBytesProcessed(state.iterations() * sample.bytes.size());
}

// Serializes in memory only, so no disk write enters the time.
void writeBytes(benchmark::State &state, Sample &sample)
{
    for (auto _ : state) {
        QByteArray b = ptfBytes(sample.table);
        benchmark::DoNotOptimize(b);
    }
    state.SetBytesProcessed(state.iterations() * sample.bytes.size());
}

// Re-encodes the text decoded from the serialized bytes, so its output matches what writing
// produces in size.
void encodeUtf8(benchmark::State &state, Sample &sample)
{
    for (auto _ : state) {
        QByteArray b = sample.text.toUtf8();
        benchmark::DoNotOptimize(b);
    }
    state.SetBytesProcessed(state.iterations() * sample.bytes.size());
}

void BM_SectionsRead(benchmark::State &s)
{
    readFile(s, sections(), sectionsTable);
}
void BM_SectionsFromUtf8(benchmark::State &s)
{
    decodeUtf8(s, sections());
}
void BM_SectionsWrite(benchmark::State &s)
{
    writeBytes(s, sections());
}
void BM_SectionsToUtf8(benchmark::State &s)
{
    encodeUtf8(s, sections());
}
void BM_StationsRead(benchmark::State &s)
{
    readFile(s, stations(), stationsTable);
}
void BM_StationsFromUtf8(benchmark::State &s)
{
    decodeUtf8(s, stations());
}
void BM_StationsWrite(benchmark::State &s)
{
    writeBytes(s, stations());
}
void BM_StationsToUtf8(benchmark::State &s)
{
    encodeUtf8(s, stations());
}

// These registered names are the keys printRatios looks up.
BENCHMARK(BM_SectionsRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SectionsFromUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SectionsWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SectionsToUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StationsRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StationsFromUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StationsWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StationsToUtf8)->Unit(benchmark::kMillisecond);

// Keeps the time of every run so the ratios can be printed after the table of results.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Keeps only successful iteration runs, not aggregates, keyed by name; a later run overwrites
    // an earlier one. It then forwards to the console reporter so the usual table still prints.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_times[run.benchmark_name()] = {run.GetAdjustedCPUTime(), run.GetAdjustedRealTime()};
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios() const
    {
        // CPU time: on a busy machine the wall clock mostly measures the other processes.
        std::printf("\nRatios of CPU time (goal: at most 4)\n");
        ratio("line sections, reading / QString::fromUtf8", "BM_SectionsRead", "BM_SectionsFromUtf8");
        ratio("line sections, writing / QString::toUtf8  ", "BM_SectionsWrite", "BM_SectionsToUtf8");
        ratio("stations,      reading / QString::fromUtf8", "BM_StationsRead", "BM_StationsFromUtf8");
        ratio("stations,      writing / QString::toUtf8  ", "BM_StationsWrite", "BM_StationsToUtf8");
    }

private:
    // Prints nothing if either run is missing (filtered out or errored) or the baseline time is
    // not positive. Example: 12 ms against 3 ms prints 4.00.
    void ratio(const char *label, const std::string &work, const std::string &plain) const
    {
        const auto w = m_times.find(work), p = m_times.find(plain);
        if (w == m_times.end() || p == m_times.end() || p->second.first <= 0 || p->second.second <= 0)
            return;
        std::printf("  %s: %6.2f  (%.2f ms / %.2f ms; wall clock %.2f)\n", label, w->second.first / p->second.first,
                    w->second.first, p->second.first, w->second.second / p->second.second);
    }

    // Per-iteration times in each run's time unit, which is milliseconds as registered.
    std::map<std::string, std::pair<double, double>> m_times; // CPU, real
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // Stops with exit code 1 on arguments the benchmark library did not consume.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Calling both accessors here builds the samples before timing starts.
    std::printf("%d rows: line sections %lld bytes, stations %lld bytes\n", kRows,
                static_cast<long long>(sections().bytes.size()), static_cast<long long>(stations().bytes.size()));
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Printed after the results table, from the times the reporter collected.
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
