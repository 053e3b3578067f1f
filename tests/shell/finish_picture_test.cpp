// The finish drawn with the tests' sprites, whose glyphs are squares of their tint: over the race
// dimmed, the time and the best lap at twice the font's size with the dots the font lacks, the
// medal earned in its colour with its picture, NEW BEST, all centred, and only while the change
// back to the title runs.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "race/medal_picture.h"
#include "race/medals.h"
#include "race/race_state.h"
#include "shell/finish_picture.h"
#include "shell/title_pixels.h"
#include "shell/title_sprites.h"
#include "state/board_state.h"
#include "state/game_state.h"
#include "support/gl_context.h"
#include "support/virtual_screen.h"

namespace
{
constexpr Color white = {255, 255, 255, 255};
constexpr Color orange = {255, 161, 0, 255};
constexpr Color noMedalGrey = {150, 150, 150, 255};
// The race under the finish, and as the finish dims it: 120 of 255 black over it, and 150 of 255
// more in the band behind the texts, from y 72 to 188.
constexpr Color raceGround = {200, 200, 200, 255};
constexpr Color dimmedGround = {106, 106, 106, 255};
constexpr Color bandGround = {43, 43, 43, 255};

// A large line of eight cells, 128 pixels wide, starts at x 64; the centre of its cell, where a
// glyph of the tests' sheet shows its tint whole, is 7 pixels in.
constexpr int largeLeft = 64;
constexpr int timeY = 86;
constexpr int lapY = 118;
constexpr int medalY = 142;
constexpr int newBestY = 166;

int LargeCell(int left, int cell)
{
    return left + 16 * cell + 7;
}

struct FinishCase
{
    const char *name;
    bool changing;  // the change back to the title runs
    bool wholeRace; // the last race is the one just driven
    std::optional<Medals> medals;
    Medal medal;
    bool newBest;
};

class FinishPictureTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EnsureGlContext();
    }

    void SetUp() override
    {
        RegisterTitleSprites();
    }
};

TEST_F(FinishPictureTest, TheTimeTheBestLapTheMedalAndANewBestShowLargeOverTheDimmedRace)
{
    const Medals medals = {6600, 7000, 8000, 9900};
    const std::vector<FinishCase> cases = {
        {"gold and a new best", true, true, medals, Medal::Gold, true},
        {"the author's, no new best", true, true, medals, Medal::Author, false},
        {"no medal won", true, true, medals, Medal::None, true},
        {"a circuit without medals", true, true, std::nullopt, Medal::None, false},
        {"a race kept without its laps", true, false, medals, Medal::Gold, true},
        {"no change to the title", false, true, medals, Medal::Gold, true},
    };
    for (const FinishCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        race = RaceState{};
        race.circuit.medals = c.medals;
        race.last = {true, race.circuit.id, 6433, {2105, 2010, 2318}, 1, c.newBest, c.medal, false};
        race.record.lapEnds = {2105, 4115, c.wholeRace ? 6433 : 6000};
        game.raceFrames = 1812; // 75.5 s
        game.transitionActive = c.changing;
        game.transitionTarget = ScreenState::Title;

        const FinishLines lines = CurrentFinishLines();
        EXPECT_EQ(lines.time, c.wholeRace ? "01:04.33" : "01:15.50");
        EXPECT_EQ(lines.bestLap, c.wholeRace ? "00:20.10" : "");
        DrawVirtualScreen(raceGround, [] { DrawFinishPicture(); });
        Image picture = ReadVirtualScreen();

        EXPECT_TRUE(PixelIs(picture, 5, 5, c.changing ? dimmedGround : raceGround, 2)) << "the race under it";
        EXPECT_TRUE(PixelIs(picture, 5, 80, c.changing ? bandGround : raceGround, 2)) << "the band";
        EXPECT_TRUE(PixelIs(picture, 5, 190, c.changing ? dimmedGround : raceGround, 2)) << "below the band";
        if (!c.changing)
        {
            EXPECT_TRUE(PixelIs(picture, LargeCell(largeLeft, 0), timeY + 7, raceGround));
            UnloadImage(picture);
            continue;
        }
        // The time "01:04.33" or "01:15.50": a glyph, the colon's two dots in a blank cell with
        // the race between them, the decimal point low in its cell.
        EXPECT_TRUE(PixelIs(picture, LargeCell(largeLeft, 1), timeY + 7, white));
        EXPECT_TRUE(PixelIs(picture, largeLeft + 32 + 5, timeY + 3, white)) << "the colon's upper dot";
        EXPECT_TRUE(PixelIs(picture, largeLeft + 32 + 5, timeY + 11, white)) << "the colon's lower dot";
        EXPECT_TRUE(PixelIs(picture, largeLeft + 32 + 5, timeY + 7, bandGround, 2)) << "between the dots";
        EXPECT_TRUE(PixelIs(picture, largeLeft + 80 + 5, timeY + 11, white)) << "the decimal point";
        EXPECT_TRUE(PixelIs(picture, largeLeft + 80 + 5, timeY + 3, bandGround, 2)) << "above the point";
        // The best lap below it, only of a race kept whole.
        EXPECT_EQ(PixelIs(picture, LargeCell(largeLeft, 1), lapY + 7, white), c.wholeRace);

        // "GOLD" or "AUTHOR" in the medal's colour right of its picture, twice its size, the two
        // centred together; "NO MEDAL" in grey, centred; nothing without medals.
        const bool medalRow = c.wholeRace && c.medals;
        if (medalRow && c.medal != Medal::None)
        {
            const int nameWidth = 16 * static_cast<int>(MedalName(c.medal).size());
            const int left = 128 - (14 + 6 + nameWidth) / 2;
            EXPECT_TRUE(PixelIs(picture, left + 7, medalY + 11, MedalColor(c.medal))) << "the medal's body";
            EXPECT_TRUE(PixelIs(picture, LargeCell(left + 20, 0), medalY + 7, MedalColor(c.medal)));
            EXPECT_TRUE(PixelIs(picture, left - 2, medalY + 11, bandGround, 2)) << "left of the picture";
        }
        EXPECT_EQ(PixelIs(picture, LargeCell(largeLeft, 0), medalY + 7, noMedalGrey),
                  medalRow && c.medal == Medal::None);
        if (!medalRow)
        {
            EXPECT_TRUE(PixelIs(picture, 128, medalY + 7, bandGround, 2)) << "no medal row";
        }

        EXPECT_EQ(PixelIs(picture, LargeCell(largeLeft, 0), newBestY + 7, orange), c.wholeRace && c.newBest)
            << "N of NEW BEST";
        EXPECT_EQ(PixelIs(picture, LargeCell(largeLeft, 7), newBestY + 7, orange), c.wholeRace && c.newBest)
            << "T of NEW BEST";
        UnloadImage(picture);
    }
    race = RaceState{};
    game.transitionActive = false;
}

