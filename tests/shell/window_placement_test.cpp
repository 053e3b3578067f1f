// Where the game's window goes on a monitor: the largest whole multiple of the virtual screen
// that fits the work area with the window manager's frame around it, or the largest picture of
// its proportions where not even once does, centred on the work area, frame and all, wherever
// the monitor stands.
#include <vector>

#include <gtest/gtest.h>

#include "shell/window_mode.h"

namespace
{
struct PlacementCase
{
    const char *name;
    Rectangle workArea;
    WindowFrame frame;
    Rectangle expected; // the drawable area
};

TEST(WindowPlacement, LargestWholeMultipleThatFitsTheWorkAreaFrameAndAllCentredOnIt)
{
    // openbox's frame on the test display.
    const WindowFrame openbox = {1, 1, 20, 5};
    const std::vector<PlacementCase> cases = {
        {"full HD, no frame", {0.0f, 0.0f, 1920.0f, 1080.0f}, {}, {448.0f, 60.0f, 1024.0f, 960.0f}},
        {"full HD under a panel of 40",
         {0.0f, 40.0f, 1920.0f, 1040.0f},
         openbox,
         {448.0f, 87.0f, 1024.0f, 960.0f}},
        {"a second monitor to the right",
         {1920.0f, 0.0f, 1024.0f, 768.0f},
         {},
         {2048.0f, 24.0f, 768.0f, 720.0f}},
        {"a monitor above the first",
         {0.0f, -1080.0f, 1920.0f, 1080.0f},
         {},
         {448.0f, -1020.0f, 1024.0f, 960.0f}},
        // Three times the picture is 720 high: the frame's 25 leave 743, and 11 above and 12 below.
        {"1024 x 768 with the frame",
         {0.0f, 0.0f, 1024.0f, 768.0f},
         openbox,
         {128.0f, 31.0f, 768.0f, 720.0f}},
        {"1024 x 768 under a panel of 30",
         {0.0f, 30.0f, 1024.0f, 738.0f},
         openbox,
         {256.0f, 166.0f, 512.0f, 480.0f}},
        {"exactly three times, no frame", {0.0f, 0.0f, 768.0f, 720.0f}, {}, {0.0f, 0.0f, 768.0f, 720.0f}},
        {"exactly three times, with a frame",
         {0.0f, 0.0f, 768.0f, 720.0f},
         openbox,
         {128.0f, 127.0f, 512.0f, 480.0f}},
        {"a pixel too narrow for three", {0.0f, 0.0f, 767.0f, 900.0f}, {}, {127.0f, 210.0f, 512.0f, 480.0f}},
        {"800 x 600 with the frame", {0.0f, 0.0f, 800.0f, 600.0f}, openbox, {144.0f, 67.0f, 512.0f, 480.0f}},
        {"only once fits", {0.0f, 0.0f, 300.0f, 250.0f}, {}, {22.0f, 5.0f, 256.0f, 240.0f}},
        // Not even once: the proportions 16:15, as large as the room allows.
        {"once fits only without the frame",
         {0.0f, 0.0f, 256.0f, 240.0f},
         openbox,
         {13.0f, 20.0f, 229.0f, 214.0f}},
        {"smaller than the virtual screen",
         {10.0f, 20.0f, 200.0f, 200.0f},
         {},
         {10.0f, 26.0f, 200.0f, 187.0f}},
        {"narrow and tall", {0.0f, 0.0f, 128.0f, 600.0f}, {}, {0.0f, 240.0f, 128.0f, 120.0f}},
    };
    for (const PlacementCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        const Rectangle place = WindowPlacement(c.workArea, c.frame);
        EXPECT_EQ(place.x, c.expected.x);
        EXPECT_EQ(place.y, c.expected.y);
        EXPECT_EQ(place.width, c.expected.width);
        EXPECT_EQ(place.height, c.expected.height);
        // Frame and all on the work area.
        EXPECT_GE(place.x - static_cast<float>(c.frame.left), c.workArea.x);
        EXPECT_GE(place.y - static_cast<float>(c.frame.top), c.workArea.y);
        EXPECT_LE(place.x + place.width + static_cast<float>(c.frame.right), c.workArea.x + c.workArea.width);
        EXPECT_LE(place.y + place.height + static_cast<float>(c.frame.bottom),
                  c.workArea.y + c.workArea.height);
    }
}
} // namespace
