// A race driven again from its ghost's inputs on the circuit's layout: a race the rules make is
// accepted with its frames, time and laps, and every forgery of it is refused, each with its
// reason.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "race/circuit.h"
#include "race/circuit_layout.h"
#include "race/circuit_reader.h"
#include "race/race_redrive.h"
#include "save/ghost_text.h"
#include "support/driven_race.h"
#include "tiled/tmx_reader.h"

namespace
{
// The layout of the circuit the game races on the map, read as the map check reads it.
CircuitLayout LayoutOfMap(const std::string &map)
{
    const std::string path = std::string(ZORVANTS_SOURCE_DIR) + "/" + map;
    RayTiled::MapSurfaces surfaces;
    EXPECT_EQ(RayTiled::MapFailureWithoutPictures(path, nullptr, &surfaces), "");
    Circuit circuit;
    std::string reason;
    EXPECT_TRUE(ReadCircuitFile(path, "", circuit, reason)) << reason;
    return CircuitLayoutOf(circuit, surfaces);
}

Ghost Parsed(const std::string &text, const CircuitLayout &layout)
{
    Ghost ghost;
    std::string reason;
    EXPECT_TRUE(ParseGhost(text, CircuitLayoutId(layout), ghost, reason)) << reason;
    return ghost;
}

class RaceRedriveTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        longHaul = LayoutOfMap("assets/map1.tmx");
        longHaulRace = DrivenRaceGhost(longHaul);
    }

    static CircuitLayout longHaul;
    static std::string longHaulRace;
};

CircuitLayout RaceRedriveTest::longHaul;
std::string RaceRedriveTest::longHaulRace;

// The autopilot of the tests' support drives whole races on the pure rules of LONG HAUL, the
// figure eight and the kit's template (SAND TRAP's walled inlet needs the racing line its layout
// does not carry); each is driven again to its own time.
TEST_F(RaceRedriveTest, ARaceTheRulesMakeIsAcceptedWithItsTimeAndLaps)
{
    for (const char *map :
         {"assets/map1.tmx", "assets/circuits/figure8.tmx", "assets/kit/circuit-template.tmx"})
    {
        SCOPED_TRACE(map);
        const CircuitLayout layout = LayoutOfMap(map);
        const std::string text =
            map == std::string("assets/map1.tmx") ? longHaulRace : DrivenRaceGhost(layout);
        ASSERT_FALSE(text.empty()) << "the autopilot did not finish";
        const Ghost ghost = Parsed(text, layout);
        const RedriveVerdict verdict = RedriveRace(layout, text);
        EXPECT_TRUE(verdict.accepted) << verdict.reason;
        EXPECT_EQ(verdict.reason, "");
        EXPECT_EQ(verdict.raceFrames, static_cast<int32_t>(ghost.frames.size()));
        EXPECT_EQ(verdict.timeHundredths, ghost.time);
        EXPECT_EQ(verdict.timeHundredths, verdict.raceFrames * 100 / 24);
        ASSERT_EQ(verdict.lapEnds.size(), 3u);
        EXPECT_EQ(verdict.lapEnds[0], ghost.laps[0]);
        EXPECT_EQ(verdict.lapEnds[2], ghost.time);
    }
}

