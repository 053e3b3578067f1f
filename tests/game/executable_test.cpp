// The real game executable on the test display (Xvfb with a window manager): it must fill the
// monitor, end cleanly on a close signal, keep its save file intact and refuse to run where
// nobody could see it.
#include <algorithm>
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
#include "race/circuit_reader.h"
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
        if (RunProgram({"xdotool", "getdisplaygeometry"}, {{"DISPLAY", name}}).status != 0)
        {
            return name;
        }
    }
    return "";
}

// The id of a circuit as the game reads it from its map.
std::string CircuitIdOf(const fs::path &map)
{
    Circuit circuit;
    std::string reason;
    EXPECT_TRUE(ReadCircuitFile(map.string(), "", circuit, reason)) << reason;
    return circuit.id;
}

// Within "PAUSED" on the virtual screen, in the middle, and the lap counter, which the pause
// darkens with the rest of the race.
const Rectangle pausedArea = {98.0f, 98.0f, 60.0f, 16.0f};
const Rectangle lapCounterArea = {100.0f, 20.0f, 40.0f, 25.0f};

struct RefusedCircuitCase
{
    const char *name;
    std::vector<std::string> arguments;
    std::string message;
};

struct NoDisplayCase
{
    const char *name;
    std::vector<Variable> environment;
    bool withAssets;
    std::string namedInReason;
};

struct NoOpenGlCase
{
    const char *name;
    std::vector<Variable> environment;
    std::vector<std::string> arguments;
    // Whether raylib got as far as trying to open the window, and printed about it.
    bool windowTried;
    std::string namedInReason;
};

TEST_F(GameExecutable, FillsTheMonitorAndSavesOnSigterm)
{
    LinkAssets();
    std::ofstream(folder / "sav") << "player||1\nscore||52,158,0,0\n";
    Start();

    const Geometry window = WaitForFullScreenWindow();
    EXPECT_EQ(window.x, 0);
    EXPECT_EQ(window.y, 0);
    EXPECT_EQ(window.width, display.width);
    EXPECT_EQ(window.height, display.height);

    // The stretched virtual screen reaches all four corners: the title background is drawn
    // there, over the whole display.
    Image screen = WaitForTitleScreen();
    ASSERT_NE(screen.data, nullptr);
    EXPECT_EQ(screen.width, display.width);
    EXPECT_EQ(screen.height, display.height);
    UnloadImage(screen);

    ASSERT_TRUE(Signal(SIGTERM));
    EXPECT_EQ(WaitForExit(20s), 0);
    // The best score read at start-up is written back; other lines are carried along.
    EXPECT_EQ(ReadFile(folder / "sav"), "player||1\nscore||52,158,0,0\n");
}

TEST_F(GameExecutable, WritesAWellFormedSaveOnInterrupt)
{
    LinkAssets();
    std::ofstream(folder / "sav") << "score||1,,2\n";
    Start();
    UnloadImage(WaitForTitleScreen());
    ASSERT_TRUE(Signal(SIGINT));
    EXPECT_EQ(WaitForExit(20s), 0);
    const std::string saved = ReadFile(folder / "sav");
    EXPECT_TRUE(
        std::regex_match(saved, std::regex("score\\|\\|[0-9]{1,3},[0-9]{1,3},[0-9]{1,3},[0-9]{1,3}\n")))
        << saved;
    EXPECT_EQ(saved, "score||0,0,0,0\n"); // a malformed score is no best score
}

// Escape pauses and resumes the race and does nothing else: on the title screen it neither
// quits nor stops the menu from working, and in the race the pause darkens the race under
// "PAUSED" in the middle, and goes.
TEST_F(GameExecutable, EscapeNeverQuitsAndPausesTheRace)
{
    LinkAssets();
    Start();
    Image title = WaitForTitleScreen();
    ASSERT_NE(title.data, nullptr);

    TapKey("Escape");
    ASSERT_TRUE(StillRunning()) << "Escape on the title screen ended the game";
    // The game still answers: Play starts the race.
    Image race = StartRaceFrom(title);
    UnloadImage(title);
    ASSERT_NE(race.data, nullptr);
    UnloadImage(race);

    TapKey("Escape");
    Image paused = WaitForScreen(
        [&](const Image &screen)
        {
            return WhiteShare(screen, OnDisplay(pausedArea)) > 0.1f &&
                   WhiteShare(screen, OnDisplay(lapCounterArea)) < 0.01f;
        },
        10s);
    EXPECT_NE(paused.data, nullptr) << "no PAUSED over the darkened race after Escape in the race";
    UnloadImage(paused);
    ASSERT_TRUE(StillRunning()) << "Escape in the race ended the game";

    TapKey("Escape");
    Image resumed = WaitForScreen(
        [&](const Image &screen) { return WhiteShare(screen, OnDisplay(lapCounterArea)) > 0.1f; }, 10s);
    EXPECT_NE(resumed.data, nullptr) << "the race stayed dark after the second Escape";
    UnloadImage(resumed);

    ASSERT_TRUE(Signal(SIGTERM));
    EXPECT_EQ(WaitForExit(20s), 0);
}

