#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

#include <gtest/gtest.h>

#include "raylib.h"
#include "support/child_process.h"
#include "support/game_window.h"
#include "support/real_game.h"
#include "support/scratch_folder.h"

// The standard output of a shell command, run with the test's own environment (not on the
// game's display: RealGame::Tool runs a tool there).
std::string Shell(const std::string &command);
std::string ReadFile(const std::filesystem::path &path);
// Everything written to a pipe until its last writer closed it.
std::string ReadAll(int fd);

// The share of two pictures of the same size that differs, sampled on a grid: near 0 for the
// same screen, near 1 when another screen has taken its place.
float ChangedShare(const Image &a, const Image &b);
// The share of the pixels inside the area that are pure white, the colour of the game's texts
// over the race: a tenth or more where one of them shows, none where none does.
float WhiteShare(const Image &image, Rectangle area);

// How the game is started: its arguments, changes to its environment, and where its standard
// output and standard error go (to the harness's files when -1).
struct Launch
{
    std::vector<std::string> arguments;
    std::vector<Variable> environment;
    int outputFd = -1;
    int errorFd = -1;
    // False for runs that end before any window opens: they run with the test's own environment
    // instead of on a display of their own.
    bool ownDisplay = true;
};

// Runs the built game in a fresh folder of its own, through the harness (support/real_game.h),
// on a display and sound server of its own, so these tests may run beside any other. Whatever
// the test's outcome, the game is killed by its pid, its display stopped and the folder removed.
class GameExecutable : public ::testing::Test
{
protected:
    // The size of the game's display: twice the virtual screen, which fills it whole; every
    // pixel more is drawn and copied each frame, for nothing in most cases.
    const char *screen = "512x480x24";

    ScratchFolder scratch{"zorvants-run"};
    const std::filesystem::path &folder = scratch.path;
    RealGame game;
    const pid_t &pid = game.pid;
    Geometry display;

    void SetUp() override;
    void TearDown() override;

    void LinkAssets();
    // Copies the instant circuit (its checkpoint and finish lie on its start: a race of three
    // frames) with its picture into the folder's "instant", and returns the map's path; its id
    // goes into `id`, empty when the map could not be read.
    std::string CopyInstantCircuit(std::string &id);
    // Starts the game in `folder`; its standard error goes to errorFd when that is given.
    void Start(const std::vector<Variable> &environment = {}, int errorFd = -1);
    void Start(const Launch &launch);
    // Waits for the game to end by itself; returns its exit status, or -1.
    int WaitForExit(std::chrono::seconds limit);
    // False once the game has ended, whatever ended it.
    bool StillRunning();
    // Sends the game a signal; false when it never started or has already ended.
    bool Signal(int signal);
    // Kills the game if it still runs.
    void Kill();
    // Waits until the game's window covers the whole display from its top-left corner.
    Geometry WaitForFullScreenWindow();
    // Where the drawable area of the game's window lies on the display, without the window
    // manager's frame; an empty geometry when the game shows no window.
    Geometry WindowArea();
    // The X ids of the game's windows, one a line, and the first of them (empty when it has none).
    std::string GameWindows();
    std::string GameWindow();
    // Waits until the window that has the keyboard is the game's; false when it never is.
    bool WaitForKeyboard();
    // The whole display as the X server shows it; no data when no screenshot could be taken.
    Image Screenshot();
    // Takes a screenshot every other frame of the game until one passes the check and returns
    // that one, or no data when none did before the deadline.
    Image WaitForScreen(const std::function<bool(const Image &)> &check, std::chrono::milliseconds limit);
    // Waits until the game's window fills the display, has the keyboard and shows its first
    // frames: the title screen's background reaches all four corners. Returns that screenshot.
    Image WaitForTitleScreen();
    // Clicks Play on the title screen and waits until the race has replaced it, its lap counter
    // showing; returns the race's screenshot.
    Image StartRaceFrom(const Image &titleScreen);
    // Starts the game as the launch says, waits for its title screen and clicks Play; true once
    // the race shows (a failed step has said why).
    bool StartAndRace(const Launch &launch = {});
    // Waits until the lap counter shows in the virtual screen stretched over `area`; returns
    // that screenshot, or no data when it never did.
    Image WaitForLapCounterIn(const Geometry &area);
    // A rectangle of the virtual screen as it lands on the display.
    Rectangle OnDisplay(Rectangle virtualArea) const;
    // A rectangle of the virtual screen as it lands in an area of the display it is stretched over.
    static Rectangle InArea(const Geometry &area, Rectangle virtualArea);
    // Clicks the left button at a point of the virtual screen, stretched over the display.
    void Click(Vector2 virtualPoint);
    // Clicks the left button at a point of the virtual screen, stretched over an area of the display.
    void ClickIn(const Geometry &area, Vector2 virtualPoint);
    // Holds a key (an xdotool key name) for the harness's few frames, so the game sees it go down.
    void TapKey(const char *key);
};
