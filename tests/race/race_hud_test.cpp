#include <climits>

#include <gtest/gtest.h>

#include "race/clock_format.h"
#include "race/number_text.h"
#include "race/race_hud.h"
#include "race/race_hud_testing.h"
#include "race/race_splits.h"
#include "race/race_state.h"
#include "raylib.h"
#include "state/game_state.h"
#include "support/gl_context.h"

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
        float clock;
        const char *text;
    } cases[] = {
        {75.5f, "01:15.50"}, {0.999f, "00:00.99"}, {3600.0f, "60:00.00"},
        {0.0f, "00:00.00"},  {59.25f, "00:59.25"}, {6000.0f, "100:00.00"},
    };
    for (const auto &c : cases)
    {
        EXPECT_EQ(FormatRaceClock(c.clock), c.text) << c.clock;
    }
}

// A time kept in hundredths reads as the clock read when it was taken.
TEST(RaceClock, TimesInHundredthsReadAsTheClockShowedThem)
{
    const struct
    {
        float clock;
        int32_t hundredths;
        const char *text;
    } cases[] = {
        {75.5f, 7550, "01:15.50"},         {0.999f, 99, "00:00.99"},
        {3600.0f, 360000, "60:00.00"},     {0.0f, 0, "00:00.00"},
        {64.58f, 6458, "01:04.58"},        {6000.0f, 600000, "100:00.00"},
        {3.0e7f, INT_MAX, "357913:56.47"}, // past some 248 days: the largest time there is
        {-1.0e30f, 0, "00:00.00"},
    };
    for (const auto &c : cases)
    {
        EXPECT_EQ(RaceClockHundredths(c.clock), c.hundredths) << c.clock;
        EXPECT_EQ(FormatRaceTime(c.hundredths), c.text) << c.clock;
        if (c.hundredths != INT_MAX)
        {
            EXPECT_EQ(FormatRaceTime(c.hundredths), FormatRaceClock(c.clock)) << c.clock;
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
        game.raceClock = 10.0f;
        race.notices.split = {c.split, c.colour, 10.0f, true};
        race.notices.lap = {"LAP 21.05", WHITE, 10.0f, true};
        game.raceClock = 12.9f;
        Image picture = DrawnHud();
        const ColourInBand split = FindColour(picture, c.colour, 70, 80);
        const ColourInBand lap = FindColour(picture, WHITE, 80, 90);
        EXPECT_GT(split.count, 10);
        EXPECT_NEAR(split.meanX, 128.0f, 3.0f);
        EXPECT_GT(lap.count, 10);
        EXPECT_NEAR(lap.meanX, 128.0f, 3.0f);
        EXPECT_EQ(FindColour(picture, c.colour, 80, 240).count, 0);
        UnloadImage(picture);

        game.raceClock = 13.0f;
        picture = DrawnHud();
        EXPECT_EQ(FindColour(picture, c.colour, 70, 80).count, 0);
        EXPECT_EQ(FindColour(picture, WHITE, 70, 240).count, 0);
        UnloadImage(picture);
    }
}
} // namespace
