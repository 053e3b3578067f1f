// The real game executable on the test display (Xvfb with a window manager): it must fill the
// monitor, end cleanly on a close signal, keep its save file intact and refuse to run where
// nobody could see it.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "game/game_executable.h"
#include "raylib.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{
// A display number that no X server holds: no lock file, no socket, and nothing answers there.
std::string UnusedDisplay()
{
    for (int number = 90; number < 1000; number++)
    {
        const std::string name = ":" + std::to_string(number);
        if (fs::exists("/tmp/.X" + std::to_string(number) + "-lock") ||
            fs::exists("/tmp/.X11-unix/X" + std::to_string(number)))
        {
            continue;
        }
        if (std::system(("DISPLAY=" + name + " xdotool getdisplaygeometry >/dev/null 2>&1").c_str()) != 0)
        {
            return name;
        }
    }
    return "";
}

// Everything written to a pipe until its last writer closed it.
std::string ReadAll(int fd)
{
    std::string text;
    char buffer[256];
    ssize_t count = 0;
    while ((count = read(fd, buffer, sizeof(buffer))) > 0)
    {
        text.append(buffer, static_cast<size_t>(count));
    }
    return text;
}

struct NoDisplayCase
{
    const char *name;
    std::vector<Variable> environment;
    bool withAssets;
    std::string namedInReason;
};

TEST_F(GameExecutable, FillsTheMonitorAndSavesOnSigterm)
{
    LinkAssets();
    std::ofstream(folder / "sav") << "player||1\nscore||52,158,0,0\n";
    Start();

    const Geometry display = DisplayGeometry();
    ASSERT_GT(display.width, 0);
    const Geometry window = WaitForFullScreenWindow(display);
    EXPECT_EQ(window.x, 0);
    EXPECT_EQ(window.y, 0);
    EXPECT_EQ(window.width, display.width);
    EXPECT_EQ(window.height, display.height);

    // Give it a few frames, then look at the screen: the title screen fills it.
    std::this_thread::sleep_for(1500ms);
    const fs::path shot = folder / "screen.png";
    Shell("import -window root " + shot.string());
    Image screen = LoadImage(shot.c_str());
    ASSERT_NE(screen.data, nullptr);
    EXPECT_EQ(screen.width, display.width);
    EXPECT_EQ(screen.height, display.height);
    // The stretched virtual screen reaches all four corners: the title background is drawn there.
    for (const Vector2 corner :
         {Vector2{2, 2}, Vector2{static_cast<float>(display.width - 3), 2},
          Vector2{2, static_cast<float>(display.height - 3)},
          Vector2{static_cast<float>(display.width - 3), static_cast<float>(display.height - 3)}})
    {
        const Color c = GetImageColor(screen, static_cast<int>(corner.x), static_cast<int>(corner.y));
        EXPECT_GT(c.r + c.g + c.b, 0) << "black at " << corner.x << "," << corner.y;
    }
    UnloadImage(screen);

    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitForExit(20s), 0);
    // The best score read at start-up is written back; other lines are carried along.
    EXPECT_EQ(ReadFile(folder / "sav"), "player||1\nscore||52,158,0,0\n");
}

TEST_F(GameExecutable, WritesAWellFormedSaveOnInterrupt)
{
    LinkAssets();
    std::ofstream(folder / "sav") << "score||1,,2\n";
    Start();
    WaitForFullScreenWindow(DisplayGeometry());
    std::this_thread::sleep_for(500ms);
    ASSERT_EQ(kill(pid, SIGINT), 0);
    EXPECT_EQ(WaitForExit(20s), 0);
    const std::string saved = ReadFile(folder / "sav");
    EXPECT_TRUE(
        std::regex_match(saved, std::regex("score\\|\\|[0-9]{1,3},[0-9]{1,3},[0-9]{1,3},[0-9]{1,3}\n")))
        << saved;
    EXPECT_EQ(saved, "score||0,0,0,0\n"); // a malformed score is no best score
}

TEST_F(GameExecutable, EndsAtOnceWithoutAssetsAndLeavesTheSaveAlone)
{
    const std::string before = "score||1,2,3\nnot a record\n\n";
    std::ofstream(folder / "sav", std::ios::binary) << before;
    const auto modified = fs::last_write_time(folder / "sav");
    Start();
    EXPECT_EQ(WaitForExit(20s), 255);
    EXPECT_EQ(ReadFile(folder / "sav"), before);
    EXPECT_EQ(fs::last_write_time(folder / "sav"), modified);
    // Only the save file is there: nothing was written beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}
// Where no window can be seen (a session without a display, a display nobody serves, or an SDL
// video driver that draws into memory), the game must not run on unseen: it says why in one
// line and ends at once, before it looks for its assets or its save file.
TEST_F(GameExecutable, RefusesToRunWhereNoDisplayShowsItAndLeavesTheSaveAlone)
{
    const std::string unused = UnusedDisplay();
    ASSERT_FALSE(unused.empty());
    const Variable noDisplay = {"DISPLAY", ""};
    const Variable noWayland = {"WAYLAND_DISPLAY", ""};
    const Variable noDriverChoice = {"SDL_VIDEODRIVER", ""};
    const std::vector<NoDisplayCase> cases = {
        {"no DISPLAY, no assets", {noDisplay, noWayland, noDriverChoice}, false, "DISPLAY is not set"},
        {"no DISPLAY", {noDisplay, noWayland, noDriverChoice}, true, "DISPLAY is not set"},
        {"DISPLAY with no server",
         {{"DISPLAY", unused}, noWayland, noDriverChoice},
         true,
         "DISPLAY=" + unused},
        {"off-screen driver", {{"SDL_VIDEODRIVER", "offscreen"}}, true, "offscreen"},
        {"dummy driver", {{"SDL_VIDEODRIVER", "dummy"}}, true, "dummy"},
    };
    const std::string before = "player||1\nscore||52,158,0,0\n";
    for (const NoDisplayCase &test : cases)
    {
        SCOPED_TRACE(test.name);
        scratch.Empty();
        if (test.withAssets)
        {
            LinkAssets();
        }
        std::ofstream(folder / "sav", std::ios::binary) << before;
        const auto modified = fs::last_write_time(folder / "sav");

        int errors[2] = {-1, -1};
        ASSERT_EQ(pipe(errors), 0);
        Start(test.environment, errors[1]);
        close(errors[1]);
        // A game that runs on unseen is stopped at this deadline rather than hang the test.
        EXPECT_EQ(WaitForExit(20s), 1);
        Kill();
        const std::string message = ReadAll(errors[0]);
        close(errors[0]);

        EXPECT_TRUE(
            std::regex_match(message, std::regex("zorvants: no display to show the game on: [^\n]+\n")))
            << message;
        EXPECT_NE(message.find(test.namedInReason), std::string::npos) << message;
        EXPECT_EQ(ReadFile(folder / "sav"), before);
        EXPECT_EQ(fs::last_write_time(folder / "sav"), modified);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()),
                  test.withAssets ? 2 : 1);
    }
}
} // namespace
