// Where the game's window goes on a monitor: three times the virtual screen where that fits,
// otherwise the largest whole multiple that does, centred on the monitor wherever it stands.
#include <vector>

#include <gtest/gtest.h>

#include "shell/window_mode.h"

namespace
{
struct PlacementCase
{
    const char *name;
    Vector2 monitorPosition;
    int monitorWidth;
    int monitorHeight;
    // In the same coordinates as monitorPosition, so the monitor's own offset is included.
    Rectangle expected;
};

TEST(WindowPlacement, LargestWholeMultipleUpToThreeCentredOnTheMonitor)
{
    // At 800 x 600, three times would need 768 x 720, so the window is 512 x 480 with its corner
    // at ((800 - 512) / 2, (600 - 480) / 2) = (144, 60). An odd remainder loses its half pixel:
    // (767 - 512) / 2 gives 127. The scale stops at one, so a 200 x 200 monitor gets a negative
    // corner, (200 - 256) / 2 = -28, and the window overhangs evenly on both sides.
    const std::vector<PlacementCase> cases = {
        {"full HD", {0.0f, 0.0f}, 1920, 1080, {576.0f, 180.0f, 768.0f, 720.0f}},
        {"a second monitor to the right", {1920.0f, 0.0f}, 1024, 768, {2048.0f, 24.0f, 768.0f, 720.0f}},
        {"a monitor above the first", {0.0f, -1080.0f}, 1920, 1080, {576.0f, -900.0f, 768.0f, 720.0f}},
        {"exactly three times", {0.0f, 0.0f}, 768, 720, {0.0f, 0.0f, 768.0f, 720.0f}},
        {"a pixel too narrow for three", {0.0f, 0.0f}, 767, 900, {127.0f, 210.0f, 512.0f, 480.0f}},
        {"a pixel too low for three", {0.0f, 0.0f}, 1024, 719, {256.0f, 119.0f, 512.0f, 480.0f}},
        {"800 x 600", {0.0f, 0.0f}, 800, 600, {144.0f, 60.0f, 512.0f, 480.0f}},
        {"only once fits", {0.0f, 0.0f}, 300, 250, {22.0f, 5.0f, 256.0f, 240.0f}},
        {"smaller than the virtual screen", {0.0f, 0.0f}, 200, 200, {-28.0f, -20.0f, 256.0f, 240.0f}},
    };
    for (const PlacementCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        const Rectangle place = WindowPlacement(c.monitorPosition, c.monitorWidth, c.monitorHeight);
        // Exact comparison also checks that the corner is a whole pixel.
        EXPECT_EQ(place.x, c.expected.x);
        EXPECT_EQ(place.y, c.expected.y);
        EXPECT_EQ(place.width, c.expected.width);
        EXPECT_EQ(place.height, c.expected.height);
    }
}
} // namespace
