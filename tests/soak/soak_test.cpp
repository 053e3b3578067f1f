// The soak: the real game played by random keys (W, A, S, D, G, Shift, Escape, F3, and R, Q and H
// that restart the race, leave it from the pause and hide the ghost, each held a third of a
// second to a second) and random clicks (Play among them, never Quit) for
// SOAK_SECONDS, with its resident memory (VmRSS) sampled every few seconds. It fails when the
// game crashes, ends early or stops drawing, when it does not close cleanly at the end, or when
// its resident memory has grown by more than 1 MiB after the warm-up: the first minute, or the
// first third of a run shorter than two minutes. The one 1 MiB stream buffer that Mesa's
// software renderer adds at the game's 8192nd frame is shown and not counted.
// The length: SOAK_SECONDS, else one minute where CI=true and a short run elsewhere; make soak
// runs ten minutes. SOAK_SEED repeats a run's random input.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "state/game_state.h"
#include "support/real_game.h"
#include "support/save_records.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{
constexpr long allowedGrowthKib = 1024;
constexpr auto sampleEvery = 5s;
constexpr int ciSeconds = 60;
constexpr int shortSeconds = 20;
const Vector2 playButton = {65.0f, 53.0f};
// The Quit button (55, 75, 30 x 10) with the 4 x 4 pointer's reach around it.
const Rectangle nearQuit = {48.0f, 68.0f, 41.0f, 21.0f};
const char *const keys[] = {"w", "a", "s", "d", "g", "Shift_L", "r", "q", "h", "Escape", "F3"};
// Mesa's software renderer streams data through a 1 MiB buffer of its own, page-aligned with 48
// bytes of slack, so in an anonymous mapping of 1032 KiB. When the first one is full (after 8192
// frames of this game) it takes another and from then on keeps both: memory of the renderer,
// bounded, not the game's.
constexpr long rendererBufferKib = 1032;

int SoakSeconds()
{
    const char *seconds = std::getenv("SOAK_SECONDS");
    if (seconds != nullptr && std::atoi(seconds) > 0)
    {
        return std::atoi(seconds);
    }
    const char *ci = std::getenv("CI");
    return (ci != nullptr && std::string(ci) == "true") ? ciSeconds : shortSeconds;
}

unsigned SoakSeed()
{
    const char *seed = std::getenv("SOAK_SEED");
    if (seed != nullptr)
    {
        return static_cast<unsigned>(std::strtoul(seed, nullptr, 10));
    }
    return static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count() % 32768);
}

// One mapping of the game's memory, from /proc/<pid>/smaps.
struct Mapping
{
    std::string name; // the file, or [anonymous]
    long sizeKib = 0;
    long residentKib = 0;
};

// The game's mappings by their start address and name.
std::map<std::string, Mapping> Mappings(pid_t pid)
{
    std::map<std::string, Mapping> mappings;
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    const std::regex header("^([0-9a-f]+)-[0-9a-f]+ \\S+ \\S+ \\S+ \\S+ *(.*)$");
    std::string line;
    std::string key;
    while (std::getline(smaps, line))
    {
        std::smatch match;
        if (std::regex_match(line, match, header))
        {
            const std::string name = match[2].str().empty() ? "[anonymous]" : match[2].str();
            key = match[1].str() + " " + name;
            mappings[key].name = name;
        }
        else if (!key.empty() && line.rfind("Size:", 0) == 0)
        {
            mappings[key].sizeKib = std::stol(line.substr(5));
        }
        else if (!key.empty() && line.rfind("Rss:", 0) == 0)
        {
            mappings[key].residentKib = std::stol(line.substr(4));
        }
    }
    return mappings;
}

// The resident KiB of the renderer's second stream buffer, if it came after the baseline.
long RendererBufferKib(const std::map<std::string, Mapping> &baseline,
                       const std::map<std::string, Mapping> &end)
{
    for (const auto &[key, mapping] : end)
    {
        if (baseline.count(key) == 0 && mapping.name == "[anonymous]" && mapping.sizeKib == rendererBufferKib)
        {
            return mapping.residentKib;
        }
    }
    return 0;
}

