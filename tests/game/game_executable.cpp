/*
 * Drives the built game from outside through a RealGame: it starts the game in a scratch folder,
 * sends clicks and keys, takes screenshots and judges them by counting pixels. Positions are given
 * on the virtual screen and stretched over the display, whose size SetUp reads first, or over an
 * area of it. The waits poll the window or fresh screenshots until a check passes or a deadline
 * ends them. Outside SetUp a failure is recorded without stopping the helper, so callers test the
 * image they get back, which is theirs to unload.
 */
#include "game/game_executable.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "race/circuit.h"
#include "race/circuit_reader.h"
#include "state/game_state.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{
// The middle of the Play button on the virtual screen.
const Vector2 playButton = {70.0f, 55.0f};
// Around the lap counter on the virtual screen: "1/3" from (100, 20) in font size 24. The title
// screen has no white there.
const Rectangle lapCounter = {100.0f, 20.0f, 40.0f, 25.0f};
// Frames between two looks at the screen or the window while waiting for them.
constexpr long checkFrames = 2;

// Compares red, green and blue one by one, the tolerance included; alpha plays no part.
bool SameColor(Color a, Color b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}
} // namespace

std::string Shell(const std::string &command)
{
    return RunProgram({"/bin/sh", "-c", command}).output;
}