// The window manager's close (openbox closes the focused window on Alt+F4, sending it
// WM_DELETE_WINDOW) ends the game like any other close: status 0, and the best score saved.
TEST_F(GameExecutable, WindowManagerCloseEndsTheGameAndSaves)
{
    const char *noWindowManager = std::getenv("ZORVANTS_NO_WM");
    if (noWindowManager != nullptr && std::string(noWindowManager) == "1")
    {
        GTEST_SKIP() << "the test display runs without a window manager";
    }
    LinkAssets();
    Start();
    UnloadImage(WaitForTitleScreen());
    ASSERT_FALSE(fs::exists(folder / "sav"));

    ASSERT_TRUE(game.CloseWindow());
    EXPECT_EQ(WaitForExit(20s), 0);
    EXPECT_EQ(ReadFile(folder / "sav"), "score||0,0,0,0\n");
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
        Launch launch;
        launch.environment = test.environment;
        launch.errorFd = errors[1];
        // Where the case takes the display away, the game needs none of its own.
        launch.ownDisplay = std::none_of(test.environment.begin(), test.environment.end(),
                                         [](const Variable &variable) { return variable.name == "DISPLAY"; });
        Start(launch);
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

// A display where no OpenGL driver can be opened (a system without Mesa's libgl1) cannot show
// the game's window. The game says so in one line that names the package to install and ends,
// before it reads its save, rather than leave raylib to end it with a line that names no cure.
// SDL is pointed at an OpenGL library that is missing, that is no library, or that is a library
// without OpenGL in it; or the library loads, but Mesa's driver offers too old an OpenGL for the
// game's context, in full screen and in a window.
TEST_F(GameExecutable, RefusesToRunWithoutAnOpenGlDriverAndLeavesTheSaveAlone)
{
    const ScratchFolder libraries("zorvants-gl");
    ASSERT_FALSE(libraries.path.empty());
    const fs::path notALibrary = libraries.path / "libGL.so.1";
    std::ofstream(notALibrary) << "not a shared library\n";
    const Variable oldOpenGl = {"MESA_GL_VERSION_OVERRIDE", "2.1"};
    const std::vector<NoOpenGlCase> cases = {
        {"missing library",
         {{"SDL_OPENGL_LIBRARY", (libraries.path / "missing" / "libGL.so.1").string()}},
         {},
         false,
         "cannot open shared object file"},
        {"not a library", {{"SDL_OPENGL_LIBRARY", notALibrary.string()}}, {}, false, notALibrary.string()},
        {"library without OpenGL", {{"SDL_OPENGL_LIBRARY", "libz.so.1"}}, {}, false, "OpenGL functions"},
        {"driver too old, full screen", {oldOpenGl}, {}, true, "GL context"},
        {"driver too old, windowed", {oldOpenGl}, {"--windowed"}, true, "GL context"},
    };
    const std::string before = "player||1\nscore||52,158,0,0\n";
    for (const NoOpenGlCase &test : cases)
    {
        SCOPED_TRACE(test.name);
        scratch.Empty();
        LinkAssets();
        std::ofstream(folder / "sav", std::ios::binary) << before;
        const auto modified = fs::last_write_time(folder / "sav");

        int output[2] = {-1, -1};
        int errors[2] = {-1, -1};
        ASSERT_EQ(pipe(output), 0);
        ASSERT_EQ(pipe(errors), 0);
        Launch launch;
        launch.environment = test.environment;
        launch.arguments = test.arguments;
        launch.outputFd = output[1];
        launch.errorFd = errors[1];
        Start(launch);
        close(output[1]);
        close(errors[1]);
        // A game that opens its window after all is stopped at this deadline; what it printed
        // until then fits in the pipes.
        EXPECT_EQ(WaitForExit(20s), 1);
        Kill();
        const std::string printed = ReadAll(output[0]);
        const std::string message = ReadAll(errors[0]);
        close(output[0]);
        close(errors[0]);

        EXPECT_TRUE(std::regex_match(message, std::regex("zorvants: no OpenGL driver could be opened on this "
                                                         "display \\([^\n]+\\); install Mesa's libgl1 "
                                                         "\\(sudo apt install libgl1\\)\n")))
            << message;
        EXPECT_NE(message.find(test.namedInReason), std::string::npos) << message;
        // raylib is never started without a library; with one, its fatal line no longer ends the game.
        if (!test.windowTried)
        {
            EXPECT_EQ(printed, "");
        }
        EXPECT_EQ(ReadFile(folder / "sav"), before);
        EXPECT_EQ(fs::last_write_time(folder / "sav"), modified);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    }
}

// A circuit the game cannot race ends it at once with one line naming the file and the reason,
// before any window opens: run where no display could show one, it still gives that reason and
// not the missing display. The save file is not read, let alone written.
TEST_F(GameExecutable, RefusesACircuitBeforeAnyWindowAndLeavesTheSaveAlone)
{
    const std::string reportMap = std::string(ZORVANTS_SOURCE_DIR) + "/tests/tiled/fixtures/report/map.tmx";
    const std::vector<RefusedCircuitCase> cases = {
        {"missing map",
         {"--circuit", "none.tmx"},
         "zorvants: circuit none.tmx refused: the file cannot be read"},
        {"no checkpoints",
         {"--circuit", reportMap},
         "zorvants: circuit " + reportMap + " refused: no object group named \"checkpoints\""},
        {"map copied without its tileset",
         {"--circuit", "figure8.tmx"},
         "zorvants: circuit figure8.tmx refused: the game's map reader does not load it: its tileset file "
         "./road.tsx cannot be read: No such file or directory\n"},
        {"given with an equals sign",
         {"--circuit=none.tmx"},
         "zorvants: circuit none.tmx refused: the file cannot be read"},
    };
    const std::string before = "player||1\nscore||52,158,0,0\n";
    for (const RefusedCircuitCase &test : cases)
    {
        SCOPED_TRACE(test.name);
        scratch.Empty();
        LinkAssets();
        fs::copy_file(fs::path(ZORVANTS_SOURCE_DIR) / "assets/circuits/figure8.tmx", folder / "figure8.tmx");
        std::ofstream(folder / "sav", std::ios::binary) << before;
        const auto modified = fs::last_write_time(folder / "sav");

        int errors[2] = {-1, -1};
        ASSERT_EQ(pipe(errors), 0);
        Launch launch;
        launch.arguments = test.arguments;
        launch.environment = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}};
        launch.errorFd = errors[1];
        launch.ownDisplay = false;
        Start(launch);
        close(errors[1]);
        EXPECT_EQ(WaitForExit(20s), 2);
        Kill();
        const std::string message = ReadAll(errors[0]);
        close(errors[0]);

        EXPECT_EQ(message.rfind(test.message, 0), 0u) << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_EQ(message.back(), '\n');
        EXPECT_EQ(ReadFile(folder / "sav"), before);
        EXPECT_EQ(fs::last_write_time(folder / "sav"), modified);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3);
    }
}

