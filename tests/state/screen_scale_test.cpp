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
} // namespace