std::string ReadFile(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The read blocks while any write end is open, so a test must close its own copy of that end
// before calling this, or it would wait forever.
std::string ReadAll(int fd)
{
    std::string text;
    char buffer[256];
    ssize_t count = 0;
    while ((count = read(fd, buffer, sizeof(buffer))) > 0)
    {
        // The buffer holds no terminating zero, so the count from read decides how much of it is
        // text.
        text.append(buffer, static_cast<size_t>(count));
    }
    return text;
}

float ChangedShare(const Image &a, const Image &b)
{
    // Pictures of different sizes have no matching pixels and count as wholly changed. The width
    // check also keeps an empty picture from reaching the division by zero samples.
    if (a.width != b.width || a.height != b.height || a.width == 0)
    {
        return 1.0f;
    }
    const int step = 8;
    int sampled = 0;
    int changed = 0;
    // Takes one pixel from the middle of each 8 by 8 block: a 512x480 screen gives 64 x 60 = 3840
    // samples instead of 245760 pixels.
    for (int y = step / 2; y < a.height; y += step)
    {
        for (int x = step / 2; x < a.width; x += step)
        {
            sampled++;
            changed += SameColor(GetImageColor(a, x, y), GetImageColor(b, x, y), 8) ? 0 : 1;
        }
    }
    return static_cast<float>(changed) / static_cast<float>(sampled);
}

float WhiteShare(const Image &image, Rectangle area)
{
    int white = 0;
    int all = 0;
    // The area's edges are cut to whole pixels and its right and bottom are clipped to the image.
    // The lap counter's area on a 512x480 display is 80 x 50 = 4000 pixels, so a share above 0.1
    // needs more than 400 white ones.
    for (int y = static_cast<int>(area.y); y < static_cast<int>(area.y + area.height) && y < image.height;
         y++)
    {
        for (int x = static_cast<int>(area.x); x < static_cast<int>(area.x + area.width) && x < image.width;
             x++)
        {
            all++;
            white += SameColor(GetImageColor(image, x, y), WHITE, 0) ? 1 : 0;
        }
    }
    // An area that lies wholly beyond the image has no pixels to count and holds no white.
    return (all == 0) ? 0.0f : static_cast<float>(white) / static_cast<float>(all);
}

void GameExecutable::SetUp()
{
    // With an empty folder, paths such as folder / "sav" would land in the test's working
    // directory.
    ASSERT_FALSE(folder.empty());
    SetTraceLogLevel(LOG_WARNING);
    display = {0, 0, 0, 0};
    // Reads 512 and 480 from "512x480x24" and leaves the depth unread, so two converted numbers
    // mean success.
    ASSERT_EQ(std::sscanf(screen, "%dx%d", &display.width, &display.height), 2);
}

void GameExecutable::TearDown()
{
    Kill();
}

void GameExecutable::LinkAssets()
{
    // Throws when the link is already there, so a test that loops over cases empties the scratch
    // folder before it links again.
    fs::create_directory_symlink(fs::path(ZORVANTS_SOURCE_DIR) / "assets", folder / "assets");
}

std::string GameExecutable::CopyInstantCircuit(std::string &id)
{
    const fs::path map = folder / "instant" / "instant.tmx";
    fs::create_directories(map.parent_path());
    fs::copy_file(fs::path(ZORVANTS_SOURCE_DIR) / "tests/web/fixtures/instant.tmx", map);
    fs::copy_file(fs::path(ZORVANTS_SOURCE_DIR) / "assets/circuits/map_road.png",
                  map.parent_path() / "map_road.png");
    Circuit instant;
    std::string reason;
    EXPECT_TRUE(ReadCircuitFile(map.string(), "", instant, reason)) << reason;
    id = instant.id;
    return map.string();
}

void GameExecutable::Start(const std::vector<Variable> &environment, int errorFd)
{
    Launch launch;
    launch.environment = environment;
    launch.errorFd = errorFd;
    Start(launch);
}

void GameExecutable::Start(const Launch &launch)
{
    GameStart start;
    // Appended, so whatever the command holds by default stays ahead of the launch's arguments.
    start.command.insert(start.command.end(), launch.arguments.begin(), launch.arguments.end());
    start.environment = launch.environment;
    start.folder = folder;
    start.screen = launch.ownDisplay ? screen : "";
    start.outputFd = launch.outputFd;
    start.errorFd = launch.errorFd;
    // The failure does not end the test: the caller carries on into its next wait.
    if (!game.Start(start))
    {
        ADD_FAILURE() << "the game did not start: " << game.error;
    }
}

int GameExecutable::WaitForExit(std::chrono::seconds limit)
{
    return game.WaitForExit(limit);
}

bool GameExecutable::StillRunning()
{
    return game.Running();
}

bool GameExecutable::Signal(int signal)
{
    return game.Signal(signal);
}

void GameExecutable::Kill()
{
    game.Kill();
}

std::string GameExecutable::GameWindows()
{
    // The leading :: is needed: inside the class the plain name finds this member, which takes no
    // argument, and hides the free function.
    return ::GameWindows(game);
}

std::string GameExecutable::GameWindow()
{
    return ::GameWindow(game);
}

// On a timeout this returns the last geometry seen, not an empty one, so callers compare it with
// the display themselves.
Geometry GameExecutable::WaitForFullScreenWindow()
{
    Geometry window;
    game.CheckEvery(checkFrames, 30s,
                    [&]
                    {
                        window = WindowGeometry(game);
                        return window.x == 0 && window.y == 0 && window.width == display.width &&
                               window.height == display.height;
                    });
    return window;
}

Geometry GameExecutable::WindowArea()
{
    return ::WindowArea(game);
}

bool GameExecutable::WaitForKeyboard()
{
    return game.CheckEvery(1, 10s,
                           [&]
                           {
                               const std::string active = game.Tool({"xdotool", "getactivewindow"}).output;
                               if (active.empty() || active == "\n")
                               {
                                   return false;
                               }
                               // The list is asked for anew on each try, because the game's
                               // windows may change while this waits.
                               std::istringstream windows(GameWindows());
                               std::string window;
                               while (std::getline(windows, window))
                               {
                                   // getline strips the newline that the tool's answer still
                                   // carries, so it is put back before the comparison: "123"
                                   // matches "123\n".
                                   if (window + "\n" == active)
                                   {
                                       return true;
                                   }
                               }
                               return false;
                           });
}

Image GameExecutable::Screenshot()
{
    return game.Screenshot();
}

Image GameExecutable::WaitForScreen(const std::function<bool(const Image &)> &check,
                                    std::chrono::milliseconds limit)
{
    Image passed = {};
    game.CheckEvery(checkFrames, limit,
                    [&]
                    {
                        Image screen = Screenshot();
                        if (screen.data != nullptr && check(screen))
                        {
                            // This copies the pointer to the pixels, not the pixels, so the
                            // accepted screenshot must not be unloaded here; the caller does that.
                            // Rejected ones are freed below, or each try would leak a whole
                            // screen.
                            passed = screen;
                            return true;
                        }
                        UnloadImage(screen);
                        return false;
                    });
    return passed;
}

// The three waits run in turn, up to 30, 10 and 20 seconds, so a game that never shows takes about
// a minute to fail. Waiting for the keyboard here lets a test tap a key as soon as this returns.
Image GameExecutable::WaitForTitleScreen()
{
    const Geometry window = WaitForFullScreenWindow();
    EXPECT_EQ(window.width, display.width) << "the game's window did not fill the display";
    EXPECT_TRUE(WaitForKeyboard()) << "the game's window has no keyboard";
    Image title = WaitForScreen([&](const Image &screen) { return CornersLit(screen, display); }, 20s);
    EXPECT_NE(title.data, nullptr) << "no title screen within 20 seconds";
    return title;
}

// The race loads its ground, sounds and map when Play is clicked: a map of many pictures in a
// sanitized game on a busy machine takes many seconds, and a race that is there returns at once.
constexpr std::chrono::seconds raceLoadLimit{45};

Image GameExecutable::StartRaceFrom(const Image &titleScreen)
{
    Click(playButton);
    Image race = WaitForScreen(
        [&](const Image &screen) {
            // Both must hold: more than half of the samples differ from the title, and white shows
            // where the lap counter belongs. The title picture stays the caller's.
            return ChangedShare(screen, titleScreen) > 0.5f &&
                   WhiteShare(screen, OnDisplay(lapCounter)) > 0.1f;
        },
        raceLoadLimit);
    EXPECT_NE(race.data, nullptr) << "no race within " << raceLoadLimit.count() << " seconds of Play";
    return race;
}

// Frees both screenshots itself and leaves the game running, for the caller to signal or kill.
bool GameExecutable::StartAndRace(const Launch &launch)
{
    Start(launch);
    Image title = WaitForTitleScreen();
    if (title.data == nullptr)
    {
        ADD_FAILURE() << "no title screen";
        return false;
    }
    Image race = StartRaceFrom(title);
    UnloadImage(title);
    const bool racing = race.data != nullptr;
    UnloadImage(race);
    return racing;
}

// Clicks nothing and compares with no title picture, so it also serves races started by a key. It
// rests on the title screen having no white in that area.
Image GameExecutable::WaitForLapCounterIn(const Geometry &area)
{
    return WaitForScreen([&](const Image &screen)
                         { return WhiteShare(screen, InArea(area, lapCounter)) > 0.1f; },
                         raceLoadLimit);
}

Rectangle GameExecutable::OnDisplay(Rectangle virtualArea) const
{
    return InArea(display, virtualArea);
}

// Each axis has its own scale, as the picture is stretched. On the 512x480 display both are 2, so
// the lap counter's (100, 20, 40, 25) becomes (200, 40, 80, 50).
Rectangle GameExecutable::InArea(const Geometry &area, Rectangle virtualArea)
{
    const float scaleX = static_cast<float>(area.width) / GameState::virtualWidth;
    const float scaleY = static_cast<float>(area.height) / GameState::virtualHeight;
    return {static_cast<float>(area.x) + virtualArea.x * scaleX,
            static_cast<float>(area.y) + virtualArea.y * scaleY, virtualArea.width * scaleX,
            virtualArea.height * scaleY};
}

void GameExecutable::Click(Vector2 virtualPoint)
{
    ClickIn(display, virtualPoint);
}

void GameExecutable::ClickIn(const Geometry &area, Vector2 virtualPoint)
{
    // Scales the point as InArea does, then cuts it to a whole pixel: the Play button's (70, 55)
    // is clicked at (140, 110) on the 512x480 display.
    const int x =
        area.x + static_cast<int>(virtualPoint.x * static_cast<float>(area.width) / GameState::virtualWidth);
    const int y = area.y + static_cast<int>(virtualPoint.y * static_cast<float>(area.height) /
                                            GameState::virtualHeight);
    EXPECT_TRUE(game.Click(x, y)) << "the click at (" << x << ", " << y << ") did not go through";
}

void GameExecutable::TapKey(const char *key)
{
    EXPECT_TRUE(game.HoldKey(key)) << key << " was not held for " << RealGame::holdFrames << " frames";
}
