// The last race on the title screen drawn with the tests' sprites, whose glyphs are squares of
// their tint: the time with its dots where the font has no glyph, the laps with the fastest in
// green and marked, the medal it earned beside its time, NEW BEST and NEW MEDAL, and nothing at all
// for a race of another circuit or none.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "race/medal_picture.h"
#include "race/medals.h"
#include "race/race_splits.h"
#include "race/race_state.h"
#include "shell/circuit_list.h"
#include "shell/last_race_panel.h"
#include "shell/title_picture_testing.h"
#include "shell/title_pixels.h"
#include "shell/title_sprites.h"
#include "state/board_state.h"
#include "state/game_state.h"
#include "support/gl_context.h"
#include "support/virtual_screen.h"

namespace
{
constexpr Color white = {255, 255, 255, 255};
constexpr Color green = {0, 228, 48, 255};
constexpr Color orange = {255, 161, 0, 255};

// The panel's lines start at x 4, one 8 x 8 cell a byte.
constexpr int textX = 4;
constexpr int timeY = 104;
constexpr int firstLapY = 116;
constexpr int lapStep = 10;
constexpr int newBestY = 150;
constexpr int newMedalY = 160;
// The medal right of the time's eight cells; (3, 5) of its picture is the body's colour.
constexpr int medalBodyX = 72 + 3;
constexpr int medalBodyY = timeY + 5;

// The centre of a line's cell, where a glyph of the tests' sheet shows its tint whole.
int CellX(int cell)
{
    return textX + 8 * cell + 3;
}

struct PanelCase
{
    const char *name;
    bool finished;
    bool chosenCircuit; // raced on the circuit the title shows
    std::array<int32_t, 3> laps;
    int bestLap;
    bool newBest;
    Medal medal;
    bool newMedal;
    bool shown;
};

class LastRacePanelTest : public ::testing::Test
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

    // The title drawn piece by piece on black, the top row first.
    static Image Title()
    {
        DrawVirtualScreen(BLACK, [] { DrawTitlePieces({}); });
        return ReadVirtualScreen();
    }
};

TEST_F(LastRacePanelTest, TheLastRaceIsDrawnLeftOfTheLeaderboardWhileItsCircuitIsChosen)
{
    const std::vector<PanelCase> cases = {
        {"a new best, the second lap fastest",
         true,
         true,
         {2105, 2010, 2318},
         1,
         true,
         Medal::Gold,
         true,
         true},
        {"no new best, the last lap fastest",
         true,
         true,
         {2105, 2210, 2018},
         2,
         false,
         Medal::Silver,
         false,
         true},
        {"the first lap fastest, no medal",
         true,
         true,
         {1999, 2000, 2001},
         0,
         true,
         Medal::None,
         false,
         true},
        {"a new best, the medal held before",
         true,
         true,
         {1999, 2000, 2001},
         0,
         true,
         Medal::Author,
         false,
         true},
        {"a race of another circuit", true, false, {2105, 2010, 2318}, 1, true, Medal::Gold, true, false},
        {"no race finished", false, true, {2105, 2010, 2318}, 1, true, Medal::Gold, true, false},
    };
    for (const PanelCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string chosen = circuitList.entries[circuitList.chosen].circuit.id;
        race.last.finished = c.finished;
        race.last.circuitId = c.chosenCircuit ? chosen : chosen + "0";
        race.last.laps = c.laps;
        race.last.time = c.laps[0] + c.laps[1] + c.laps[2];
        race.last.bestLap = c.bestLap;
        race.last.newBest = c.newBest;
        race.last.medal = c.medal;
        race.last.newMedal = c.newMedal;
        EXPECT_EQ(CurrentLastRacePanel().shown, c.shown);
        Image title = Title();

        // The heading's first glyph, and the time "01:04.xx": a glyph, the two dots of ":" in a
        // blank cell, the one dot of ".".
        EXPECT_EQ(PixelIs(title, CellX(0), 92 + 3, white), c.shown);
        EXPECT_EQ(PixelIs(title, CellX(1), timeY + 3, white), c.shown);
        EXPECT_EQ(PixelIs(title, CellX(2) - 1, timeY + 1, white), c.shown) << "the colon's upper dot";
        EXPECT_EQ(PixelIs(title, CellX(2) - 1, timeY + 5, white), c.shown) << "the colon's lower dot";
        EXPECT_FALSE(PixelIs(title, CellX(2), timeY + 3, white)) << "between the colon's dots";
        EXPECT_EQ(PixelIs(title, CellX(5) - 1, timeY + 6, white), c.shown) << "the decimal point";
        EXPECT_FALSE(PixelIs(title, CellX(5) - 1, timeY + 2, white)) << "above the decimal point";

        // Each lap "n mm:ss.hh": its digits green for the fastest, white for the others, and "<"
        // after the fastest alone.
        for (int lap = 0; lap < 3; lap++)
        {
            SCOPED_TRACE("lap " + std::to_string(lap + 1));
            const int y = firstLapY + lapStep * lap + 3;
            const bool fastest = lap == c.bestLap;
            EXPECT_EQ(PixelIs(title, CellX(0), y, white), c.shown && !fastest);
            EXPECT_EQ(PixelIs(title, CellX(0), y, green), c.shown && fastest);
            EXPECT_EQ(PixelIs(title, CellX(2), y, fastest ? green : white), c.shown);
            EXPECT_EQ(PixelIs(title, CellX(10), y, green), c.shown && fastest) << "the mark";
        }
        EXPECT_EQ(PixelIs(title, CellX(0), newBestY + 3, orange), c.shown && c.newBest) << "N of NEW BEST";
        EXPECT_EQ(PixelIs(title, CellX(7), newBestY + 3, orange), c.shown && c.newBest) << "T of NEW BEST";
        // The dark band reaches down past NEW BEST, and NEW MEDAL, only when they are there: right
        // of them, a cell of the background shows at half its red (192, white or pattern alike)
        // under the band.
        const int red = GetImageColor(title, 90, newBestY + 3).r;
        EXPECT_NEAR(red, c.shown && c.newBest ? 96 : 192, 2);
        EXPECT_NEAR(GetImageColor(title, 90, newMedalY + 3).r, c.shown && c.newMedal ? 96 : 192, 2);

        // The medal beside the time in its own colour, and NEW MEDAL in it.
        const Color medal = MedalColor(c.medal);
        EXPECT_EQ(PixelIs(title, medalBodyX, medalBodyY, medal), c.shown && c.medal != Medal::None);
        EXPECT_EQ(PixelIs(title, CellX(0), newMedalY + 3, medal), c.shown && c.newMedal) << "N of NEW MEDAL";
        EXPECT_EQ(PixelIs(title, CellX(8), newMedalY + 3, medal), c.shown && c.newMedal) << "L of NEW MEDAL";
        UnloadImage(title);
    }
}