// The variants of the autopilot's race, as the board's tests and bench send many races of one
// circuit: each is accepted, none is a copy of another (the board would refuse it as another
// player's), and their times differ.
// DistinctDrivenRaces leaves out the rare later variant that drives an earlier one's line.
TEST_F(RaceRedriveTest, VariantsOfTheDrivenRaceAreDistinctAcceptedRaces)
{
    std::set<std::string> frames;
    std::set<int32_t> times;
    for (int variant = 0; variant < 20; variant++)
    {
        SCOPED_TRACE(variant);
        const std::string text = DrivenRaceGhost(longHaul, variant);
        ASSERT_FALSE(text.empty()) << "the autopilot did not finish";
        const RedriveVerdict verdict = RedriveRace(longHaul, text);
        EXPECT_TRUE(verdict.accepted) << verdict.reason;
        EXPECT_EQ(verdict.timeHundredths, Parsed(text, longHaul).time);
        frames.insert(text.substr(text.find("\nframes ")));
        times.insert(verdict.timeHundredths);
    }
    EXPECT_EQ(frames.size(), 20u);
    // Times move by the game's speed steps of 6 frames, so some variants tie; an autopilot that
    // ignored its variant would give one time.
    EXPECT_GE(times.size(), 10u);
    const std::vector<std::string> many = DistinctDrivenRaces(longHaul, 200);
    ASSERT_EQ(many.size(), 200u);
    std::set<std::string> manyFrames;
    for (const std::string &race : many)
    {
        manyFrames.insert(race.substr(race.find("\nframes ")));
    }
    EXPECT_EQ(manyFrames.size(), 200u);
    EXPECT_TRUE(RedriveRace(longHaul, many.back()).accepted);
}

std::string Edited(const std::string &text, const CircuitLayout &layout, void (*edit)(Ghost &))
{
    Ghost ghost = Parsed(text, layout);
    edit(ghost);
    return GhostText(ghost);
}

// The ghost's text up to the end of a frame's line: its seven header lines, then the frames.
std::string CutAfterFrames(const std::string &text, size_t frames)
{
    size_t end = 0;
    for (size_t line = 0; line < 7 + frames; line++)
    {
        end = text.find('\n', end) + 1;
    }
    return text.substr(0, end);
}

// The frame of a speed step (the frame counter a multiple of 6, from 0 at the first) well into the
// race, where the truck is under way.
constexpr size_t speedStepFrame = 300;

