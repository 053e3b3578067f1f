// Where the virtual screen lies on the display: a point of a window maps by the window's size,
// and the page shows the virtual screen at the largest whole stretch that fits the browser's
// window in both directions, never below one, so pixels stay square and whole.
#include <vector>

#include <gtest/gtest.h>

#include "raylib.h"
#include "state/screen_scale.h"
#include "support/gl_context.h"

namespace
{
struct StretchCase
{
    const char *name;
    int width;
    int height;
    int expected;
};

TEST(WholeStretch, LargestWholeMultipleThatFitsBothWays)
{
    const std::vector<StretchCase> cases = {
        {"1280 x 720: the height decides", 1280, 720, 3},
        {"full HD", 1920, 1080, 4},
        {"a tall phone: the width decides", 412, 915, 1},
        {"exactly four times", 1024, 960, 4},
        {"a pixel too narrow for four", 1023, 960, 3},
        {"a pixel too low for four", 1024, 959, 3},
        {"4K", 3840, 2160, 9},
        {"smaller than the virtual screen", 200, 100, 1},
        {"a window of no size", 0, 0, 1},
    };
    for (const StretchCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WholeStretch(c.width, c.height), c.expected);
    }
}

struct PlaceCase
{
    const char *name;
    int width;
    int height;
    bool pixelPerfect;
    Rectangle expected;
};

// Stretched, the picture covers the area whatever its proportions; pixel-perfect, it is the
// largest whole stretch centred on the area, and only where even once does not fit its
// proportions are kept in whole pixels instead.
TEST(ScreenPlace, StretchedOverTheAreaOrTheLargestWholeStretchCentred)
{
    const std::vector<PlaceCase> cases = {
        {"stretched over 1024 x 768", 1024, 768, false, {0.0f, 0.0f, 1024.0f, 768.0f}},
        {"stretched over a window of other proportions", 640, 600, false, {0.0f, 0.0f, 640.0f, 600.0f}},
        {"1024 x 768: three times, 128 and 24 of black", 1024, 768, true, {128.0f, 24.0f, 768.0f, 720.0f}},
        {"full HD: four times", 1920, 1080, true, {448.0f, 60.0f, 1024.0f, 960.0f}},
        {"800 x 600: twice", 800, 600, true, {144.0f, 60.0f, 512.0f, 480.0f}},
        {"exactly three times: no black", 768, 720, true, {0.0f, 0.0f, 768.0f, 720.0f}},
        {"an odd pixel of black goes right and below", 769, 721, true, {0.0f, 0.0f, 768.0f, 720.0f}},
        {"a tall window: the width decides", 640, 1000, true, {64.0f, 260.0f, 512.0f, 480.0f}},
        {"less than once: the proportions kept", 200, 200, true, {0.0f, 6.0f, 200.0f, 187.0f}},
        {"less than once and wide", 400, 120, true, {136.0f, 0.0f, 128.0f, 120.0f}},
    };
    for (const PlaceCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        const Rectangle place = ScreenPlace(c.width, c.height, c.pixelPerfect);
        EXPECT_EQ(place.x, c.expected.x);
        EXPECT_EQ(place.y, c.expected.y);
        EXPECT_EQ(place.width, c.expected.width);
        EXPECT_EQ(place.height, c.expected.height);
    }
}

// The title screen reads the pointer while its frame is drawn into the virtual screen, a target
// of another size than the window: the window's size must still be the one that counts, or its
// buttons cannot be clicked in a window.
TEST(DisplayToVirtual, AWindowMapsByItsOwnSizeAlsoWhileAFrameIsDrawnIntoATarget)
{
    EnsureGlContext();
    ASSERT_EQ(GetScreenWidth(), 256);
    ASSERT_EQ(GetScreenHeight(), 240);
    for (const DisplayArea area : {DisplayArea::Window, DisplayArea::Canvas})
    {
        SCOPED_TRACE(area == DisplayArea::Window ? "window" : "canvas");
        SetDisplayArea(area);
        const Vector2 outside = DisplayToVirtual({128.0f, 60.0f});
        RenderTexture2D target = LoadRenderTexture(64, 48);
        BeginTextureMode(target);
        const Vector2 inside = DisplayToVirtual({128.0f, 60.0f});
        EndTextureMode();
        UnloadRenderTexture(target);
        SetDisplayArea(DisplayArea::Monitor);
        EXPECT_FLOAT_EQ(outside.x, 128.0f);
        EXPECT_FLOAT_EQ(outside.y, 60.0f);
        EXPECT_FLOAT_EQ(inside.x, 128.0f);
        EXPECT_FLOAT_EQ(inside.y, 60.0f);
    }
}

// Pixel-perfect, a point maps through the black around the picture: the test's window of 256 x 240
// holds the picture once from (0, 0); resized to 600 x 500 it holds it twice from (44, 10).
TEST(DisplayToVirtual, PixelPerfectMapsThroughTheBlackAroundThePicture)
{
    EnsureGlContext();
    SetDisplayArea(DisplayArea::Window);
    SetPixelPerfect(true);
    const Vector2 corner = DisplayToVirtual({0.0f, 0.0f});
    const Vector2 middle = DisplayToVirtual({128.0f, 120.0f});
    SetWindowSize(600, 500);
    const Vector2 resizedCorner = DisplayToVirtual({44.0f, 10.0f});
    const Vector2 resizedMiddle = DisplayToVirtual({300.0f, 250.0f});
    SetWindowSize(256, 240);
    SetPixelPerfect(false);
    SetDisplayArea(DisplayArea::Monitor);
    EXPECT_FLOAT_EQ(corner.x, 0.0f);
    EXPECT_FLOAT_EQ(corner.y, 0.0f);
    EXPECT_FLOAT_EQ(middle.x, 128.0f);
    EXPECT_FLOAT_EQ(middle.y, 120.0f);
    EXPECT_FLOAT_EQ(resizedCorner.x, 0.0f);
    EXPECT_FLOAT_EQ(resizedCorner.y, 0.0f);
    EXPECT_FLOAT_EQ(resizedMiddle.x, 128.0f);
    EXPECT_FLOAT_EQ(resizedMiddle.y, 120.0f);
}
} // namespace
