// Cost of reading a ghost at a race's start: the longest file the game races (an hour of frames,
// every number at its widest) and a race-sized one (a minute and a half of frames near the
// origin), each read from a file and parsed. The counter gives the file's size.
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "save/ghost_file.h"
#include "state/game_state.h"

namespace
{
const char *const circuitId = "0123456789abcdef";

Ghost GhostOf(size_t frames, float place)
{
    Ghost ghost;
    ghost.circuitId = circuitId;
    ghost.time = 360000;
    ghost.laps = {120000, 120000, 120000};
    ghost.hits = {120000, 240000, 360000};
    ghost.frames.assign(frames, {place, place, place});
    return ghost;
}

void BM_ReadGhostFile(benchmark::State &state)
{
    const bool widest = state.range(0) != 0;
    const Ghost ghost =
        widest ? GhostOf(maxGhostFrames, -99999992.0f) : GhostOf(90 * GameState::framesPerSecond, -123.45f);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("zorvants-bench-ghost-" + std::to_string(getpid())))
            .string();
    std::string reason;
    if (WriteGhostIfFaster(path, ghost, reason) == GhostWrite::Failed)
    {
        state.SkipWithError(reason.c_str());
        return;
    }
    Ghost read;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ReadGhostFile(path, circuitId, read, reason));
    }
    state.counters["fileBytes"] = static_cast<double>(std::filesystem::file_size(path));
    state.SetLabel(widest ? "an hour, widest numbers" : "90 s of race");
    std::remove(path.c_str());
}
BENCHMARK(BM_ReadGhostFile)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
} // namespace
