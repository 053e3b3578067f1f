#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "race/noise_ground.h"
#include "race/race_rules.h"
#include "shell/circuit_list.h"
#include "shell/monitor_point.h"
#include "shell/screen_flow.h"
#include "shell/title_picture.h"
#include "shell/title_pixels.h"
#include "shell/title_sprites.h"
#include "sprites/sprite_registry.h"
#include "state/game_state.h"
#include "support/game_stores.h"
#include "support/gl_context.h"
#include "support/scripted_input.h"
#include "support/virtual_screen.h"

namespace
{
constexpr Color backgroundCell = {192, 192, 192, 255};
constexpr Color patternCell = {192, 0, 0, 255};
constexpr Color raceBackground = {0, 117, 44, 255};

class TitleScreenTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EnsureGlContext();
    }

    // Each case of a table starts here afresh.
    void SetUp() override
    {
        ResetGameStores();
        RegisterTitleSprites();
        script.buttonsPressed.clear();
        script.mouse = {0.0f, 0.0f};
    }

    // One call of DrawScreen as the frame loop makes it, into the virtual screen, with the
    // title's pictures prepared beforehand (one per call) as the frames before would have.
    void Draw(Color clear = BLACK)
    {
        for (int picture = 0; picture < 4; picture++)
        {
            PrepareTitlePictures();
        }
        DrawVirtualScreen(clear, [] { DrawScreen(game.screen); });
        script.EndFrame();
    }

    // The listing has read the shipped circuit, so the title shows it and Play races it.
    static void ShowShippedCircuit()
    {
        circuitList.entries[0].read = true;
    }

    void Click()
    {
        script.buttonsPressed = {MOUSE_BUTTON_LEFT};
    }

    // The virtual screen, top row first.
    static Image Picture()
    {
        return ReadVirtualScreen();
    }

    ScriptedInput script;
};

struct HoverCase
{
    Vector2 virtualMouse;
    bool hovered;
};

TEST_F(TitleScreenTest, PlayHoverByThePointerSquare)
{
    const std::vector<HoverCase> cases = {
        {{52.0f, 47.0f}, true},  {{84.9f, 59.9f}, true},  {{70.0f, 55.0f}, true},  {{51.0f, 50.0f}, false},
        {{85.0f, 55.0f}, false}, {{70.0f, 60.0f}, false}, {{70.0f, 46.0f}, false},
    };
    for (const HoverCase &c : cases)
    {
        SCOPED_TRACE(::testing::Message()
                     << "virtualMouse (" << c.virtualMouse.x << ", " << c.virtualMouse.y << ")");
        SetUp();
        ShowShippedCircuit();
        game.virtualMouse = c.virtualMouse;
        Click();
        Draw();
        EXPECT_EQ(game.transitionActive, c.hovered) << "the click starts the race set-up only while hovered";
        Image picture = Picture();
        // The "P" of the label fills the cell from (55, 50) with the label's colour.
        EXPECT_TRUE(PixelIs(picture, 58, 53, c.hovered ? hoveredLabel : label));
        UnloadImage(picture);
    }
}

TEST_F(TitleScreenTest, PlayClickSetsUpTheRaceInTheSameFrame)
{
    game.heading = 33.0f;
    game.truckPos = {5.0f, 6.0f};
    game.speed = 4.0f;
    game.raceFrames = 295;
    game.lap = 3;
    game.paused = true;
    game.debugView = true;
    game.topSpeed = 7.5f;
    game.boostLatched = true;
    game.bestScore = 1234;
    game.frameCounter = 7;
    ShowShippedCircuit();
    game.virtualMouse = {60.0f, 52.0f};
    Click();
    Draw();

    EXPECT_EQ(game.heading, 180.0f);
    EXPECT_EQ(game.truckPos.x, 114.6f);
    EXPECT_EQ(game.truckPos.y, 198.4f);
    EXPECT_EQ(game.speed, 0.0f);
    EXPECT_EQ(game.raceFrames, 0);
    EXPECT_EQ(game.lap, 1);
    ASSERT_EQ(checkpoints.size(), 4u);
    for (const Checkpoint &c : checkpoints)
    {
        EXPECT_FALSE(c.hit);
    }
    EXPECT_TRUE(game.transitionActive);
    EXPECT_EQ(game.transitionTarget, ScreenState::Race);
    EXPECT_EQ(game.transitionTimeLeft, 0.5f);
    // The title screen stays until the change has run out.
    EXPECT_EQ(game.screen, ScreenState::Title);
    // Left as they were.
    EXPECT_TRUE(game.paused);
    EXPECT_TRUE(game.debugView);
    EXPECT_EQ(game.topSpeed, 7.5f);
    EXPECT_TRUE(game.boostLatched);
    EXPECT_EQ(game.bestScore, 1234);
    EXPECT_EQ(game.frameCounter, 7);
    EXPECT_TRUE(game.running);
}

