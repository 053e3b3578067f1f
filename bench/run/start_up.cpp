#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <sstream>
#include <utility>

#include "bench_run.h"
#include "median.h"

using namespace std::chrono_literals;

namespace
{
// One event of a start: its name and its time from the start in microseconds.
using StepTime = std::pair<std::string, double>;

// What a start of the game printed about its steps and its first frame, in the order they
// happened.
std::vector<StepTime> StepTimes(const std::string &output, long long startedAt, long long firstFrame)
{
    std::vector<StepTime> steps;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        std::string kind;
        std::string name;
        long long at = 0;
        if (words >> kind >> name >> at && kind == "step")
        {
            steps.push_back({name, static_cast<double>(at - startedAt) / 1000.0});
        }
    }
    steps.push_back({"first-frame", static_cast<double>(firstFrame - startedAt) / 1000.0});
    std::stable_sort(steps.begin(), steps.end(),
                     [](const StepTime &a, const StepTime &b) { return a.second < b.second; });
    return steps;
}

// Each step's time from the step before it (loading begins once the window and the audio device
// are open), as medians over the starts, with its share of the time to the first frame; the
// steps after the first frame have no share in it.
void PrintSteps(const std::vector<std::vector<StepTime>> &starts, double toFirstFrameMs)
{
    std::vector<std::string> order;
    std::map<std::string, std::vector<double>> durations;
    std::map<std::string, bool> afterFirstFrame;
    for (const std::vector<StepTime> &steps : starts)
    {
        double previous = 0.0;
        bool after = false;
        for (const auto &[name, at] : steps)
        {
            if (name == "loading")
            {
                previous = at;
                after = false;
                continue;
            }
            const std::string label = (name == "first-frame") ? "first frame, drawn and shown" : name;
            if (durations.count(label) == 0)
            {
                order.push_back(label);
            }
            durations[label].push_back((at - previous) / 1000.0);
            afterFirstFrame[label] = after;
            after = after || name == "first-frame";
            previous = at;
        }
    }
    for (const std::string &label : order)
    {
        const double median = Median(durations[label]);
        if (afterFirstFrame[label])
        {
            std::printf("INFO start-up step %-24s %7.1f ms, after the first frame: 0%% of the time to it\n",
                        label.c_str(), median);
        }
        else
        {
            std::printf("INFO start-up step %-24s %7.1f ms, %4.1f%% of the %.1f ms to the first frame\n",
                        label.c_str(), median, 100.0 * median / toFirstFrameMs, toFirstFrameMs);
        }
    }
}

std::string Listed(const std::vector<double> &values)
{
    std::string text;
    for (const double value : values)
    {
        text += std::to_string(static_cast<long long>(value)) + " ";
    }
    return text;
}
} // namespace

void MeasureStartUp(BenchRun &run)
{
    std::printf("== start-up, %d starts of each program taken in turns\n", run.starts);
    std::fflush(stdout);
    std::vector<double> floorUs;
    std::vector<double> gameUs;
    std::vector<std::vector<StepTime>> gameSteps;
    for (int i = 0; i < run.starts; i++)
    {
        for (const char *name : {"zorvants_floor", "zorvants_bench_game"})
        {
            const bool isGame = std::string(name) == "zorvants_bench_game";
            RealGame program;
            if (!StartMeasured(run, program, name))
            {
                continue;
            }
            const std::string line = WaitForLine(program, "first-frame", 30s);
            if (!line.empty())
            {
                // Half a second of frames more, so the steps after the first frame are printed too.
                program.WaitForFrames(12, 10s);
                const long long firstFrame = std::stoll(line);
                (isGame ? gameUs : floorUs)
                    .push_back(static_cast<double>(firstFrame - program.startedAt) / 1000.0);
                if (isGame)
                {
                    gameSteps.push_back(StepTimes(program.Output(), program.startedAt, firstFrame));
                }
            }
            program.Stop(5s);
        }
    }
    std::vector<double> floorMs;
    std::vector<double> gameMs;
    std::transform(floorUs.begin(), floorUs.end(), std::back_inserter(floorMs),
                   [](double us) { return us / 1000.0; });
    std::transform(gameUs.begin(), gameUs.end(), std::back_inserter(gameMs),
                   [](double us) { return us / 1000.0; });
    const double floorStart = Median(floorMs);
    const double gameStart = Median(gameMs);
    std::printf("floor: %sus; game: %sus\n", Listed(floorUs).c_str(), Listed(gameUs).c_str());
    PrintSteps(gameSteps, gameStart);
    Report(run,
           WithinFactorOfFloor("start-up to the first frame (median)", "ms", gameStart, floorStart, 1.2));
}