// Raced on another circuit, the game keeps that circuit's best score in a line of its own, under
// its id, and leaves the shipped circuit's "score" as it was. The command line's choice is for
// its run alone: it is not remembered. SAND TRAP is such a circuit of the kit's tiles, and the
// kit's template is one as it ships, before an author paints over it, each with its tileset and
// picture looked up beside it.
TEST_F(GameExecutable, RacesAnotherCircuitAndKeepsItsBestApart)
{
    for (const char *map :
         {"assets/circuits/figure8.tmx", "assets/circuits/sandtrap.tmx", "assets/kit/circuit-template.tmx"})
    {
        SCOPED_TRACE(map);
        scratch.Empty();
        LinkAssets();
        std::ofstream(folder / "sav") << "score||52,158,0,0\n";
        Launch launch;
        launch.arguments = {"--circuit", map};
        EXPECT_TRUE(StartAndRace(launch)) << "the race did not come up";

        ASSERT_TRUE(Signal(SIGTERM));
        EXPECT_EQ(WaitForExit(20s), 0);
        const std::string id = CircuitIdOf(fs::path(ZORVANTS_SOURCE_DIR) / map);
        EXPECT_EQ(ReadFile(folder / "sav"), "score||52,158,0,0\nbest:" + id + "||0,0,0,0\n");
    }
}
} // namespace
