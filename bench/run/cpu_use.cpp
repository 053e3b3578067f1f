#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "bench_run.h"
#include "race/circuit.h"
#include "save/ghost_file.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{
// The middle of the Play button, a little to its left, on the virtual screen.
const Vector2 playButton = {60.0f, 53.0f};
// How often a click on Play is given: a busy machine may keep the game from seeing one.
constexpr int playClicks = 3;

// What one run of a program used once it had settled.
using Use = WindowUse;

Use MeasureFloor(const BenchRun &run)
{
    Use use;
    RealGame floor;
    if (StartMeasured(run, floor, "zorvants_floor") && !WaitForLine(floor, "first-frame", 30s).empty())
    {
        use = MeasureWindow(run, floor);
    }
    floor.Stop(5s);
    std::printf("floor: %.2f%% of a core, %.1f MiB resident\n", use.cpu, use.residentMib);
    std::fflush(stdout);
    return use;
}

// The title screen as the game starts.
Use MeasureTitle(const BenchRun &run)
{
    Use use;
    RealGame game;
    if (StartMeasured(run, game, "zorvants") && game.WaitForFrame(1, 30s))
    {
        use = MeasureWindow(run, game);
    }
    game.Stop(5s);
    return use;
}

// The title screen while the player's circuits folder holds fifty maps, which the game lists one
// a frame after its first: measured over the frames of the listing, from the third (the second
// frame still loads what only the race needs) to the fifty-second.
constexpr int listedCircuits = 50;
constexpr long firstListingFrame = 3;

