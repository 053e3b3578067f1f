#include <climits>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "race/checkpoint_marks_testing.h"
#include "race/circuit.h"
#include "race/clock_format.h"
#include "race/ghost_label_testing.h"
#include "race/medal_picture.h"
#include "race/medals.h"
#include "race/number_text.h"
#include "race/race_hud.h"
#include "race/race_hud_testing.h"
#include "race/race_rules.h"
#include "race/race_splits.h"
#include "race/race_state.h"
#include "race/start_medal_line.h"
#include "raylib.h"
#include "sprites/bitmap_text.h"
#include "sprites/sprite_registry.h"
#include "state/board_state.h"
#include "state/game_state.h"
#include "support/gl_context.h"
#include "support/virtual_screen.h"

namespace
{
TEST(NumberText, FormatsIntegersAndFloatsOneWay)
{
    const struct
    {
        int64_t value;
        const char *text;
    } ints[] = {{24, "24"}, {-7, "-7"}, {0, "0"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
    for (const auto &c : ints)
    {
        EXPECT_EQ(IntToText(c.value), c.text);
    }

    const struct
    {
        float value;
        const char *text;
    } floats[] = {{512.0f, "512.000000"},
                  {-1442.0f, "-1442.000000"},
                  {0.5f, "0.500000"},
                  {114.6f, "114.599998"}, // the single-precision value, widened, as it is
                  {128.0f, "128.000000"}};
    for (const auto &c : floats)
    {
        EXPECT_EQ(FloatToText(c.value), c.text);
    }
}

TEST(RaceClock, ShowsMinutesSecondsAndHundredths)
{
    const struct
    {
        int32_t raceFrames; // 24 a second
        const char *text;
    } cases[] = {
        {1812, "01:15.50"}, {23, "00:00.95"},      {86400, "60:00.00"}, {0, "00:00.00"},
        {1422, "00:59.25"}, {144000, "100:00.00"}, {1, "00:00.04"}, // a 24th of a second, cut to the
                                                                    // hundredth
    };
    for (const auto &c : cases)
    {
        EXPECT_EQ(FormatRaceClock(c.raceFrames), c.text) << c.raceFrames;
    }
}

// A time kept in hundredths reads as the clock read when it was taken.
TEST(RaceClock, TimesInHundredthsReadAsTheClockShowedThem)
{
    const struct
    {
        int32_t raceFrames;
        int32_t hundredths;
        const char *text;
    } cases[] = {
        {1812, 7550, "01:15.50"},
        {23, 95, "00:00.95"},
        {86400, 360000, "60:00.00"},
        {0, 0, "00:00.00"},
        {1550, 6458, "01:04.58"},
        {144000, 600000, "100:00.00"},
        {4800, 20000, "03:20.00"},          // three laps of 1600 frames: exact, where a sum of 24ths drifts
        {INT_MAX, INT_MAX, "357913:56.47"}, // past some 248 days: the largest time there is
        {-1, 0, "00:00.00"},
    };
    for (const auto &c : cases)
    {
        EXPECT_EQ(RaceClockHundredths(c.raceFrames), c.hundredths) << c.raceFrames;
        EXPECT_EQ(FormatRaceTime(c.hundredths), c.text) << c.raceFrames;
        if (c.hundredths != INT_MAX)
        {
            EXPECT_EQ(FormatRaceTime(c.hundredths), FormatRaceClock(c.raceFrames)) << c.raceFrames;
        }
    }
}

TEST(RaceClock, IsCentredOnTheVirtualScreen)
{
    // The left edge of a text of the width on the 256-pixel-wide virtual screen; an odd width
    // leaves the extra pixel on the right.
    const struct
    {
        int width;
        int x;
    } cases[] = {{0, 128}, {1, 128}, {40, 108}, {41, 108}, {42, 107}, {255, 1}, {256, 0}};
    for (const auto &c : cases)
    {
        EXPECT_EQ(CentredTextX(c.width), c.x) << c.width;
    }

    // The clock as the race display measures it, with the library's own font, which measures
    // size 8 as its smallest size, 10: 33 pixels wide, so it starts at x 112.
    EnsureGlContext();
    const int width = MeasureText("01:15.50", 8);
    EXPECT_EQ(width, 33);
    EXPECT_EQ(CentredTextX(width), 112);
}

// Where the pixels of one colour lie in a band of rows of a picture: how many, and their mean x.
struct ColourInBand
{
    int count = 0;
    float meanX = 0.0f;
};

ColourInBand FindColour(const Image &picture, Color colour, int top, int bottom)
{
    ColourInBand found;
    float sumX = 0.0f;
    for (int y = top; y < bottom; y++)
    {
        for (int x = 0; x < picture.width; x++)
        {
            const Color pixel = GetImageColor(picture, x, y);
            if (pixel.r == colour.r && pixel.g == colour.g && pixel.b == colour.b)
            {
                found.count++;
                sumX += static_cast<float>(x);
            }
        }
    }
    found.meanX = found.count > 0 ? sumX / static_cast<float>(found.count) : 0.0f;
    return found;
}

// The race display drawn on a black virtual screen, the right way up.
Image DrawnHud()
{
    RenderTexture2D screen = LoadRenderTexture(GameState::virtualWidth, GameState::virtualHeight);
    BeginTextureMode(screen);
    ClearBackground(BLACK);
    DrawRaceHud();
    EndTextureMode();
    Image picture = LoadImageFromTexture(screen.texture);
    ImageFlipVertical(&picture);
    UnloadRenderTexture(screen);
    return picture;
}

// Under the clock (y 60 to 70): the split in its colour from y 70, the lap's time in white from
// y 80, both centred, for three seconds of race time.
TEST(RaceNotices, TheSplitAndTheLapShowUnderTheClockForThreeSeconds)
{
    EnsureGlContext();
    const struct
    {
        const char *split;
        Color colour;
    } cases[] = {{"-1.25", GREEN}, {"+0.40", RED}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.split);
        game.raceFrames = 240;
        race.notices.split = {c.split, c.colour, 10.0f, true};
        race.notices.lap = {"LAP 21.05", WHITE, 10.0f, true};
        game.raceFrames = 309; // 12.875 s
        Image picture = DrawnHud();
        const ColourInBand split = FindColour(picture, c.colour, 70, 80);
        const ColourInBand lap = FindColour(picture, WHITE, 80, 90);
        EXPECT_GT(split.count, 10);
        EXPECT_NEAR(split.meanX, 128.0f, 3.0f);
        EXPECT_GT(lap.count, 10);
        EXPECT_NEAR(lap.meanX, 128.0f, 3.0f);
        EXPECT_EQ(FindColour(picture, c.colour, 80, 240).count, 0);
        UnloadImage(picture);

        game.raceFrames = 312;
        picture = DrawnHud();
        EXPECT_EQ(FindColour(picture, c.colour, 70, 80).count, 0);
        EXPECT_EQ(FindColour(picture, WHITE, 70, 240).count, 0);
        UnloadImage(picture);
    }
}

// For the race's first three seconds of race clock, the next medal to win on the circuit shows
// under the clock with its picture in its colour, the text white and the two centred together;
// the author's once every medal is held; nothing on a circuit without medals, and the split to
// the ghost takes its row when one comes.
TEST(RaceNotices, TheNextMedalToWinShowsUnderTheClockForTheRacesFirstThreeSeconds)
{
    EnsureGlContext();
    const Medals medals = {6600, 7000, 8000, 9900};
    const struct
    {
        const char *name;
        std::optional<Medals> medals;
        int32_t bestTime;
        float clock;
        bool split;
        const char *text;
        Medal shown;
    } cases[] = {
        {"before the clock runs, no best", medals, 0, 0.0f, false, "BRONZE 01:39.00", Medal::Bronze},
        {"a silver held", medals, 7500, 1.5f, false, "GOLD 01:10.00", Medal::Gold},
        {"the last frame of three seconds", medals, 6900, 2.99f, false, "AUTHOR 01:06.00", Medal::Author},
        {"every medal held", medals, 6000, 1.0f, false, "AUTHOR 01:06.00", Medal::Author},
        {"three seconds", medals, 0, 3.0f, false, "", Medal::None},
        {"a split to the ghost", medals, 0, 1.0f, true, "BRONZE 01:39.00", Medal::None},
        {"no medals", std::nullopt, 0, 0.0f, false, "", Medal::None},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        race = RaceState{};
        race.circuit.medals = c.medals;
        game.bestTime = c.bestTime;
        game.raceFrames = static_cast<int32_t>(c.clock * GameState::framesPerSecond);
        if (c.split)
        {
            race.notices.split = {"-0.50", GREEN, 0.0f, true};
        }
        EXPECT_EQ(StartMedalText(), c.text);
        Image picture = DrawnHud();
        const ColourInBand text = FindColour(picture, WHITE, 70, 78);
        EXPECT_EQ(text.count > 20, c.shown != Medal::None);
        for (const Medal medal : {Medal::Author, Medal::Gold, Medal::Silver, Medal::Bronze})
        {
            const ColourInBand body = FindColour(picture, MedalColor(medal), 69, 77);
            EXPECT_EQ(body.count, medal == c.shown ? 9 : 0) << MedalName(medal);
            if (medal == c.shown)
            {
                // The picture left of the text, the pair centred: the text's middle lies right
                // of the screen's by half the picture and its gap.
                EXPECT_LT(body.meanX, text.meanX - 20.0f);
                EXPECT_NEAR(text.meanX, 128.0f + 5.0f, 3.0f);
            }
        }
        UnloadImage(picture);
    }
    race = RaceState{};
}
} // namespace

namespace
{
// The race display drawn on a black virtual screen with the game's own sprites.
class CheckpointHud : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureGlContext();
        ASSERT_TRUE(LoadSprites());
        game.screen = ScreenState::Race;
    }

