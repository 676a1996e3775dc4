// Opening a large project: 2,000 stations, 200 lines of 20 stations, 20 maps with every
// line drawn (20 sections a line). Reports the time of LoadProject and its ratio to
// decoding the same bytes with QString::fromUtf8 alone.

#include "base/prompts.h"
#include "storage/programdir.h"
#include "storage/ptf.h"
#include "storage/tdm1.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace corvetta;

namespace {

// With these sizes the generator writes 200 × 20 = 4,000 line-station rows, 20 × 200 = 4,000
// map-line rows and 20 × 200 × 20 = 80,000 section rows.
constexpr int kStations = 2000, kLines = 200, kStationsPerLine = 20, kMaps = 20, kSectionsPerLine = 20;

// Builds the whole project once in a temporary directory and keeps every file's bytes, so the
// decoding benchmark reads exactly the input that LoadProject reads.
struct GeneratedProject {
    QTemporaryDir dir;
    QString ppr;
    qint64 bytes = 0;
    QList<QByteArray> fileContents;

    GeneratedProject()
    {
        ScriptedPrompts prompts;
        // The prompts object is declared before dm, so it is constructed first and outlives dm for
        // the whole generation.
        Tdm1 dm;
        dm.state.programDirectory = defaultProgramDirectory();
        ppr = QDir(dir.path()).filePath(QStringLiteral("big.ppr"));
        dm.createProject(ppr);
        // Each name contains "ß", so the station file carries multi-byte UTF-8 and not just ASCII.
        for (int s = 1; s <= kStations; ++s)
            dm.cdsStations.appendValues({{"ID", s}, {"Station", QStringLiteral("Station %1 Straße").arg(s)}});
        dm.SaveStations();
        for (int l = 1; l <= kLines; ++l) {
            dm.cdsLines.appendValues({{"ID", l}, {"Line", QStringLiteral("Line %1").arg(l)}});
            dm.cdsLineGraphic.appendValues(
                {{"LineID", l}, {"ColorRed", l % 256}, {"ColorGreen", 40}, {"ColorBlue", 90}});
            for (int k = 1; k <= kStationsPerLine; ++k)
                dm.cdsLineStations.appendValues(
                    {{"LineID", l}, {"LineStationNumber", k}, {"StationID", (l * 7 + k * 13) % kStations + 1}});
        }
        // Each table is saved only after all of its rows have been appended.
        dm.SaveLines();
        dm.saveLineGraphic();
        dm.saveLineStations();
        for (int m = 1; m <= kMaps; ++m) {
            dm.cdsLineMaps.appendValues({{"ID", m}, {"Name", QStringLiteral("Map %1").arg(m)}});
            for (int l = 1; l <= kLines; ++l) {
                dm.cdsLineMapLines.appendValues({{"LineMapID", m},
                                                 {"LineID", l},
                                                 {"DefaultColor", true},
                                                 {"ColorRed", 0},
                                                 {"ColorGreen", 0},
                                                 {"ColorBlue", 0},
                                                 {"DefaultWidth", true},
                                                 {"DrawWidth", 6},
                                                 {"VehicleDefaultColor", true},
                                                 {"VehicleColorRed", 0},
                                                 {"VehicleColorGreen", 0},
                                                 {"VehicleColorBlue", 0}});
                for (int s = 1; s <= kSectionsPerLine; ++s)
                    dm.cdsLineMapLineSections.appendValues({{"LineMapID", m},
                                                            {"LineID", l},
                                                            {"SectionID", s},
                                                            {"GroupID", 1},
                                                            {"LineDirection", 0},
                                                            {"StartX", s * 20},
                                                            {"StartY", l * 5},
                                                            {"EndX", s * 20 + 20},
                                                            {"EndY", l * 5},
                                                            {"Degree", 90}});
            }
        }
        dm.saveLineMaps();
        dm.saveLineMapLines();
        dm.saveLineMapLineSections();
        // Reads back every file at the top level of the directory after all saves. The summed size
        // feeds the bytes-processed figures and the MB printed by main.
        for (const QFileInfo &f : QDir(dir.path()).entryInfoList(QDir::Files)) {
            QFile file(f.filePath());
            file.open(QIODevice::ReadOnly);
            fileContents.append(file.readAll());
            bytes += fileContents.last().size();
        }
    }
};

// Built on the first call. main makes that call before any benchmark runs, so generation is never
// timed.
GeneratedProject &project()
{
    static GeneratedProject p;
    return p;
}

// Mean seconds per iteration, written by the two benchmarks and read by main after all runs. Each
// stays 0 if its benchmark did not run.
double loadSeconds = 0, decodeSeconds = 0;

// Times each load with its own wall-clock timer and loads repeatedly into the same Tdm1.
void BM_LoadProject(benchmark::State &state)
{
    ScriptedPrompts prompts;
    Tdm1 dm;
    dm.state.programDirectory = defaultProgramDirectory();
    QElapsedTimer timer;
    qint64 total = 0, runs = 0;
    for (auto _ : state) {
        timer.start();
        benchmark::DoNotOptimize(dm.LoadProject(project().ppr));
        total += timer.nsecsElapsed();
        ++runs;
    }
    // Nanosecond total to mean seconds: 5 runs totalling 250,000,000 ns give 0.05 s.
    loadSeconds = total / 1e9 / runs;
    // Row count after the last load. With the generated data, a full load gives 80,000.
    state.counters["section_rows"] = double(dm.cdsLineMapLineSections.rowCount());
    state.SetBytesProcessed(state.iterations() * project().bytes);
}

// Decodes each file separately, over the same total byte count as the load benchmark.
void BM_DecodeSameBytes(benchmark::State &state)
{
    QElapsedTimer timer;
    qint64 total = 0, runs = 0;
    for (auto _ : state) {
        timer.start();
        for (const QByteArray &b : project().fileContents)
            benchmark::DoNotOptimize(QString::fromUtf8(b));
        total += timer.nsecsElapsed();
        ++runs;
    }
    decodeSeconds = total / 1e9 / runs;
    state.SetBytesProcessed(state.iterations() * project().bytes);
}

BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeSameBytes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Forces generation here so its cost stays outside every timed run.
    project();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Prints only when decoding ran, which also avoids division by zero. Example: 120 ms load
    // against 8 ms decode prints 15.0.
    if (decodeSeconds > 0)
        std::printf("LoadProject of %.1f MB: %.1f ms, %.1f times decoding the same bytes with QString::fromUtf8\n",
                    project().bytes / 1e6, loadSeconds * 1e3, loadSeconds / decodeSeconds);
    return 0;
}