void WriteFiftyCircuits(const BenchRun &run)
{
    const fs::path shipped = fs::path(ZORVANTS_SOURCE_DIR) / "assets/circuits";
    const fs::path folder = run.work / "circuits";
    fs::create_directory(folder);
    for (const char *file : {"road.tsx", "map_road.png", "map_markers.png"})
    {
        fs::copy_file(shipped / file, folder / file, fs::copy_options::overwrite_existing);
    }
    std::ifstream in(shipped / "figure8.tmx", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string map = text.str();
    const std::string firstCheckpoint = "name=\"cp1\" x=\"36\"";
    for (int i = 0; i < listedCircuits; i++)
    {
        // Each a layout of its own, so each keeps records of its own.
        std::string own = map;
        const size_t at = own.find(firstCheckpoint);
        if (at != std::string::npos)
        {
            own.replace(at, firstCheckpoint.size(), "name=\"cp1\" x=\"" + std::to_string(36 + i) + "\"");
        }
        std::ofstream(folder / ("circuit" + std::to_string(i) + ".tmx"), std::ios::binary) << own;
    }
}

Use MeasureTitleListing(const BenchRun &run)
{
    WriteFiftyCircuits(run);
    Use use;
    RealGame game;
    if (StartMeasured(run, game, "zorvants") && game.WaitForFrame(firstListingFrame, 30s))
    {
        const long ticksBefore = game.CpuTicks();
        const auto before = std::chrono::steady_clock::now();
        const bool listed = game.WaitForFrame(firstListingFrame + listedCircuits, 30s);
        const long ticksAfter = game.CpuTicks();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
        if (listed && ticksBefore >= 0 && ticksAfter >= 0)
        {
            use.cpu = 100.0 * static_cast<double>(ticksAfter - ticksBefore) /
                      static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
        }
    }
    game.Stop(5s);
    fs::remove_all(run.work / "circuits");
    return use;
}

// The race, entered with a click on Play as a player does, on the circuit of the given map (none:
// the shipped one), with the truck put at the given place (none: the start).
Use MeasureRace(const BenchRun &run, const std::string &place, const char *circuit)
{
    Use use;
    RealGame game;
    const std::vector<Variable> environment = {{"ZORVANTS_BENCH_TRUCK", place}};
    std::vector<std::string> arguments;
    if (circuit != nullptr)
    {
        arguments = {"--circuit", circuit};
    }
    if (StartMeasured(run, game, "zorvants_bench_game", environment, arguments) &&
        !WaitForLine(game, "first-frame", 30s).empty())
    {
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

struct Figure
{
    const char *name;
    const char *place; // where the truck is put in the race; nullptr for the title screen
    bool ghost = false;
    const char *circuit = nullptr; // the map raced instead of the shipped circuit's
};

// An hour-long ghost of the shipped circuit that circles the start 40 units out, once every
// ten seconds, so it is on screen all the time the race is measured.
void WriteCirclingGhost(const BenchRun &run)
{
    Ghost ghost;
    ghost.circuitId = ShippedCircuit().id;
    ghost.time = 360000;
    ghost.laps = {120000, 120000, 120000};
    // Three checkpoints a lap at even steps, then the finish: laps as a race's are, which the
    // ghost writer asks of every ghost.
    for (int32_t lapStart = 0; lapStart < ghost.time; lapStart += 120000)
    {
        for (int32_t step = 1; step <= 4; step++)
        {
            ghost.hits.push_back(lapStart + step * 30000);
        }
    }
    for (size_t frame = 0; frame < maxGhostFrames; frame++)
    {
        const double angle = static_cast<double>(frame % 240) / 240.0 * 2.0 * PI;
        ghost.frames.push_back({static_cast<float>(114.6 + 40.0 * std::cos(angle)),
                                static_cast<float>(198.4 + 40.0 * std::sin(angle)),
                                static_cast<float>(angle * 180.0 / PI + 90.0)});
    }
    std::string reason;
    const std::filesystem::path path = run.work / "ghosts" / (ghost.circuitId + ".ghost");
    if (WriteGhostIfFaster(path.string(), ghost, reason) == GhostWrite::Failed)
    {
        std::fprintf(stderr, "bench: no ghost: %s\n", reason.c_str());
    }
}

const Figure figures[] = {
    {"title CPU at 24 fps", nullptr},
    {"race CPU at 24 fps, start", ""},
    {"race CPU at 24 fps, start, a ghost shown", "", true},
    {"race CPU at 24 fps, up-left corner", "216,216"},
    {"race CPU at 24 fps, up-right corner", "-1448,-56"},
    {"race CPU at 24 fps, down-right corner", "-1448,-328"},
    {"race CPU at 24 fps, down-left corner", "232,-328"},
    // Its checkpoints in order, so the next is marked on the ground and pointed at from the edge.
    {"race CPU at 24 fps, SAND TRAP, start", "", false, "assets/circuits/sandtrap.tmx"},
};
} // namespace

void MeasureCpuAndMemory(BenchRun &run)
{
    // The floor is measured between the game's figures, and each figure is held against the mean
    // of the floor just before and just after it, so that a change in the machine's load while the
    // run goes on falls on both sides alike.
    std::printf("== CPU at 24 frames per second: %lld s to settle, then %lld s measured\n",
                static_cast<long long>(run.settle.count()), static_cast<long long>(run.window.count()));
    std::vector<Use> floors = {MeasureFloor(run)};
    std::vector<Use> uses;
    for (const Figure &figure : figures)
    {
        if (figure.ghost)
        {
            WriteCirclingGhost(run);
        }
        uses.push_back(figure.place == nullptr ? MeasureTitle(run)
                                               : MeasureRace(run, figure.place, figure.circuit));
        std::filesystem::remove_all(run.work / "ghosts");
        std::printf("%s%s%s%s: %.2f%% of a core\n", figure.name,
                    (figure.place != nullptr && figure.place[0] != '\0') ? " (truck at " : "",
                    (figure.place != nullptr) ? figure.place : "",
                    (figure.place != nullptr && figure.place[0] != '\0') ? ")" : "", uses.back().cpu);
        std::fflush(stdout);
        floors.push_back(MeasureFloor(run));
    }
    for (size_t i = 0; i < uses.size(); i++)
    {
        const double floor = (floors[i].cpu + floors[i + 1].cpu) / 2.0;
        Report(run, WithinFactorOfFloor(figures[i].name, "%core", uses[i].cpu, floor, 1.2));
    }
    Report(run, WithinMarginOfFloor("resident memory on the race screen", "MiB", uses[1].residentMib,
                                    floors[0].residentMib, 20.0));

    // Fifty circuits in the player's folder must not slow the title screen while it lists them.
    const Use listing = MeasureTitleListing(run);
    std::printf("title CPU at 24 fps while listing %d circuits: %.2f%% of a core\n", listedCircuits,
                listing.cpu);
    const Use floorAfter = MeasureFloor(run);
    Report(run, WithinFactorOfFloor("title CPU at 24 fps, listing 50 circuits", "%core", listing.cpu,
                                    (floors.back().cpu + floorAfter.cpu) / 2.0, 1.2));
}