    static void Race(const std::vector<Vector2> &points, bool ordered)
    {
        Circuit circuit = ShippedCircuit();
        circuit.checkpoints.clear();
        for (size_t i = 0; i < points.size(); i++)
        {
            circuit.checkpoints.push_back({"cp" + std::to_string(i + 1), points[i]});
        }
        circuit.finish = {-5000.0f, -5000.0f};
        circuit.ordered = ordered;
        UseCircuit(circuit);
        StartRace();
    }

    static Image Hud(const std::function<void()> &draw = DrawRaceHud)
    {
        DrawVirtualScreen(BLACK, draw);
        return ReadVirtualScreen();
    }
};

bool Shows(const Image &picture, int x, int y, Color colour)
{
    const Color pixel = GetImageColor(picture, x, y);
    return pixel.r == colour.r && pixel.g == colour.g && pixel.b == colour.b;
}

bool SamePixels(const Image &a, const Image &b, Rectangle area)
{
    for (int y = static_cast<int>(area.y); y < static_cast<int>(area.y + area.height); y++)
    {
        for (int x = static_cast<int>(area.x); x < static_cast<int>(area.x + area.width); x++)
        {
            const Color p = GetImageColor(a, x, y);
            const Color q = GetImageColor(b, x, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b)
            {
                return false;
            }
        }
    }
    return true;
}

