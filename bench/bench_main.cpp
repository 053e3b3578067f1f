// The benchmark program: runs the Google Benchmarks, then prints the verdicts of the figures
// that have goals.
#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include "verdict.h"

void PrintRaceDrawCallVerdicts();

namespace
{
// The console report as usual, keeping for every benchmark the least real time per iteration
// over its repetitions: other work on the machine only ever adds to it.
class KeepingReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> leastSecondsPerIteration;

    // Without colours: the output goes to logs and through other programs.
    KeepingReporter() : ConsoleReporter(OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
        {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
            {
                continue;
            }
            const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            const auto [entry, added] = leastSecondsPerIteration.emplace(run.benchmark_name(), seconds);
            if (!added && seconds < entry->second)
            {
                entry->second = seconds;
            }
        }
    }

    // The time of the first benchmark whose name starts with prefix, or 0 when none ran.
    double Find(const std::string &prefix) const
    {
        for (const auto &[name, seconds] : leastSecondsPerIteration)
        {
            if (name.rfind(prefix, 0) == 0)
            {
                return seconds;
            }
        }
        return 0.0;
    }
};

// Holds the least time of one benchmark against another's, times the factor.
void PrintTimeVerdict(const KeepingReporter &reporter, const char *name, const std::string &measured,
                      const std::string &against, double factor, const char *target)
{
    const double time = reporter.Find(measured);
    const double floor = reporter.Find(against);
    if (time == 0.0 || floor == 0.0)
    {
        return;
    }
    Verdict verdict;
    verdict.name = name;
    verdict.measured = time * 1e6;
    verdict.unit = "us";
    verdict.target = target;
    verdict.floor = floor * 1e6;
    verdict.holds = time <= factor * floor;
    PrintVerdict(verdict);
}
} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintTimeVerdict(reporter, "race frame time without a cap (least)", "BM_RaceFrame/1", "BM_FloorFrame",
                     1.25, "<= 1.25x floor");
    PrintTimeVerdict(reporter, "race frame with a ghost shown (least)", "BM_RaceFrameWithGhost",
                     "BM_FloorFrame", 1.25, "<= 1.25x floor");
    PrintTimeVerdict(reporter, "race frame on SAND TRAP (least)", "BM_RaceFrameSandTrap", "BM_FloorFrame",
                     1.25, "<= 1.25x floor");
    PrintTimeVerdict(reporter, "race frame, 1000x1000 map of 3 layers", "BM_RaceFrameBigMap",
                     "BM_RaceFrame/1", 1.1, "<= 1.1x shipped map");
    PrintRaceDrawCallVerdicts();
    return 0;
}