// The mappings that grew most between the baseline and the end, to tell where growth came from.
std::string GrownMappings(const std::map<std::string, Mapping> &baseline,
                          const std::map<std::string, Mapping> &end)
{
    std::vector<std::pair<long, std::string>> grown;
    for (const auto &[key, mapping] : end)
    {
        const auto before = baseline.find(key);
        const long growth = mapping.residentKib - (before == baseline.end() ? 0 : before->second.residentKib);
        if (growth > 0)
        {
            grown.push_back({growth, std::to_string(growth) + " KiB " + mapping.name + " at " +
                                         key.substr(0, key.find(' ')) + " (" +
                                         std::to_string(mapping.sizeKib) + " KiB mapped)"});
        }
    }
    std::sort(grown.rbegin(), grown.rend());
    std::string text;
    for (size_t i = 0; i < grown.size() && i < 5; i++)
    {
        text += "  " + grown[i].second + "\n";
    }
    return text;
}

// Plays the game at random, the way a restless player would.
struct RandomPlayer
{
    RealGame &game;
    std::mt19937 random;

    long HoldFrames()
    {
        // A third of a second to a second.
        return std::uniform_int_distribution<long>(GameState::framesPerSecond / 3,
                                                   GameState::framesPerSecond)(random);
    }

    bool Act()
    {
        const int roll = std::uniform_int_distribution<int>(0, 9)(random);
        if (roll < 4)
        {
            return game.HoldKey(keys[std::uniform_int_distribution<size_t>(0, std::size(keys) - 1)(random)],
                                HoldFrames());
        }
        if (roll < 7)
        {
            return game.HoldKey(std::uniform_int_distribution<int>(0, 1)(random) == 0 ? "w+a" : "w+d",
                                HoldFrames());
        }
        if (roll < 8)
        {
            return game.ClickVirtual(playButton);
        }
        Vector2 point = {0.0f, 0.0f};
        do
        {
            point = {static_cast<float>(std::uniform_int_distribution<int>(0, 255)(random)),
                     static_cast<float>(std::uniform_int_distribution<int>(0, 239)(random))};
        } while (CheckCollisionPointRec(point, nearQuit));
        return game.ClickVirtual(point);
    }
};

