#include <cmath>
#include <cstdio>
#include <thread>
#include <unistd.h>

#include "bench_run.h"
#include "support/stalling_server.h"
#include "support/web_address.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{
// The middle of the Play button, a little to its left, on the virtual screen.
const Vector2 playButton = {60.0f, 53.0f};
constexpr int playClicks = 3;

// The game on the title screen, or in the race entered with a click on Play, with the arguments.
WindowUse MeasureGame(const BenchRun &run, const std::vector<std::string> &arguments, bool race)
{
    // Each run signs up afresh, so its first request is the one held.
    for (const char *file : {"board-player", "board", "board-races"})
    {
        fs::remove_all(run.work / file);
    }
    WindowUse use;
    RealGame game;
    if (StartMeasured(run, game, "zorvants_bench_game", {}, arguments) &&
        !WaitForLine(game, "first-frame", 30s).empty())
    {
        if (!race)
        {
            use = MeasureWindow(run, game);
            game.Stop(5s);
            return use;
        }
        // Two seconds of frames first, for the window to settle under the pointer.
        game.WaitForFrames(48, 30s);
        for (int click = 0; click < playClicks; click++)
        {
            game.ClickVirtual(playButton);
            if (!WaitForLine(game, "race", 5s).empty())
            {
                use = MeasureWindow(run, game);
                break;
            }
        }
    }
    game.Stop(5s);
    return use;
}
} // namespace

void MeasureBoardClient(BenchRun &run)
{
    std::printf("== the game on a board of times that holds its requests, against the game without one: "
                "%lld s to settle, then %lld s measured\n",
                static_cast<long long>(run.settle.count()), static_cast<long long>(run.window.count()));
    const std::pair<const char *, StallingServer::Kind> boards[] = {
        {"answers nothing", StallingServer::Kind::Silent},
        {"dribbles", StallingServer::Kind::Dribble},
    };
    for (const bool race : {false, true})
    {
        const char *screen = race ? "race" : "title";
        const WindowUse alone = MeasureGame(run, {}, race);
        std::printf("%s without a board: %.1f frames a second, %.2f%% of a core\n", screen, alone.frames,
                    alone.cpu);
        std::fflush(stdout);
        for (const auto &[what, kind] : boards)
        {
            StallingServer server(kind);
            const std::string address = WebAddress("http", "127.0.0.1:") + std::to_string(server.Port());
            const WindowUse held = MeasureGame(run, {"--board", address, "--name", "ACE"}, race);
            std::printf("%s, a board that %s: %.1f frames a second, %.2f%% of a core\n", screen, what,
                        held.frames, held.cpu);
            std::fflush(stdout);
            Report(run, WithinFactorOfFloor(std::string(screen) + " CPU, a board that " + what, "%core",
                                            held.cpu, alone.cpu, 1.2));
        }
    }
}