// "CP n/m" in the game's font, right-aligned beside the lap counter: the numbers as the font draws
// them, with a slash drawn in the cell between, which the font lacks.
TEST_F(CheckpointHud, TheCheckpointsHitOfTheLapsShowAsCpHitSlashTotal)
{
    const struct
    {
        const char *text; // as the font draws it; the slash is in the blank cell
        size_t total;
        size_t hits;
    } cases[] = {{"CP 0 4", 4, 0}, {"CP 2 4", 4, 2}, {"CP 9 16", 16, 9}, {"CP 16 16", 16, 16}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.text);
        Race(std::vector<Vector2>(c.total, Vector2{9000.0f, 9000.0f}), false);
        for (size_t i = 0; i < c.hits; i++)
        {
            checkpoints[i].hit = true;
        }
        const std::string text = c.text;
        const float left = static_cast<float>(checkpointCountRight - 8 * static_cast<int>(text.size()));
        const float top = static_cast<float>(checkpointCountY);
        Image hud = Hud();
        Image expected = Hud([&] { DrawBitmapText(text, {left, top, 0.0f, 0.0f}, 1.0f, WHITE); });
        const size_t slashCell = text.find(' ', 3);
        const float slashX = left + 8.0f * static_cast<float>(slashCell);
        // Every cell but the slash's as the font draws the text, and nothing else on the line.
        EXPECT_TRUE(SamePixels(hud, expected, {left, top, slashX - left, 8.0f}));
        EXPECT_TRUE(SamePixels(hud, expected, {slashX + 8.0f, top, 256.0f - slashX - 8.0f, 8.0f}));
        EXPECT_FALSE(SamePixels(hud, expected, {slashX, top, 8.0f, 8.0f})) << "a slash in the blank cell";
        // The slash runs from the cell's top right to its bottom left, with its shadow.
        const int sx = static_cast<int>(slashX);
        const int sy = checkpointCountY;
        EXPECT_TRUE(Shows(hud, sx + 6, sy, WHITE));
        EXPECT_TRUE(Shows(hud, sx + 4, sy + 3, WHITE));
        EXPECT_TRUE(Shows(hud, sx + 2, sy + 6, WHITE));
        EXPECT_FALSE(Shows(hud, sx + 2, sy, WHITE));
        EXPECT_FALSE(Shows(hud, sx + 6, sy + 6, WHITE));
        UnloadImage(hud);
        UnloadImage(expected);
    }

    // Clear of the lap counter and of the clock, and inside the screen.
    const float lapRight = 100.0f + static_cast<float>(MeasureText("1/3", 24));
    EXPECT_GT(static_cast<float>(checkpointCountRight - 8 * 8), lapRight + 8.0f);
    EXPECT_LT(checkpointCountY + 8, game.virtualHeight / 4);
}

struct ArrowCase
{
    const char *name;
    bool ordered;
    Vector2 next; // where the next checkpoint lies on the screen
    bool shown;
    Vector2 near; // where the arrow's pixels lie, within a few pixels
};

