// The real game in a window and full screen, on the test display with its window manager: the
// window is the largest whole multiple of the virtual screen that fits the display with its
// frame, centred and wholly on it, the picture and the pointer follow the window, and F11 and
// Alt+Enter switch between the two at any time.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "game/game_executable.h"
#include "state/game_state.h"

using namespace std::chrono_literals;

namespace
{
constexpr int windowWidth = GameState::virtualWidth * 3;
constexpr int windowHeight = GameState::virtualHeight * 3;
// A point of the Play button near its top edge: mapped with the monitor's size instead of the
// window's, a click there would land above the button.
constexpr Vector2 playNearItsTop = {70.0f, 47.5f};

// How far the window manager's frame reaches beyond the window's drawable area on each side.
struct FrameExtents
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

class WindowMode : public GameExecutable
{
protected:
    WindowMode()
    {
        // Room for three times the virtual screen in openbox's frame, which a 768-pixel-high
        // display only just leaves.
        screen = "1024x768x24";
    }

    void SetUp() override
    {
        GameExecutable::SetUp();
        const char *noWindowManager = std::getenv("ZORVANTS_NO_WM");
        if (noWindowManager != nullptr && std::string(noWindowManager) == "1")
        {
            GTEST_SKIP() << "the window's place and the switch keys are a window manager's to honour";
        }
    }

    FrameExtents Frame()
    {
        const std::string window = GameWindow();
        const std::string property =
            window.empty() ? "" : game.Tool({"xprop", "-id", window, "_NET_FRAME_EXTENTS"}).output;
        FrameExtents extents;
        std::smatch match;
        if (std::regex_search(property, match, std::regex("= *([0-9]+), *([0-9]+), *([0-9]+), *([0-9]+)")))
        {
            extents = {std::stoi(match[1]), std::stoi(match[2]), std::stoi(match[3]), std::stoi(match[4])};
        }
        return extents;
    }

    // Waits for the window of the given size lying wholly on the display with its frame, centred
    // frame and all. The window may pass through other sizes and places on its way (the frame is
    // known only once it shows), so only where it settles counts.
    Geometry WaitForPlacedWindow(int width, int height)
    {
        Geometry area;
        FrameExtents frame;
        const bool placed = game.CheckEvery(2, 30s,
                                            [&]
                                            {
                                                area = WindowArea();
                                                frame = Frame();
                                                return area.width == width && area.height == height &&
                                                       WhollyOnAndCentred(area, frame);
                                            });
        EXPECT_TRUE(placed) << "no " << width << " x " << height << " window wholly on the " << display.width
                            << " x " << display.height << " display and centred; the last one was "
                            << area.width << " x " << area.height << " at (" << area.x << ", " << area.y
                            << ") in a frame of " << frame.left << ", " << frame.right << ", " << frame.top
                            << ", " << frame.bottom << " (left, right, top, bottom)";
        return area;
    }

    // The frame's room on each side of the display: none of it negative, the two of each axis
    // within a pixel of each other.
    bool WhollyOnAndCentred(const Geometry &area, const FrameExtents &frame) const
    {
        const int left = area.x - frame.left;
        const int top = area.y - frame.top;
        const int right = display.width - (area.x + area.width + frame.right);
        const int bottom = display.height - (area.y + area.height + frame.bottom);
        return left >= 0 && top >= 0 && right >= 0 && bottom >= 0 && std::abs(left - right) <= 1 &&
               std::abs(top - bottom) <= 1;
    }

    Geometry WaitForCentredWindow()
    {
        return WaitForPlacedWindow(windowWidth, windowHeight);
    }

    // Waits until the title screen fills the area: its background reaches all four corners.
    void WaitForTitleIn(const Geometry &area)
    {
        Image title = WaitForScreen([&](const Image &screen) { return CornersLit(screen, area); }, 20s);
        EXPECT_NE(title.data, nullptr) << "the title screen did not fill the window";
        UnloadImage(title);
    }

    // Holds the keys of the switch (an xdotool key name) long enough for the game to see them.
    void Switch(const char *keys)
    {
        ASSERT_TRUE(WaitForKeyboard()) << "the game's window has no keyboard";
        TapKey(keys);
    }

