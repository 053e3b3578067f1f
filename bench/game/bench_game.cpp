// The game exactly as `zorvants` runs it, watched by the benchmarks through the frame loop's
// step hook. On standard output it prints "step <name> <ns>" as each start-up loader finishes
// and "first-frame <ns>" once the first frame is on screen (CLOCK_REALTIME, as zorvants_floor
// prints it), so the benchmarks time both programs the same way, and "race <x> <y>" once the
// race screen has shown, with the truck's position. With ZORVANTS_BENCH_TRUCK=x,y set, the
// truck is put at that race position first, so the race can be measured far from the start
// without driving there. It reads the game's command line, so it races a circuit given with
// --circuit as the game does.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "shell/command_line.h"
#include "shell/game_loop.h"
#include "shell/step_hook_testing.h"
#include "state/game_state.h"

namespace
{
bool firstFrameShown = false;
bool raceShown = false;
bool placeTruck = false;
Vector2 truckPlace = {0.0f, 0.0f};

long long NowNanoseconds()
{
    timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void OnStep(const char *step)
{
    if (std::strcmp(step, "frame") != 0)
    {
        std::printf("step %s %lld\n", step, NowNanoseconds());
        std::fflush(stdout);
        return;
    }
    if (!firstFrameShown)
    {
        firstFrameShown = true;
        std::printf("first-frame %lld\n", NowNanoseconds());
        std::fflush(stdout);
    }
    if (!raceShown && game.screen == ScreenState::Race)
    {
        raceShown = true;
        if (placeTruck)
        {
            game.truckPos = truckPlace;
        }
        std::printf("race %.1f %.1f\n", game.truckPos.x, game.truckPos.y);
        std::fflush(stdout);
    }
}
} // namespace

int main(int argc, char *argv[])
{
    const CommandLine commandLine = ReadCommandLine(argc, argv);
    if (!commandLine.runGame)
    {
        std::fputs(commandLine.standardOutput.c_str(), stdout);
        std::fputs(commandLine.standardError.c_str(), stderr);
        return commandLine.exitStatus;
    }
    const char *place = std::getenv("ZORVANTS_BENCH_TRUCK");
    if (place != nullptr && std::sscanf(place, "%f,%f", &truckPlace.x, &truckPlace.y) == 2)
    {
        placeTruck = true;
    }
    const SeamGuard steps = SetStepHook(OnStep);
    return RunGame(commandLine.options);
}
