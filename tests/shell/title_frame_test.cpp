#include <vector>

#include <gtest/gtest.h>

#include "race/race_rules.h"
#include "shell/frame_drawing.h"
#include "shell/game_loop_testing.h"
#include "shell/monitor_point.h"
#include "shell/title_pixels.h"
#include "shell/title_sprites.h"
#include "state/game_state.h"
#include "support/game_stores.h"
#include "support/gl_context.h"
#include "support/scripted_input.h"
#include "support/virtual_screen.h"

namespace
{
// Whole frames of the game on the title screen, with test sheets in place of the game's
// pictures: the title screen needs nothing else to work.
class TitleFrameTest : public ::testing::Test
{
protected:
    // Each case of a table starts here afresh.
    void SetUp() override
    {
        EnsureGlContext();
        ResetGameStores();
        RegisterTitleSprites();
        OpenVirtualScreen();
        script.EndFrame();
        script.mouse = {0.0f, 0.0f};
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

    // The frame just drawn into the virtual screen, top row first.
    static Image Picture()
    {
        return ReadRenderTarget(virtualScreen);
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

// When the left button goes down: newly in the frame looked at, or already in the frame before
// it (and held since).
enum class Press
{
    New,
    Held,
};

struct MenuCase
{
    const char *name;
    Vector2 previousPointer;
    Vector2 currentPointer;
    Press press;
    // What the frame shows: the labels drawn as hovered.
    bool playLit;
    bool quitLit;
    // What the frame does.
    bool setsUpRace;
    bool quits;
};

// Play goes by where the pointer was in the previous frame, Quit by where it is in this one; a
// button held down from an earlier frame does nothing.
TEST_F(TitleFrameTest, PlayAndQuitByPointerAndButton)
{
    const Vector2 onPlay = {60.0f, 53.0f};
    const Vector2 onQuit = {60.0f, 78.0f};
    const Vector2 away = {200.0f, 200.0f};
    const std::vector<MenuCase> cases = {
        {"Play: pointer rested on it", onPlay, onPlay, Press::New, true, false, true, false},
        {"Play: pointer has just left it", onPlay, away, Press::New, true, false, true, false},
        {"Play: pointer has just reached it", away, onPlay, Press::New, false, false, false, false},
        {"Play: button held since the click", onPlay, onPlay, Press::Held, true, false, false, false},
        {"Quit: pointer has just reached it", away, onQuit, Press::New, false, true, false, true},
        {"Quit: pointer rested on it", onQuit, onQuit, Press::New, false, true, false, true},
        {"Quit: pointer has just left it", onQuit, away, Press::New, false, false, false, false},
        {"Quit: pointer square overlaps its top-left corner",
         away,
         {52.0f, 72.0f},
         Press::New,
         false,
         true,
         false,
         true},
        {"Quit: pointer square touches its left edge only",
         away,
         {50.5f, 80.0f},
         Press::New,
         false,
         false,
         false,
         false},
        {"Quit: button held as the pointer reaches it", away, onQuit, Press::Held, false, true, false, false},
        {"pointer moved from Play to Quit: both act", onPlay, onQuit, Press::New, true, true, true, true},
        {"pointer away from both", away, away, Press::New, false, false, false, false},
    };
    for (const MenuCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        // The previous frame, with the pointer there since before it.
        game.virtualMouse = c.previousPointer;
        script.mouse = MonitorPoint(c.previousPointer);
        if (c.press == Press::Held)
        {
            script.buttonsPressed = {MOUSE_BUTTON_LEFT};
        }
        Frame();
        const bool changeRunning = game.transitionActive;
        const float changeLeft = game.transitionTimeLeft;
        // What the previous frame did is set aside, so only this frame's doing shows.
        game.truckPos = {1.0f, 1.0f};
        game.lap = 2;
        checkpoints.clear();
        game.running = true;

        script.mouse = MonitorPoint(c.currentPointer);
        if (c.press == Press::New)
        {
            script.buttonsPressed = {MOUSE_BUTTON_LEFT};
        }
        Frame();

        if (c.setsUpRace)
        {
            EXPECT_EQ(game.truckPos.x, 114.6f);
            EXPECT_EQ(game.truckPos.y, 198.4f);
            EXPECT_EQ(game.lap, 1);
            EXPECT_EQ(checkpoints.size(), 4u);
            EXPECT_TRUE(game.transitionActive);
        }
        else
        {
            EXPECT_EQ(game.truckPos.x, 1.0f);
            EXPECT_EQ(game.lap, 2);
            EXPECT_TRUE(checkpoints.empty());
        }
        if (changeRunning)
        {
            // A change already under way runs on; a set-up does not start it again.
            EXPECT_FLOAT_EQ(game.transitionTimeLeft, changeLeft - script.frameTime);
        }
        else if (!c.setsUpRace)
        {
            EXPECT_FALSE(game.transitionActive);
        }
        EXPECT_EQ(game.running, !c.quits);
        // Either way the frame ran to its end: the title screen still shows, and the overlay step
        // took this frame's pointer for the next one.
        EXPECT_EQ(game.screen, ScreenState::Title);
        EXPECT_NEAR(game.virtualMouse.x, c.currentPointer.x, 0.5f);
        EXPECT_NEAR(game.virtualMouse.y, c.currentPointer.y, 0.5f);
        Image picture = Picture();
        EXPECT_TRUE(PixelIs(picture, 58, 53, c.playLit ? hoveredLabel : label)) << "Play";
        EXPECT_TRUE(PixelIs(picture, 58, 78, c.quitLit ? hoveredLabel : label)) << "Quit";
        UnloadImage(picture);
    }
}
} // namespace
