// Cost of checking a race as a board of times does: a ghost of version 2 read and driven again
// from its inputs, frame by frame, on its circuit's layout. The races are the tests' autopilot's
// over the pure rules: on LONG HAUL stretched to a race of about 90 s (no surfaces), and on that
// circuit laid over SAND TRAP's painted ground, its walls made sand so the autopilot, which drives
// straight at the checkpoints, gets through (a surface looked up every frame, every move looked
// along for walls). The counters give the race's frames
// and how many races of 90 s (2160 frames) one core checks a second.
#include <string>

#include <benchmark/benchmark.h>

#include "race/circuit_layout.h"
#include "race/circuit_reader.h"
#include "race/race_redrive.h"
#include "support/driven_race.h"
#include "tiled/tmx_reader.h"

namespace
{
constexpr double framesOf90Seconds = 90.0 * 24.0;

CircuitLayout LayoutOfMap(const std::string &map)
{
    const std::string path = std::string(ZORVANTS_SOURCE_DIR) + "/" + map;
    RayTiled::MapSurfaces surfaces;
    RayTiled::MapFailureWithoutPictures(path, nullptr, &surfaces);
    Circuit circuit;
    std::string reason;
    ReadCircuitFile(path, "", circuit, reason);
    return CircuitLayoutOf(circuit, surfaces);
}

void BM_RedriveRace(benchmark::State &state)
{
    CircuitLayout layout = StretchedLongHaul(LayoutOfMap("assets/map1.tmx"));
    if (state.range(0) != 0)
    {
        const CircuitLayout sandTrap = LayoutOfMap("assets/circuits/sandtrap.tmx");
        layout.surfaces = sandTrap.surfaces;
        for (RayTiled::Surface &cell : layout.surfaces.cells)
        {
            cell = cell == RayTiled::Surface::Wall ? RayTiled::Surface::Sand : cell;
        }
    }
    const std::string ghost = DrivenRaceGhost(layout);
    const RedriveVerdict check = RedriveRace(layout, ghost);
    if (ghost.empty() || !check.accepted)
    {
        state.SkipWithError(("no race to check: " + check.reason).c_str());
        return;
    }
    for (auto _ : state)
    {
        RedriveVerdict verdict = RedriveRace(layout, ghost);
        benchmark::DoNotOptimize(verdict);
    }
    state.counters["raceFrames"] = check.raceFrames;
    state.counters["ghostBytes"] = static_cast<double>(ghost.size());
    state.counters["races90sPerSecond"] =
        benchmark::Counter(static_cast<double>(check.raceFrames) / framesOf90Seconds,
                           benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(state.range(0) != 0 ? "on painted ground" : "on road alone");
}
BENCHMARK(BM_RedriveRace)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
} // namespace