    void ExpectRaceIn(const Geometry &area, const char *where)
    {
        Image race = WaitForLapCounterIn(area);
        EXPECT_NE(race.data, nullptr) << "no race with its lap counter in its place " << where;
        UnloadImage(race);
    }

    void Close()
    {
        ASSERT_TRUE(Signal(SIGTERM));
        EXPECT_EQ(WaitForExit(20s), 0);
    }
};

TEST_F(WindowMode, WindowedStartsCentredFollowsItsSizeAndSwitches)
{
    LinkAssets();
    Launch launch;
    launch.arguments = {"--windowed"};
    Start(launch);

    const Geometry window = WaitForCentredWindow();
    WaitForTitleIn(window);
    ASSERT_TRUE(WaitForKeyboard()) << "the game's window has no keyboard";

    // Resized to other proportions, the window still shows the whole picture, and the pointer
    // maps onto it: Play where the window shows it starts the race.
    ASSERT_TRUE(game.XDo({"windowsize", GameWindow(), "640", "600"}));
    Geometry resized;
    ASSERT_TRUE(game.CheckEvery(2, 10s,
                                [&]
                                {
                                    resized = WindowArea();
                                    return resized.width == 640 && resized.height == 600;
                                }))
        << "the window is not resizable: it stayed " << resized.width << " x " << resized.height;
    WaitForTitleIn(resized);
    ClickIn(resized, playNearItsTop);
    ExpectRaceIn(resized, "in the resized window");

    Switch("F11");
    EXPECT_EQ(WaitForFullScreenWindow().width, display.width) << "F11 did not go full screen";
    ExpectRaceIn(display, "on the whole display");

    // Back in a window, it has its first size and place again.
    Switch("alt+Return");
    ExpectRaceIn(WaitForCentredWindow(), "in the window again");
    Close();
}

TEST_F(WindowMode, FullScreenSwitchesToACentredWindowThatTheMouseFollowsAndBack)
{
    LinkAssets();
    Start();
    Image title = WaitForTitleScreen();
    ASSERT_NE(title.data, nullptr);
    UnloadImage(title);

    Switch("F11");
    const Geometry window = WaitForCentredWindow();
    WaitForTitleIn(window);
    ClickIn(window, playNearItsTop);
    ExpectRaceIn(window, "in the window");

    Switch("F11");
    EXPECT_EQ(WaitForFullScreenWindow().width, display.width) << "F11 did not go back to full screen";
    ExpectRaceIn(display, "on the whole display");
    Close();
}

struct SmallDisplay
{
    const char *screen;
    int windowWidth;
    int windowHeight;
};

class WindowOnSmallDisplay : public WindowMode, public ::testing::WithParamInterface<SmallDisplay>
{
protected:
    WindowOnSmallDisplay()
    {
        screen = GetParam().screen;
    }
};

// The window, frame and all, on a display that leaves little room around it: whether it starts
// in a window or comes to one from full screen.
TEST_P(WindowOnSmallDisplay, TheWindowIsTheLargestWholeMultipleThatFitsAndLiesWhollyOnTheDisplay)
{
    LinkAssets();
    Launch launch;
    launch.arguments = {"--windowed"};
    Start(launch);
    const Geometry window = WaitForPlacedWindow(GetParam().windowWidth, GetParam().windowHeight);
    WaitForTitleIn(window);

    Switch("F11");
    EXPECT_EQ(WaitForFullScreenWindow().width, display.width) << "F11 did not go full screen";
    Switch("F11");
    WaitForPlacedWindow(GetParam().windowWidth, GetParam().windowHeight);
    Close();
}

INSTANTIATE_TEST_SUITE_P(WindowMode, WindowOnSmallDisplay,
                         ::testing::Values(
                             // Twice the picture; three times would not leave room for the frame.
                             SmallDisplay{"800x600x24", 512, 480},
                             // Once: twice the picture is higher than the display.
                             SmallDisplay{"600x400x24", 256, 240},
                             // Not even once with the frame: the picture's proportions kept.
                             SmallDisplay{"300x240x24", 229, 214}),
                         [](const ::testing::TestParamInfo<SmallDisplay> &info)
                         {
                             const std::string screen = info.param.screen;
                             return "Screen" + screen.substr(0, screen.rfind('x'));
                         });
} // namespace
