#pragma once

// What the drawing and editing benchmarks share: they run on the offscreen platform, keep the
// time per iteration of every benchmark and print ratios against a baseline measured in the
// same run, so that the figures do not depend on how fast the machine is.

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace corvetta::bench {

// Keeps the per-iteration times so that the ratios can be printed after the run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // CPU and real time per iteration of the benchmark `name`, in its unit: the median of its
    // repetitions (a benchmark that is repeated); 0 when it did not run.
    double cpu(const std::string &name) const { return median(find(m_cpu, name)); }
    double real(const std::string &name) const { return median(find(m_real, name)); }
    // The times of every repetition, from the shortest to the longest.
    std::vector<double> cpuRuns(const std::string &name) const { return find(m_cpu, name); }
    std::vector<double> realRuns(const std::string &name) const { return find(m_real, name); }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
                insertSorted(m_cpu[r.benchmark_name()], r.GetAdjustedCPUTime());
                insertSorted(m_real[r.benchmark_name()], r.GetAdjustedRealTime());
            }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    using Times = std::map<std::string, std::vector<double>>;
    static std::vector<double> find(const Times &times, const std::string &name)
    {
        const auto it = times.find(name);
        return it == times.end() ? std::vector<double>() : it->second;
    }
    static void insertSorted(std::vector<double> &times, double t)
    {
        times.insert(std::upper_bound(times.begin(), times.end(), t), t);
    }
    static double median(const std::vector<double> &sorted)
    {
        if (sorted.empty())
            return 0.0;
        const size_t n = sorted.size();
        return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }

    Times m_cpu, m_real;
};

// Prints `format` with work / base when both were measured.
inline void printRatio(const char *format, double work, double base)
{
    if (work > 0 && base > 0)
        std::printf(format, work / base);
}

// The main function of a benchmark program that prints ratios: the offscreen platform unless
// another one is chosen, `before` once before the benchmarks run (if given), then the
// benchmarks, then `ratios` with their times.
inline int runWithRatios(int argc, char **argv, const std::function<void(const RatioReporter &)> &ratios,
                         const std::function<void()> &before = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (before)
        before();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    ratios(reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace corvetta::bench