TEST_F(RaceRedriveTest, EveryForgeryIsRefusedWithItsReason)
{
    ASSERT_FALSE(longHaulRace.empty());
    const CircuitLayout template_ = LayoutOfMap("assets/kit/circuit-template.tmx");
    const std::string templateRace = DrivenRaceGhost(template_);
    Ghost first = Parsed(longHaulRace, longHaul);
    first.version = ghostVersionWithoutInputs;
    const size_t frames = Parsed(longHaulRace, longHaul).frames.size();
    const std::string frameClause = "the inputs do not give the recorded positions at frame ";
    const struct
    {
        const char *name;
        std::string text;
        // The reason, or with a frame at its end, what it starts with and the least frame.
        std::string reason;
        size_t fromFrame = 0;
    } cases[] = {
        {"a time cut by a hundredth",
         Edited(longHaulRace, longHaul,
                [](Ghost &g)
                {
                    g.time -= 1;
                    g.laps[2] -= 1;
                    g.hits.back() -= 1;
                }),
         "the recorded time is not the race's"},
        {"a lap's end moved",
         Edited(longHaulRace, longHaul,
                [](Ghost &g)
                {
                    const size_t perLap = g.hits.size() / 3;
                    g.laps[0] -= 4;
                    g.laps[1] += 4;
                    g.hits[perLap - 1] -= 4;
                }),
         "the recorded time is not the race's"},
        {"a checkpoint's hit moved", Edited(longHaulRace, longHaul, [](Ghost &g) { g.hits[0] += 1; }),
         "the recorded time is not the race's"},
        {"a position moved a hundredth",
         Edited(longHaulRace, longHaul, [](Ghost &g) { g.frames[speedStepFrame].x += 0.01f; }),
         frameClause + std::to_string(speedStepFrame + 1)},
        {"a heading turned a hundredth",
         Edited(longHaulRace, longHaul, [](Ghost &g) { g.frames[10].heading += 0.01f; }), frameClause + "11"},
        {"the accelerator let go on a speed step",
         Edited(longHaulRace, longHaul, [](Ghost &g) { g.inputs[speedStepFrame].accelerate = false; }),
         frameClause, speedStepFrame + 1},
        {"a steer changed",
         Edited(longHaulRace, longHaul,
                [](Ghost &g) { g.inputs[speedStepFrame].steerLeft = !g.inputs[speedStepFrame].steerLeft; }),
         frameClause + std::to_string(speedStepFrame + 1)},
        {"a frame without the focus",
         Edited(longHaulRace, longHaul, [](Ghost &g) { g.inputs[speedStepFrame].focused = false; }),
         frameClause + std::to_string(speedStepFrame + 1)},
        {"a pause put in",
         Edited(longHaulRace, longHaul,
                [](Ghost &g)
                {
                    g.inputs[speedStepFrame].pause = true;
                    g.inputs[speedStepFrame].pausedFrames = 3;
                }),
         frameClause, speedStepFrame + 2},
        {"the frame counter at the start edited",
         Edited(longHaulRace, longHaul, [](Ghost &g) { g.startFrameCounter = 3; }), frameClause, 1},
        {"the circuit id edited",
         Edited(longHaulRace, longHaul, [](Ghost &g) { g.circuitId = "0123456789abcdef"; }),
         "a race of another circuit"},
        {"a race of another circuit", templateRace, "a race of another circuit"},
        {"a finish cut short",
         Edited(longHaulRace, longHaul,
                [](Ghost &g)
                {
                    g.frames.resize(g.frames.size() - 24);
                    g.inputs.resize(g.frames.size());
                }),
         "unfinished"},
        {"frames past the finish",
         Edited(longHaulRace, longHaul,
                [](Ghost &g)
                {
                    g.frames.push_back(g.frames.back());
                    g.inputs.push_back(FrameInputs{});
                }),
         "the recorded time is not the race's"},
        {"a ghost of version 1", GhostText(first), "not a ghost: of version 1, which keeps no inputs"},
        {"not a ghost", "score||52,158,0,0\n", "not a ghost: not a ghost file"},
        {"a ghost cut short", CutAfterFrames(longHaulRace, 100),
         "not a ghost: truncated after 100 of " + std::to_string(frames) + " frames"},
        {"a later version", "zorvants ghost 3\n", "not a ghost: made by another version of the game"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        const RedriveVerdict verdict = RedriveRace(longHaul, c.text);
        EXPECT_FALSE(verdict.accepted);
        if (c.fromFrame == 0)
        {
            EXPECT_EQ(verdict.reason, c.reason);
        }
        else
        {
            ASSERT_EQ(verdict.reason.rfind(c.reason, 0), 0u) << verdict.reason;
            EXPECT_GE(std::stoul(verdict.reason.substr(c.reason.size())), c.fromFrame) << verdict.reason;
        }
        EXPECT_EQ(verdict.raceFrames, 0);
        EXPECT_TRUE(verdict.lapEnds.empty());
    }
}
} // namespace

namespace
{
// A race the game's page ran and kept (tests/web/page_ghost.mjs writes it; make test does when the
// page is built): the page's floats are the desktop's, to the ghost's two decimals, so the race is
// driven again here to the frame. Skipped without such a ghost.
TEST(PageRace, TheGhostThePageKeptIsDrivenAgainToTheFrame)
{
    const char *path = std::getenv("ZORVANTS_PAGE_GHOST");
    if (path == nullptr)
    {
        GTEST_SKIP() << "no ghost of the page's (ZORVANTS_PAGE_GHOST names one)";
    }
    std::ifstream file(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const CircuitLayout ring = LayoutOfMap("tests/web/fixtures/ring.tmx");
    const Ghost ghost = Parsed(text, ring);
    const RedriveVerdict verdict = RedriveRace(ring, text);
    EXPECT_TRUE(verdict.accepted) << verdict.reason;
    EXPECT_EQ(verdict.raceFrames, static_cast<int32_t>(ghost.frames.size()));
    EXPECT_EQ(verdict.timeHundredths, ghost.time);
    std::printf("the page's race of %d frames driven again to the frame\n", verdict.raceFrames);
}
} // namespace
