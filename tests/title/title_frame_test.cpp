#include <vector>

#include <gtest/gtest.h>

#include "race/race_rules.h"
#include "shell/game_loop_testing.h"
#include "state/game_state.h"
#include "support/gl_context.h"
#include "support/scripted_input.h"
#include "title/monitor_point.h"

namespace
{
// Whole frames of the game on the title screen, without the assets: the title screen never
// needs them to work.
class TitleFrameTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EnsureGlContext();
        if (virtualScreen.id == 0)
        {
            OpenVirtualScreen();
        }
    }

    void SetUp() override
    {
        game = GameState{};
        checkpoints.clear();
    }

    void Frame()
    {
        RunFrame();
        script.EndFrame();
    }

    // The pointer rests on Play for one frame (Play's hover test uses the previous frame's
    // position), then the left button goes down.
    void ClickPlay()
    {
        script.mouse = MonitorPoint({60.0f, 53.0f});
        Frame();
        script.buttonsPressed = {MOUSE_BUTTON_LEFT};
        Frame();
    }

    ScriptedInput script;
};

struct ChangeCase
{
    float frameTime;
    int framesAfterTheClick;
};

TEST_F(TitleFrameTest, PlayChangesToTheRaceOnceHalfASecondHasPassed)
{
    // The click frame itself already counts down.
    const std::vector<ChangeCase> cases = {{0.125f, 3}, {0.2f, 2}, {0.25f, 1}, {0.5f, 0}, {0.7f, 0}};
    for (const ChangeCase &c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "frame time " << c.frameTime);
        SetUp();
        script.frameTime = c.frameTime;
        ClickPlay();
        // The set-up happened in the click frame, with the title screen still shown.
        EXPECT_EQ(game.truckPos.x, 114.6f);
        EXPECT_EQ(game.truckPos.y, 198.4f);
        EXPECT_EQ(game.heading, 180.0f);
        EXPECT_EQ(game.lap, 1);
        EXPECT_EQ(checkpoints.size(), 4u);
        int frames = 0;
        while (game.screen == ScreenState::Title && frames < 20)
        {
            EXPECT_TRUE(game.transitionActive);
            Frame();
            frames++;
        }
        EXPECT_EQ(frames, c.framesAfterTheClick);
        EXPECT_EQ(game.screen, ScreenState::Race);
        EXPECT_FALSE(game.transitionActive);
        EXPECT_EQ(game.transitionTimeLeft, 0.0f);
    }
}

TEST_F(TitleFrameTest, HeldButtonDoesNotRepeatTheSetUp)
{
    script.frameTime = 0.05f;
    ClickPlay();
    ASSERT_TRUE(game.transitionActive);
    // The button stays down over Play; the frames after the click see no new press.
    float left = game.transitionTimeLeft;
    game.truckPos = {1.0f, 2.0f};
    Frame();
    Frame();
    EXPECT_EQ(game.truckPos.x, 1.0f);
    EXPECT_FLOAT_EQ(game.transitionTimeLeft, left - 0.1f);
}

TEST_F(TitleFrameTest, QuitEndsTheLoopAfterTheFrame)
{
    game.virtualMouse = {200.0f, 200.0f};
    script.mouse = MonitorPoint({60.0f, 78.0f});
    script.buttonsPressed = {MOUSE_BUTTON_LEFT};
    Frame();
    EXPECT_FALSE(game.running);
    // The frame ran to its end: the overlay step refreshed the pointer after the click.
    EXPECT_NEAR(game.virtualMouse.x, 60.0f, 0.5f);
    EXPECT_NEAR(game.virtualMouse.y, 78.0f, 0.5f);
    EXPECT_EQ(game.screen, ScreenState::Title);
}
} // namespace