struct BoardLineCase
{
    const char *name;
    bool active;
    bool sent;
    bool answered;
    int32_t answeredTime;
    float finishShownFor; // seconds since the finish
    std::string line;
};

// With a board, under the times, the race's rank there once the board has answered for it, and
// until then that it is on its way, or late; without a board or a race sent, nothing.
TEST_F(FinishPictureTest, TheRacesRankOnTheBoardShowsUnderItsTimes)
{
    const std::vector<BoardLineCase> cases = {
        {"answered", true, true, true, 6433, 0.5f, "BOARD #3 OF 12"},
        {"sending", true, true, false, 0, 0.5f, "SENDING..."},
        {"late", true, true, false, 0, 1.5f, "WAITING FOR THE BOARD"},
        {"an answer of an earlier race", true, true, true, 7000, 0.5f, "SENDING..."},
        {"not sent", true, false, false, 0, 0.5f, ""},
        {"no board", false, true, true, 6433, 0.5f, ""},
    };
    for (const BoardLineCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        race = RaceState{};
        race.last = {true, race.circuit.id, 6433, {2105, 2010, 2318}, 1, true, Medal::None, false};
        race.record.lapEnds = {2105, 4115, 6433};
        game.transitionActive = true;
        game.transitionTarget = ScreenState::Title;
        game.transitionTimeLeft = 2.5f - c.finishShownFor;
        board = BoardState{};
        board.active = c.active;
        board.lastRaceSent = c.sent;
        board.lastRaceAnswered = c.answered;
        board.lastRaceTime = c.answeredTime;
        board.lastRaceRank = 3;
        board.lastRaceRanked = 12;
        const FinishLines lines = CurrentFinishLines();
        EXPECT_EQ(lines.board, c.line);

        // The line in raylib's font below NEW BEST, on the band, which reaches below it.
        DrawVirtualScreen(raceGround, [] { DrawFinishPicture(); });
        Image picture = ReadVirtualScreen();
        int bright = 0;
        for (int y = 188; y < 202; y++)
        {
            for (int x = 0; x < 256; x++)
            {
                bright += GetImageColor(picture, x, y).r > 190 ? 1 : 0;
            }
        }
        EXPECT_EQ(bright > 20, !c.line.empty());
        EXPECT_TRUE(PixelIs(picture, 5, 195, c.line.empty() ? dimmedGround : bandGround, 2));
        UnloadImage(picture);
    }
    race = RaceState{};
    board = BoardState{};
    game.transitionActive = false;
}
} // namespace