// On an ordered circuit the next checkpoint off the screen has an arrow at the screen's edge,
// on the way from the screen's centre to it; on the screen, or on a circuit of any order, none.
TEST_F(CheckpointHud, AnArrowAtTheScreensEdgePointsAtTheNextCheckpointOffTheScreen)
{
    const std::vector<ArrowCase> cases = {
        {"right", true, {700.0f, 120.0f}, true, {249.0f, 120.0f}},
        {"left", true, {-400.0f, 120.0f}, true, {7.0f, 120.0f}},
        {"up", true, {128.0f, -900.0f}, true, {128.0f, 7.0f}},
        {"down", true, {128.0f, 700.0f}, true, {128.0f, 233.0f}},
        {"up and right", true, {628.0f, -380.0f}, true, {242.0f, 7.0f}},
        {"on the screen", true, {200.0f, 60.0f}, false, {}},
        {"any order", false, {700.0f, 120.0f}, false, {}},
    };
    for (const ArrowCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        // The truck at the origin: a race position p lies on the screen at (128, 120) - p.
        game.truckPos = {0.0f, 0.0f};
        Race({{128.0f - c.next.x, 120.0f - c.next.y}, {9000.0f, 9000.0f}}, c.ordered);
        Image hud = Hud();
        const ColourInBand arrow = FindColour(hud, arrowColor, 0, 240);
        EXPECT_EQ(arrow.count > 10, c.shown) << arrow.count;
        if (c.shown)
        {
            float sumY = 0.0f;
            int count = 0;
            for (int y = 0; y < 240; y++)
            {
                for (int x = 0; x < 256; x++)
                {
                    if (Shows(hud, x, y, arrowColor))
                    {
                        EXPECT_LT(std::hypot(x - c.near.x, y - c.near.y), 10.0f) << x << ", " << y;
                        sumY += static_cast<float>(y);
                        count++;
                    }
                }
            }
            EXPECT_NEAR(arrow.meanX, c.near.x, 3.0f);
            EXPECT_NEAR(sumY / static_cast<float>(count), c.near.y, 3.0f);
        }
        UnloadImage(hud);
    }
    // Once the lap's checkpoints are all hit, the finish is next and no arrow shows.
    Race({{-600.0f, 0.0f}}, true);
    checkpoints[0].hit = true;
    Image hud = Hud();
    EXPECT_EQ(FindColour(hud, arrowColor, 0, 240).count, 0);
    UnloadImage(hud);
}

struct LabelCase
{
    const char *name;
    bool active;
    bool loaded;
    bool shown;
    bool shows;
};

// With a board, the ghost's name and time at the top right, right-aligned under the checkpoints'
// count and above the clock, while the ghost races and is shown: the only pixels it changes are
// in its cells.
TEST_F(CheckpointHud, TheGhostsNameAndTimeShowAtTheTopRightWithABoard)
{
    const std::string label = "ABCDEFGHIJ 01:21.23";
    const int left = ghostLabelRight - ghostLabelCell * static_cast<int>(label.size());
    const Rectangle cells = {static_cast<float>(left), static_cast<float>(ghostLabelY),
                             static_cast<float>(ghostLabelRight - left), 8.0f};
    const std::vector<LabelCase> cases = {
        {"a board's ghost shown", true, true, true, true},
        {"hidden with H", true, true, false, false},
        {"no ghost raced", true, false, true, false},
        {"no board", false, true, true, false},
    };
    Race({{9000.0f, 9000.0f}}, false);
    const Image without = Hud();
    for (const LabelCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        board.active = c.active;
        race.ghost.loaded = c.loaded;
        race.ghost.shown = c.shown;
        race.ghost.ghost.frames = {{114.6f, 198.4f, 180.0f}};
        race.ghost.label = label;
        Image hud = Hud();
        EXPECT_EQ(SamePixels(hud, without, cells), !c.shows);
        EXPECT_TRUE(SamePixels(hud, without, {0.0f, 0.0f, 256.0f, cells.y}));
        EXPECT_TRUE(SamePixels(hud, without, {0.0f, cells.y, cells.x, 8.0f}));
        EXPECT_TRUE(SamePixels(hud, without, {cells.x + cells.width, cells.y, 256.0f, 8.0f}));
        EXPECT_TRUE(SamePixels(hud, without, {0.0f, cells.y + 8.0f, 256.0f, 240.0f - cells.y - 8.0f}));
        UnloadImage(hud);
    }
    UnloadImage(without);
    // The longest label starts right of the screen's edge and below the lap counter, and ends
    // above the clock.
    EXPECT_GE(left, 0);
    EXPECT_GT(ghostLabelY, 20 + 24);
    EXPECT_LT(ghostLabelY + 8, game.virtualHeight / 4);
    EXPECT_GT(ghostLabelY, checkpointCountY + 8);
    race = RaceState{};
    board = BoardState{};
}
} // namespace