TEST(Soak, RandomPlayKeepsTheGameRunningWithFlatMemory)
{
    const int seconds = SoakSeconds();
    const unsigned seed = SoakSeed();
    ScratchFolder scratch("zorvants-soak");
    ASSERT_FALSE(scratch.path.empty());
    fs::create_directory_symlink(fs::path(ZORVANTS_SOURCE_DIR) / "assets", scratch.path / "assets");
    std::ofstream(scratch.path / "sav") << "score||52,158,0,0\n";

    RealGame game;
    GameStart start;
    start.folder = scratch.path;
    ASSERT_TRUE(game.Start(start)) << game.error;
    ASSERT_TRUE(game.WaitForFrame(1, 60s)) << "the game drew no frame within 60 s\n" << game.Errors();
    std::printf("soak: %d s, seed %u, screen %dx%d, memory sampled every %lld s\n", seconds, seed, game.width,
                game.height, static_cast<long long>(sampleEvery.count()));

    // The warm-up draws every screen, uses every key and races every shipped circuit once before
    // the baseline is taken: the race at once, then each key in turn, Escape and F3 twice so the
    // race ends unpaused and without the debug view, then the other circuit.
    RandomPlayer player{game, std::mt19937(seed)};
    ASSERT_TRUE(game.ClickVirtual(playButton));
    for (const char *key : keys)
    {
        ASSERT_TRUE(game.HoldKey(key, player.HoldFrames())) << "the game stopped drawing at " << key;
    }
    ASSERT_TRUE(game.HoldKey("Escape") && game.HoldKey("F3"));
    // Both shipped circuits are raced once as well: their maps take the heap to different
    // heights, and the random play that follows moves between them.
    ASSERT_TRUE(game.HoldKey("Escape") && game.HoldKey("q")) << "the race was not left for the title";
    ASSERT_TRUE(game.HoldKey("d") && game.ClickVirtual(playButton) &&
                game.WaitForFrames(GameState::framesPerSecond));
    ASSERT_TRUE(game.HoldKey("Escape") && game.HoldKey("q") && game.HoldKey("a"));
    const auto started = std::chrono::steady_clock::now();
    const auto length = std::chrono::seconds(seconds);
    const auto baselineAt = (seconds < 120) ? length / 3 : std::chrono::seconds(60);

    long startKib = -1;
    long baselineKib = -1;
    long maxKib = 0;
    long endKib = -1;
    std::map<std::string, Mapping> baseline;
    auto nextSample = std::chrono::steady_clock::duration::zero();
    auto nextProgress = std::chrono::steady_clock::duration(60s);
    while (true)
    {
        ASSERT_TRUE(game.Running()) << "the game ended after "
                                    << std::chrono::duration_cast<std::chrono::seconds>(
                                           std::chrono::steady_clock::now() - started)
                                           .count()
                                    << " s with status " << game.WaitForExit(0ms) << "\n"
                                    << game.Errors();
        const auto elapsed = std::chrono::steady_clock::now() - started;
        if (elapsed >= nextSample || elapsed >= length)
        {
            const long rss = game.ResidentKib();
            ASSERT_GT(rss, 0) << "the game's memory could not be read";
            startKib = (startKib < 0) ? rss : startKib;
            if (baselineKib < 0 && elapsed >= baselineAt)
            {
                baselineKib = rss;
                baseline = Mappings(game.pid);
            }
            maxKib = std::max(maxKib, rss);
            endKib = rss;
            if (elapsed >= nextProgress)
            {
                std::printf(
                    "soak: %lld s, resident %ld KiB\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count()),
                    rss);
                nextProgress += 60s;
            }
            nextSample += sampleEvery;
        }
        if (elapsed >= length)
        {
            break;
        }
        ASSERT_TRUE(player.Act()) << "the game stopped drawing (at " << game.Frames() << " frames)\n"
                                  << game.Errors();
    }
    const std::map<std::string, Mapping> end = Mappings(game.pid);
    const long frames = game.Frames();

    // The end: a close request, after which the game saves and exits with status 0.
    const int status = game.Stop(20s);
    const long rendererKib = RendererBufferKib(baseline, end);
    const long growth = endKib - baselineKib - rendererKib;
    const long baselineSeconds = std::chrono::duration_cast<std::chrono::seconds>(baselineAt).count();
    std::printf(
        "soak: resident memory (KiB): start %ld, after %ld s %ld, end %ld, max %ld; growth after %ld s: "
        "%ld KiB (allowed %ld)\n",
        startKib, baselineSeconds, baselineKib, endKib, maxKib, baselineSeconds, growth, allowedGrowthKib);
    if (rendererKib > 0)
    {
        std::printf("soak: not counted: %ld KiB in the renderer's second 1 MiB stream buffer\n", rendererKib);
    }
    std::printf("soak: frames: %ld in %d s; exit status %d\n", frames, seconds, status);
    EXPECT_EQ(status, 0) << "the game did not close cleanly within 20 s of SIGTERM\n" << game.Errors();
    const std::string save = [&]
    {
        std::ifstream file(scratch.path / "sav", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }();
    EXPECT_TRUE(HasWellFormedScore(save)) << "the save is not well-formed: " << save.substr(0, 200);
    EXPECT_LE(growth, allowedGrowthKib) << "resident memory grew by " << growth << " KiB after "
                                        << baselineSeconds << " s; the mappings that grew most since then:\n"
                                        << GrownMappings(baseline, end);
}
} // namespace
