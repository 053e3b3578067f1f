#include <climits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "race/circuit.h"
#include "race/race_rules.h"
#include "state/game_state.h"
#include "support/game_stores.h"

namespace
{
using Messages = std::vector<std::string>;

const Vector2 startPos = {114.6f, 198.4f};
const Vector2 finish = {88.0f, 201.0f};
const std::vector<Vector2> checkpointsOneToThree = {
    {-292.0f, 187.0f}, {-1442.0f, -188.0f}, {-174.0f, -320.0f}};

class RaceRulesTest : public ::testing::Test
{
protected:
    // Each case of a table starts here afresh.
    void SetUp() override
    {
        ResetGameStores();
        game.screen = ScreenState::Race;
        game.truckPos = startPos;
        StartRace();
    }

    // One call of the race rules with the truck at `pos`; returns what it posted.
    Messages At(Vector2 pos)
    {
        TakeMessages();
        game.truckPos = pos;
        UpdateRace();
        return TakeMessages();
    }

    std::vector<bool> Hits() const
    {
        std::vector<bool> hits;
        for (const Checkpoint &c : checkpoints)
        {
            hits.push_back(c.hit);
        }
        return hits;
    }

    // Drives one lap from the finish: checkpoints 1 to 3, then back to the finish.
    Messages Lap()
    {
        Messages all;
        for (Vector2 pos : checkpointsOneToThree)
        {
            Messages m = At(pos);
            all.insert(all.end(), m.begin(), m.end());
        }
        Messages m = At(finish);
        all.insert(all.end(), m.begin(), m.end());
        return all;
    }
};

TEST_F(RaceRulesTest, StartRaceBuildsTheFourCheckpointsUnhit)
{
    game.lap = 3;
    checkpoints.push_back({1.0f, 2.0f, true});
    StartRace();
    EXPECT_EQ(game.lap, 1);
    ASSERT_EQ(checkpoints.size(), 4u);
    const float expected[4][2] = {
        {-292.0f, 187.0f}, {-1442.0f, -188.0f}, {-174.0f, -320.0f}, {88.0f, 201.0f}};
    for (size_t i = 0; i < 4; i++)
    {
        EXPECT_EQ(checkpoints[i].x, expected[i][0]);
        EXPECT_EQ(checkpoints[i].y, expected[i][1]);
        EXPECT_FALSE(checkpoints[i].hit);
    }
}

TEST_F(RaceRulesTest, FirstFrameHitsCheckpointFourFromTheStart)
{
    EXPECT_EQ(At(startPos), Messages{"checkpoint hit"});
    EXPECT_EQ(Hits(), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(game.lap, 1);
    // Already hit: no second message while the truck stays there.
    EXPECT_EQ(At(startPos), Messages{});
}

TEST_F(RaceRulesTest, IdleOffTheRaceScreen)
{
    game.screen = ScreenState::Title;
    EXPECT_EQ(At(startPos), Messages{});
    EXPECT_EQ(Hits(), (std::vector<bool>{false, false, false, false}));
}

struct ReachCase
{
    const char *name;
    Vector2 pos;
    bool reached;
};

TEST_F(RaceRulesTest, ReachedOnlyStrictlyWithinThirty)
{
    const std::vector<ReachCase> cases = {
        {"exactly 30 along x", {-262.0f, 187.0f}, false},
        {"exactly 30 along y", {-292.0f, 157.0f}, false},
        {"exactly 30 diagonally (18, 24)", {-274.0f, 211.0f}, false},
        {"just inside along x", {-262.01f, 187.0f}, true},
        {"just inside diagonally", {-274.01f, 210.99f}, true},
        {"on the point", {-292.0f, 187.0f}, true},
    };
    for (const ReachCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        At(c.pos);
        EXPECT_EQ(checkpoints[0].hit, c.reached);
    }
}

TEST_F(RaceRulesTest, LapNeedsCheckpointsOneToThree)
{
    At(startPos);
    At(checkpointsOneToThree[0]);
    At(checkpointsOneToThree[2]);
    // Checkpoint 2 is missing: the finish only marks checkpoint 4, which is hit already.
    EXPECT_EQ(At(finish), Messages{});
    EXPECT_EQ(game.lap, 1);

    EXPECT_EQ(At(checkpointsOneToThree[1]), Messages{"checkpoint hit"});
    EXPECT_EQ(At(finish), Messages{"lap finished"});
    EXPECT_EQ(game.lap, 2);
    EXPECT_EQ(Hits(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(RaceRulesTest, CheckpointFourCountsOnlyWhenReachedInTheLap)
{
    // Start away from the finish: checkpoints 1 to 3, then the finish marks 4 and ends the lap
    // in the same call.
    At({0.0f, 0.0f});
    for (Vector2 pos : checkpointsOneToThree)
    {
        At(pos);
    }
    EXPECT_EQ(At(finish), (Messages{"checkpoint hit", "lap finished"}));
    EXPECT_EQ(game.lap, 2);
}

TEST_F(RaceRulesTest, SeveralCheckpointsInOneCall)
{
    checkpoints[1] = {100.0f, 200.0f, false};
    EXPECT_EQ(At(startPos), (Messages{"checkpoint hit", "checkpoint hit"}));
}

TEST_F(RaceRulesTest, WholeRaceTwoLapMessagesAndNoneAtTheEnd)
{
    game.raceFrames = 95 * GameState::framesPerSecond;
    EXPECT_EQ(At(startPos), Messages{"checkpoint hit"});
    EXPECT_EQ(Lap(), (Messages{"checkpoint hit", "checkpoint hit", "checkpoint hit", "lap finished"}));
    EXPECT_EQ(game.lap, 2);
    // Still at the finish on the next frame: each lap begins with checkpoint 4.
    EXPECT_EQ(At(finish), Messages{"checkpoint hit"});
    EXPECT_EQ(Lap(), (Messages{"checkpoint hit", "checkpoint hit", "checkpoint hit", "lap finished"}));
    EXPECT_EQ(game.lap, 3);
    EXPECT_EQ(At(finish), Messages{"checkpoint hit"});
    EXPECT_FALSE(game.transitionActive);

    EXPECT_EQ(Lap(), (Messages{"checkpoint hit", "checkpoint hit", "checkpoint hit"}));
    EXPECT_EQ(game.lap, 3);
    EXPECT_EQ(game.bestScore, 40500);
    EXPECT_TRUE(game.transitionActive);
    EXPECT_EQ(game.transitionTarget, ScreenState::Title);
    EXPECT_EQ(game.transitionTimeLeft, 2.5f);

    // The frames of the change back repeat the end with the same score and change nothing.
    game.transitionTimeLeft = 1.0f;
    EXPECT_EQ(At(finish), Messages{});
    EXPECT_EQ(game.transitionTimeLeft, 1.0f);
    EXPECT_EQ(game.bestScore, 40500);
    EXPECT_EQ(game.lap, 3);
}

TEST_F(RaceRulesTest, FinishWhileATransitionRunsLeavesIt)
{
    game.lap = 3;
    game.transitionActive = true;
    game.transitionTarget = ScreenState::Race;
    game.transitionTimeLeft = 0.25f;
    game.raceFrames = 10 * GameState::framesPerSecond;
    At(startPos);
    Lap();
    EXPECT_EQ(game.bestScore, 49000);
    EXPECT_EQ(game.transitionTarget, ScreenState::Race);
    EXPECT_EQ(game.transitionTimeLeft, 0.25f);
}

TEST_F(RaceRulesTest, SecondRaceStartsClean)
{
    At(startPos);
    for (int lap = 0; lap < 3; lap++)
    {
        Lap();
        At(finish);
    }
    ASSERT_TRUE(game.transitionActive);
    game.transitionActive = false;
    game.transitionTimeLeft = 0.0f;

    StartRace();
    EXPECT_EQ(game.lap, 1);
    EXPECT_EQ(Hits(), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(At(startPos), Messages{"checkpoint hit"});
}

// Another circuit's own points replace the fixed ones: here two checkpoints and a finish that
// lies on neither, so a lap ends only back at the finish after both.
TEST_F(RaceRulesTest, AnotherCircuitCountsItsOwnCheckpointsAndFinish)
{
    Circuit circuit = ShippedCircuit();
    circuit.checkpoints = {{"cp1", {500.0f, 0.0f}}, {"cp2", {-500.0f, 0.0f}}};
    circuit.finish = {0.0f, 300.0f};
    UseCircuit(circuit);
    StartRace();
    ASSERT_EQ(checkpoints.size(), 2u);
    EXPECT_EQ(Hits(), (std::vector<bool>{false, false}));

    // The shipped circuit's points count for nothing now.
    EXPECT_EQ(At(startPos), Messages{});
    EXPECT_EQ(At(checkpointsOneToThree[0]), Messages{});
    EXPECT_EQ(At({0.0f, 300.0f}), Messages{});
    EXPECT_EQ(At({500.0f, 0.0f}), Messages{"checkpoint hit"});
    EXPECT_EQ(At({0.0f, 300.0f}), Messages{});
    EXPECT_EQ(At({-500.0f, 0.0f}), Messages{"checkpoint hit"});
    EXPECT_EQ(At({0.0f, 300.0f}), Messages{"lap finished"});
    EXPECT_EQ(game.lap, 2);
    EXPECT_EQ(Hits(), (std::vector<bool>{false, false}));
    // The old finish point is no finish at all.
    At({500.0f, 0.0f});
    At({-500.0f, 0.0f});
    EXPECT_EQ(At(finish), Messages{});
    EXPECT_EQ(game.lap, 2);
}

// An ordered circuit counts its checkpoints only in their order: one reached out of turn is
// not hit and posts nothing, and the finish counts only after the last. The same drive on the
// circuit without the property counts in any order, as before.
struct OrderStep
{
    Vector2 pos;
    Messages posted;
};

struct OrderCase
{
    const char *name;
    bool ordered;
    bool lastOnFinish; // cp3 lies on the finish, as the shipped circuit's last does
    std::vector<OrderStep> steps;
    std::vector<bool> hits;
    int lap;
};

TEST_F(RaceRulesTest, AnOrderedCircuitCountsItsCheckpointsOnlyInTheirOrder)
{
    const Vector2 cp1 = {500.0f, 0.0f};
    const Vector2 cp2 = {-500.0f, 0.0f};
    const Vector2 cp3 = {0.0f, -500.0f};
    const Vector2 end = {0.0f, 300.0f};
    // Within reach of both cp1 and cp2 of a circuit whose two overlap.
    const Vector2 between = {0.0f, 0.0f};
    const Messages hit = {"checkpoint hit"};
    const Messages none;
    const std::vector<OrderCase> cases = {
        {"in order",
         true,
         false,
         {{cp1, hit}, {cp2, hit}, {cp3, hit}, {end, {"lap finished"}}},
         {false, false, false},
         2},
        {"out of order: not hit until their turn",
         true,
         false,
         {{cp2, none}, {cp3, none}, {cp1, hit}, {cp3, none}, {cp2, hit}, {cp3, hit}, {end, {"lap finished"}}},
         {false, false, false},
         2},
        {"the finish before the last",
         true,
         false,
         {{cp1, hit}, {cp2, hit}, {end, none}, {end, none}},
         {true, true, false},
         1},
        {"the finish on the last: the start does not hit it, the lap ends on it",
         true,
         true,
         {{end, none}, {cp1, hit}, {end, none}, {cp2, hit}, {end, {"checkpoint hit", "lap finished"}}},
         {false, false, false},
         2},
        {"without the property, any order, as before",
         false,
         false,
         {{cp2, hit}, {cp3, hit}, {end, none}, {cp1, hit}, {end, {"lap finished"}}},
         {false, false, false},
         2},
        {"without the property the start hits a last on the finish",
         false,
         true,
         {{end, hit}, {cp2, hit}, {cp1, hit}, {end, {"lap finished"}}},
         {false, false, false},
         2},
    };
    for (const OrderCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        Circuit circuit = ShippedCircuit();
        circuit.checkpoints = {{"cp1", cp1}, {"cp2", cp2}, {"cp3", c.lastOnFinish ? end : cp3}};
        circuit.finish = end;
        circuit.ordered = c.ordered;
        UseCircuit(circuit);
        StartRace();
        for (size_t i = 0; i < c.steps.size(); i++)
        {
            EXPECT_EQ(At(c.steps[i].pos), c.steps[i].posted) << "step " << i;
        }
        EXPECT_EQ(Hits(), c.hits);
        EXPECT_EQ(game.lap, c.lap);
    }

    // Two in turn whose circles overlap both count in one frame; with the second's turn not yet
    // come, only the first.
    SetUp();
    Circuit overlapping = ShippedCircuit();
    overlapping.checkpoints = {{"cp1", {20.0f, 0.0f}}, {"cp2", {-20.0f, 0.0f}}, {"cp3", cp3}};
    overlapping.finish = end;
    overlapping.ordered = true;
    UseCircuit(overlapping);
    StartRace();
    EXPECT_EQ(At(between), (Messages{"checkpoint hit", "checkpoint hit"}));
    EXPECT_EQ(Hits(), (std::vector<bool>{true, true, false}));
    std::swap(overlapping.checkpoints[0].position, overlapping.checkpoints[2].position);
    UseCircuit(overlapping);
    StartRace();
    EXPECT_EQ(At(between), Messages{});
    EXPECT_EQ(Hits(), (std::vector<bool>{false, false, false}));
}

// Which checkpoint an ordered circuit counts next, for the ground and the arrow to mark.
TEST_F(RaceRulesTest, TheNextCheckpointIsTheFirstUnhitOfAnOrderedCircuit)
{
    EXPECT_EQ(NextCheckpoint(), -1) << "the shipped circuit takes any order";
    Circuit circuit = ShippedCircuit();
    circuit.ordered = true;
    UseCircuit(circuit);
    StartRace();
    EXPECT_EQ(NextCheckpoint(), 0);
    At(checkpointsOneToThree[0]);
    EXPECT_EQ(NextCheckpoint(), 1);
    At(checkpointsOneToThree[1]);
    At(checkpointsOneToThree[2]);
    EXPECT_EQ(NextCheckpoint(), 3);
    checkpoints[3].hit = true;
    EXPECT_EQ(NextCheckpoint(), -1) << "all hit: the finish is next";
}

struct ScoreCase
{
    int32_t raceFrames; // 24 a second
    int expected;
};

TEST(ComputeScoreTest, ScoreOfTheWholeSeconds)
{
    const std::vector<ScoreCase> cases = {
        {0, 49900},
        {24, 49900},
        {47, 49900}, // 1.96 s: the whole seconds count
        {48, 49800},
        {95 * 24, 40500},
        {500 * 24, 0},
        {612 * 24, -11200},
        {-7 * 24, 49900},
        // Past some 248 days the score would leave the int range; it stays at the lowest int.
        {21475336 * 24, -2147483600},
        {21475337 * 24, INT_MIN},
        {2147483647, INT_MIN},
    };
    for (const ScoreCase &c : cases)
    {
        game.raceFrames = c.raceFrames;
        EXPECT_EQ(ComputeScore(), c.expected) << "raceFrames " << c.raceFrames;
    }
}

struct BestCase
{
    const char *name;
    int32_t bestBefore;
    int32_t raceSeconds;
    int32_t bestAfter;
};

TEST_F(RaceRulesTest, BestScoreOnlyRises)
{
    const std::vector<BestCase> cases = {
        {"beaten", 0, 95, 40500},
        {"equal", 40500, 95, 40500},
        {"lower", 45000, 95, 45000},
        {"negative score still beats a lower negative", -20000, 612, -11200},
        {"negative score does not beat zero", 0, 612, 0},
    };
    for (const BestCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        game.lap = 3;
        game.bestScore = c.bestBefore;
        game.raceFrames = c.raceSeconds * GameState::framesPerSecond;
        At(startPos);
        Lap();
        EXPECT_TRUE(game.transitionActive);
        EXPECT_EQ(game.bestScore, c.bestAfter);
    }
}

struct BestTimeCase
{
    const char *name;
    int32_t bestBefore; // hundredths; 0 for none
    int32_t raceFrames; // 24 a second
    int32_t bestAfter;
};

// The best time is the clock at the finish as it shows it, in hundredths, and only ever falls.
TEST_F(RaceRulesTest, BestTimeOnlyFalls)
{
    const std::vector<BestTimeCase> cases = {
        {"the first finish", 0, 1550, 6458},
        {"beaten", 7000, 1550, 6458},
        {"equal", 6458, 1550, 6458},
        {"slower", 6000, 1550, 6000},
        {"cut to the hundredth the clock shows", 0, 1823, 7595}, // 75.9583 s
    };
    for (const BestTimeCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        game.lap = 3;
        game.bestTime = c.bestBefore;
        game.raceFrames = c.raceFrames;
        At(startPos);
        Lap();
        EXPECT_TRUE(game.transitionActive);
        EXPECT_EQ(game.bestTime, c.bestAfter);
    }
}
} // namespace
