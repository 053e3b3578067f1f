// The real game in a window and full screen, on the test display with its window manager: the
// window is three times the virtual screen and centred, the picture and the pointer follow the
// window, and F11 and Alt+Enter switch between the two at any time.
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
    void SetUp() override
    {
        // Room for the window of three times the virtual screen, with the display around it.
        screen = "1024x768x24";
        GameExecutable::SetUp();
        const char *noWindowManager = std::getenv("ZORVANTS_NO_WM");
        if (noWindowManager != nullptr && std::string(noWindowManager) == "1")
        {
            GTEST_SKIP() << "the window's place and the switch keys are a window manager's to honour";
        }
        ASSERT_GE(display.width, windowWidth);
        ASSERT_GE(display.height, windowHeight);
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

    // Waits for the window of three times the virtual screen, centred on the display. The game
    // asks for the centred place; a window manager puts there either the drawable area or the
    // top-left corner of the frame it draws around it. The window may pass through other sizes
    // and places on its way, so only where it settles counts.
    Geometry WaitForCentredWindow()
    {
        const int centredX = (display.width - windowWidth) / 2;
        const int centredY = (display.height - windowHeight) / 2;
        Geometry area;
        FrameExtents frame;
        const bool centred =
            game.CheckEvery(2, 30s,
                            [&]
                            {
                                area = WindowArea();
                                frame = Frame();
                                return area.width == windowWidth && area.height == windowHeight &&
                                       (area.x == centredX || area.x == centredX + frame.left) &&
                                       (area.y == centredY || area.y == centredY + frame.top);
                            });
        EXPECT_TRUE(centred) << "no centred " << windowWidth << " x " << windowHeight
                             << " window; the last one was " << area.width << " x " << area.height << " at ("
                             << area.x << ", " << area.y << "), centred would be (" << centredX << ", "
                             << centredY << ") with a frame of " << frame.left << " to the left and "
                             << frame.top << " above";
        return area;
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
} // namespace
