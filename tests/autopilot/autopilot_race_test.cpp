// Whole races through the real frame steps: from the title screen, three laps, and back.
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "autopilot/autopilot_race.h"

#include "race/circuit.h"
#include "race/leaderboard.h"
#include "race/race_rules.h"
#include "save/save_file.h"
#include "shell/circuit_option.h"
#include "shell/monitor_point.h"
#include "state/game_state.h"
#include "state/message_log.h"
#include "support/game_stores.h"
#include "support/scratch_folder.h"
#include "support/text_file.h"
#include "tiled/map_model.h"
#include "tiled/tmx_reader.h"

namespace
{
TEST_F(AutopilotRaceTest, ThreeLapsFromTheTitleScreenAndBack)
{
    ASSERT_TRUE(messageLog.lines.empty()) << "start-up reported: " << messageLog.lines.front();
    ASSERT_FALSE(RayTiled::tiledMap.layers.empty());
    game.bestScore = 1200;
    ASSERT_EQ(RankLeaderboard()[7].name, "USER");

    ClickPlay();
    ASSERT_TRUE(game.transitionActive);
    EXPECT_EQ(game.truckPos.x, 114.6f);
    EXPECT_EQ(game.lap, 1);

    // The change counts down from the click frame on.
    const float changeTime = RunWhileOn(ScreenState::Title, 1.0f);
    ASSERT_EQ(game.screen, ScreenState::Race);
    // Counted down in single precision, 12 frames of 1/24 s may leave a trace of time: the
    // change comes on the frame that brings the time to 0.5 s, within rounding.
    EXPECT_GE(changeTime, 0.5f - 1e-5f);
    EXPECT_LT(changeTime - frameTime, 0.5f + 1e-5f);

    int raceFrames = 0;
    const std::vector<std::string> log = DriveRace(raceFrames);
    ASSERT_TRUE(game.transitionActive) << "the autopilot got lost at (" << game.truckPos.x << ", "
                                       << game.truckPos.y << ") on lap " << game.lap;

    const std::string hit = "checkpoint hit";
    const std::string lap = "lap finished";
    // Checkpoint 4 at the start of each lap, 1 to 3 on the way, and no message at the end.
    EXPECT_EQ(log, (std::vector<std::string>{hit, hit, hit, hit, lap, hit, hit, hit, hit, lap, hit, hit, hit,
                                             hit}));
    EXPECT_EQ(game.lap, 3);
    EXPECT_EQ(game.transitionTarget, ScreenState::Title);
    // Started at 2.5 s, the change already counted down the finishing frame.
    EXPECT_FLOAT_EQ(game.transitionTimeLeft, 2.5f - frameTime);

    // The clock ran one frame time per race frame; the score comes from its whole seconds.
    EXPECT_NEAR(game.raceClock, raceFrames * frameTime, 0.001f);
    EXPECT_EQ(game.raceSeconds, static_cast<int>(game.raceClock));
    const int score = 50000 - 100 * game.raceSeconds;
    EXPECT_GT(score, 1200);
    RecordProperty("raceFrames", raceFrames);
    RecordProperty("score", score);
    EXPECT_EQ(game.bestScore, score);

    // The change back: the truck and the clock stand still, and the race screen stays for 2.5 s.
    const Vector2 parked = game.truckPos;
    const float clock = game.raceClock;
    float backTime = frameTime;
    while (game.screen == ScreenState::Race)
    {
        ASSERT_LT(backTime, 3.0f);
        script.held = {KEY_W, KEY_D};
        EXPECT_TRUE(Frame().empty());
        backTime += frameTime;
        EXPECT_EQ(game.truckPos.x, parked.x);
        EXPECT_EQ(game.truckPos.y, parked.y);
        EXPECT_EQ(game.raceClock, clock);
    }
    EXPECT_GE(backTime, 2.5f - 1e-4f);
    EXPECT_LT(backTime - frameTime, 2.5f + 1e-4f);
    EXPECT_FALSE(game.transitionActive);

    // Back on the title screen, "USER" has climbed to the top of the board.
    script.held.clear();
    Frame();
    EXPECT_EQ(game.screen, ScreenState::Title);
    std::vector<LeaderboardEntry> board = RankLeaderboard();
    EXPECT_EQ(board[0].name, "USER");
    EXPECT_EQ(board[0].score, score);
    EXPECT_EQ(board[1].name, "JEK");
}

// The figure eight, chosen as the command line chooses it: its start, its six checkpoints
// through both loops and over the crossing twice a lap, and its own line in the save file.
TEST_F(AutopilotRaceTest, ThreeLapsOfTheFigureEightKeepItsOwnBest)
{
    ScratchFolder scratch("zorvants-figure8");
    ASSERT_FALSE(scratch.path.empty());
    const std::filesystem::path save = scratch.path / "sav";
    const std::string shippedLine = "score||52,158,0,0\n";
    const std::string otherLines = "best:figure8.tmx.bak||9,0,0,0\nbest:oval.tmx||1,0,0,0\n";
    std::ofstream(save, std::ios::binary) << shippedLine << "best:figure8.tmx||176,4,0,0\n" << otherLines;
    game.saveFileName = save.string();
    game.saveEnabled = true;

    std::string refused;
    ASSERT_TRUE(ChooseCircuit("assets/circuits/figure8.tmx", refused)) << refused;
    LoadBestScore();
    LoadCircuitMap();
    ASSERT_FALSE(RayTiled::tiledMap.layers.empty());
    // The board shows the figure eight's best, not the shipped circuit's 40500.
    const std::vector<LeaderboardEntry> before = RankLeaderboard();
    ASSERT_EQ(before[7].name, "USER");
    EXPECT_EQ(before[7].score, 1200);

    ClickPlay();
    ASSERT_TRUE(game.transitionActive);
    EXPECT_EQ(game.truckPos.x, -370.6f);
    EXPECT_EQ(game.truckPos.y, 214.4f);
    EXPECT_EQ(game.heading, 0.0f);
    RunWhileOn(ScreenState::Title, 1.0f);
    ASSERT_EQ(game.screen, ScreenState::Race);

    int raceFrames = 0;
    const std::vector<std::string> log = DriveRace(raceFrames);
    ASSERT_TRUE(game.transitionActive) << "the autopilot got lost at (" << game.truckPos.x << ", "
                                       << game.truckPos.y << ") on lap " << game.lap;
    // Every checkpoint once a lap, the one on the finish included, and a message between laps.
    ASSERT_EQ(checkpoints.size(), 6u);
    std::vector<std::string> expected;
    for (int lap = 1; lap <= 3; lap++)
    {
        expected.insert(expected.end(), checkpoints.size(), "checkpoint hit");
        if (lap < 3)
        {
            expected.push_back("lap finished");
        }
    }
    EXPECT_EQ(log, expected);
    EXPECT_EQ(game.lap, 3);

    const int score = 50000 - 100 * game.raceSeconds;
    EXPECT_NEAR(game.raceClock, raceFrames * frameTime, 0.001f);
    EXPECT_GT(score, 1200);
    RecordProperty("raceFrames", raceFrames);
    RecordProperty("score", score);
    EXPECT_EQ(game.bestScore, score);

    RunWhileOn(ScreenState::Race, 3.0f);
    Frame();
    ASSERT_EQ(game.screen, ScreenState::Title);
    const std::vector<LeaderboardEntry> after = RankLeaderboard();
    EXPECT_EQ(after[0].name, "USER");
    EXPECT_EQ(after[0].score, score);

    // Shutdown's save: the figure eight's line takes the new best, every other line stays.
    SaveBestScore();
    const std::array<uint8_t, 4> bytes = EncodeIntBytes(score);
    const std::string figureEightLine = "best:figure8.tmx||" + std::to_string(bytes[0]) + "," +
                                        std::to_string(bytes[1]) + "," + std::to_string(bytes[2]) + "," +
                                        std::to_string(bytes[3]) + "\n";
    EXPECT_EQ(ReadWholeFile(save), shippedLine + figureEightLine + otherLines);
}
} // namespace