TEST_F(TitleScreenTest, SecondClickRepeatsTheSetUpButNotTheChange)
{
    ShowShippedCircuit();
    game.virtualMouse = {60.0f, 52.0f};
    Click();
    Draw();
    game.transitionTimeLeft = 0.3f;
    game.truckPos = {1.0f, 1.0f};
    Click();
    Draw();
    EXPECT_EQ(game.truckPos.x, 114.6f);
    EXPECT_TRUE(game.transitionActive);
    EXPECT_EQ(game.transitionTimeLeft, 0.3f);
}

TEST_F(TitleScreenTest, RaceScreenDrawsTheGroundAndNoMenu)
{
    game.screen = ScreenState::Race;
    game.truckPos = {114.6f, 198.4f};
    game.virtualMouse = {60.0f, 52.0f};
    script.mouse = MonitorPoint({60.0f, 78.0f});
    Click();
    Draw(raceBackground);
    EXPECT_FALSE(game.transitionActive);
    EXPECT_TRUE(game.running);
    // The race ground has not been generated here: all its shades are 0, black tiles.
    Image picture = Picture();
    EXPECT_TRUE(PixelIs(picture, 128, 120, BLACK));
    EXPECT_TRUE(PixelIs(picture, 58, 53, BLACK));
    UnloadImage(picture);
}

TEST_F(TitleScreenTest, BackgroundPatternRunsOnAcrossRows)
{
    Draw();
    Image picture = Picture();
    // Rows 23 to 27 lie below the leaderboard and above the hints' band: nothing covers the cells
    // there. 34 cells per row (two overhang the right edge), and every sixth cell of the whole
    // walk is a pattern cell.
    for (int row = 23; row < 28; row++)
    {
        for (int column = 0; column < 32; column++)
        {
            int counter = row * 34 + column + 1;
            Color expected = counter % 6 == 0 ? patternCell : backgroundCell;
            EXPECT_TRUE(PixelIs(picture, column * 8 + 4, row * 8 + 4, expected))
                << "row " << row << " column " << column;
        }
    }
    // Row 0 above the band: pattern cells at columns 5, 11, 17, 23 and 29.
    for (int column = 0; column < 32; column++)
    {
        bool pattern = column % 6 == 5;
        EXPECT_TRUE(PixelIs(picture, column * 8 + 4, 2, pattern ? patternCell : backgroundCell)) << column;
    }
    UnloadImage(picture);
}

TEST_F(TitleScreenTest, BandTitleSubtitleAndLeaderboardRows)
{
    Draw();
    Image picture = Picture();
    // The band halves the background behind it.
    EXPECT_TRUE(PixelIs(picture, 250, 30, {96, 96, 96, 255}, 2));
    EXPECT_TRUE(PixelIs(picture, 250, 46, backgroundCell));
    // "ZORVANTS" at scale 2 from (40, 20): 16-pixel glyphs, orange.
    EXPECT_TRUE(PixelIs(picture, 41, 21, {255, 161, 0, 255}));
    EXPECT_TRUE(PixelIs(picture, 167, 35, {255, 161, 0, 255}));
    // "(top down)" from (20, 10): the parenthesis is a blank cell, "t" is red.
    EXPECT_TRUE(PixelIs(picture, 30, 12, {230, 41, 55, 255}));
    EXPECT_FALSE(PixelIs(picture, 22, 12, {230, 41, 55, 255}));
    // Leaderboard: rank, name and score columns from y 80; ten rows, the last at y 170.
    for (int x : {96, 111, 151})
    {
        EXPECT_TRUE(PixelIs(picture, x, 81, label)) << x;
        EXPECT_TRUE(PixelIs(picture, x, 171, label)) << x;
        EXPECT_FALSE(PixelIs(picture, x, 181, label)) << x;
    }
    UnloadImage(picture);
}

TEST_F(TitleScreenTest, MissingBackgroundSpritesDrawNothingForThem)
{
    std::vector<std::pair<Texture2D *, SpriteId>> removed;
    for (auto entry = spriteRegistry.begin(); entry != spriteRegistry.end();)
    {
        if (entry->second == 1 || entry->second == 5)
        {
            removed.push_back(*entry);
            entry = spriteRegistry.erase(entry);
        }
        else
        {
            ++entry;
        }
    }
    ASSERT_EQ(removed.size(), 2u);
    Draw();
    for (const auto &entry : removed)
    {
        spriteRegistry.insert(entry);
    }
    Image picture = Picture();
    EXPECT_TRUE(PixelIs(picture, 4, 200, BLACK));
    EXPECT_TRUE(PixelIs(picture, 44, 2, BLACK));
    // The menu itself is still there.
    EXPECT_TRUE(PixelIs(picture, 58, 53, label));
    UnloadImage(picture);
}
} // namespace