// Another circuit chosen puts the last race away for good; a step that comes back to the same
// circuit, with only one listed, keeps it.
TEST_F(LastRacePanelTest, OnlyAStepToAnotherCircuitPutsTheLastRaceAway)
{
    race.last.finished = true;
    race.last.circuitId = circuitList.entries[circuitList.chosen].circuit.id;
    race.last.laps = {2105, 2010, 2318};
    ASSERT_EQ(circuitList.entries.size(), 1u);
    StepCircuitChoice(+1);
    EXPECT_TRUE(CurrentLastRacePanel().shown) << "the only circuit, chosen again";

    ListedCircuit other = circuitList.entries[0];
    other.circuit.id += "1";
    other.folder = CircuitFolder::Player;
    InsertListedCircuit(other);
    const std::string raced = race.last.circuitId;
    StepCircuitChoice(+1);
    ASSERT_NE(circuitList.entries[circuitList.chosen].circuit.id, raced);
    EXPECT_FALSE(CurrentLastRacePanel().shown);
    StepCircuitChoice(-1);
    ASSERT_EQ(circuitList.entries[circuitList.chosen].circuit.id, raced);
    EXPECT_FALSE(CurrentLastRacePanel().shown) << "back on the raced circuit";
}

// With a board, once the board has ranked the race, its rank there under the panel's last line;
// an answer of another race's time is not this one's.
TEST_F(LastRacePanelTest, TheRacesRankOnTheBoardShowsOnceAnswered)
{
    const struct
    {
        const char *name;
        bool active;
        bool answered;
        int32_t answeredTime;
        bool newBest;
        std::string line;
    } cases[] = {
        {"answered", true, true, 6433, false, "BOARD #3 OF 12"},
        {"answered, under NEW BEST", true, true, 6433, true, "BOARD #3 OF 12"},
        {"not answered", true, false, 6433, false, ""},
        {"an answer of another race", true, true, 7000, false, ""},
        {"no board", false, true, 6433, false, ""},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        race = RaceState{};
        race.last = {true,        circuitList.entries[circuitList.chosen].circuit.id,
                     6433,        {2105, 2010, 2318},
                     1,           c.newBest,
                     Medal::None, false};
        board = BoardState{};
        board.active = c.active;
        board.lastRaceSent = true;
        board.lastRaceAnswered = c.answered;
        board.lastRaceTime = c.answeredTime;
        board.lastRaceRank = 3;
        board.lastRaceRanked = 12;
        const LastRacePanel panel = CurrentLastRacePanel();
        ASSERT_TRUE(panel.shown);
        EXPECT_EQ(LastRaceText(panel).board, c.line);

        // In the row after the last one drawn, inside the panel's band.
        const int rowY = c.newBest ? newBestY + 10 : newBestY;
        Image picture = Title();
        int lit = 0;
        for (int y = rowY; y < rowY + 8; y++)
        {
            for (int x = 0; x < 94; x++)
            {
                const Color pixel = GetImageColor(picture, x, y);
                lit += pixel.r == 255 && pixel.g == 255 && pixel.b == 255 ? 1 : 0;
            }
        }
        EXPECT_EQ(lit > 20, !c.line.empty());
        UnloadImage(picture);
    }
    race = RaceState{};
    board = BoardState{};
}
} // namespace
