#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "race/leaderboard.h"
#include "race/race_rules.h"
#include "shell/game_loop_testing.h"
#include "state/game_state.h"
#include "state/message_log.h"
#include "support/gl_context.h"
#include "support/scripted_input.h"
#include "title/monitor_point.h"

namespace
{
constexpr float frameTime = 1.0f / 24.0f;
constexpr Vector2 finish = {88.0f, 201.0f};
constexpr int frameLimit = 6000;

// Drives like a player would: towards the first checkpoint of 1 to 3 not yet hit, then to the
// finish; steering with A and D, slowing down for sharp turns and boosting on long straights.
std::set<int> AutopilotKeys()
{
    Vector2 target = finish;
    for (size_t i = 0; i < 3 && i < checkpoints.size(); i++)
    {
        if (!checkpoints[i].hit)
        {
            target = {checkpoints[i].x, checkpoints[i].y};
            break;
        }
    }
    double dx = target.x - game.truckPos.x;
    double dy = target.y - game.truckPos.y;
    double wanted = std::atan2(dy, dx) * 180.0 / PI;
    double off = std::remainder(wanted - game.heading, 360.0);
    double speed = std::fabs(game.speed);
    double ratio = std::min(1.0, speed / game.topSpeed);
    double turnPerFrame = (8.0 * ratio + 2.0) * std::min(1.0, speed);

    std::set<int> keys;
    if (off > turnPerFrame / 2.0)
    {
        keys.insert(KEY_D);
    }
    else if (off < -turnPerFrame / 2.0)
    {
        keys.insert(KEY_A);
    }
    if (std::fabs(off) < 45.0 || speed < 2.0)
    {
        keys.insert(KEY_W);
    }
    if (std::fabs(off) < 10.0 && std::hypot(dx, dy) > 150.0)
    {
        keys.insert(KEY_LEFT_SHIFT);
    }
    return keys;
}

class AutopilotRaceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::filesystem::current_path(ZORVANTS_SOURCE_DIR);
        EnsureGlContext();
        if (!IsAudioDeviceReady())
        {
            InitAudioDevice();
        }
        OpenVirtualScreen();
        loaded = LoadGame();
    }

    // One frame of the game; returns the log lines it posted.
    std::vector<std::string> Frame()
    {
        messageLog.lines.clear();
        RunFrame();
        script.EndFrame();
        return {messageLog.lines.begin(), messageLog.lines.end()};
    }

    static inline bool loaded = false;
    ScriptedInput script;
};

TEST_F(AutopilotRaceTest, ThreeLapsFromTheTitleScreenAndBack)
{
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(messageLog.lines.empty()) << "start-up reported: " << messageLog.lines.front();
    game.screen = ScreenState::Title;
    game.bestScore = 1200;
    script.frameTime = frameTime;
    script.focused = true;
    ASSERT_EQ(RankLeaderboard()[7].name, "USER");

    // The pointer rests on Play for a frame, so the next frame's hover test sees it, then clicks.
    script.mouse = MonitorPoint({60.0f, 53.0f});
    Frame();
    script.buttonsPressed = {MOUSE_BUTTON_LEFT};
    Frame();
    ASSERT_TRUE(game.transitionActive);
    EXPECT_EQ(game.truckPos.x, 114.6f);
    EXPECT_EQ(game.lap, 1);

    // The change counts down from the click frame on.
    float changeTime = frameTime;
    while (game.screen == ScreenState::Title)
    {
        ASSERT_LT(changeTime, 1.0f);
        Frame();
        changeTime += frameTime;
    }
    // Counted down in single precision, 12 frames of 1/24 s may leave a trace of time: the
    // change comes on the frame that brings the time to 0.5 s, within rounding.
    EXPECT_GE(changeTime, 0.5f - 1e-5f);
    EXPECT_LT(changeTime - frameTime, 0.5f + 1e-5f);

    // The race, driven through the keys alone.
    std::vector<std::string> log;
    int raceFrames = 0;
    while (!game.transitionActive)
    {
        ASSERT_LT(raceFrames, frameLimit) << "the autopilot got lost at (" << game.truckPos.x << ", "
                                          << game.truckPos.y << ") on lap " << game.lap;
        script.held = AutopilotKeys();
        for (const std::string &line : Frame())
        {
            log.push_back(line);
        }
        raceFrames++;
    }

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
} // namespace
