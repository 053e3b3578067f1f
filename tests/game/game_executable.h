#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

#include <gtest/gtest.h>

#include "raylib.h"
#include "support/scratch_folder.h"

std::string Shell(const std::string &command);
std::string ReadFile(const std::filesystem::path &path);

struct Geometry
{
    int x = -1;
    int y = -1;
    int width = 0;
    int height = 0;
};

Geometry DisplayGeometry();

// A change to the game's environment: the variable is set to value, or removed when value is
// empty.
struct Variable
{
    std::string name;
    std::string value;
};

// Runs the built game in a fresh folder of its own on the test display. Whatever the test's
// outcome, the game is killed by its pid and the folder removed.
class GameExecutable : public ::testing::Test
{
protected:
    ScratchFolder scratch{"zorvants-run"};
    const std::filesystem::path &folder = scratch.path;
    pid_t pid = -1;

    void SetUp() override;
    void TearDown() override;

    void LinkAssets();
    // Starts the game in `folder`; its standard error goes to errorFd when that is given.
    void Start(const std::vector<Variable> &environment = {}, int errorFd = -1);
    // Waits for the game to end by itself; returns the exit status as the shell sees it, or -1.
    int WaitForExit(std::chrono::seconds limit);
    // Kills the game if it still runs.
    void Kill();
    // Waits until the game's window covers the whole display from its top-left corner.
    Geometry WaitForFullScreenWindow(const Geometry &display);
    // Clicks the left button at a point of the virtual screen, stretched over the display.
    void Click(const Geometry &display, Vector2 virtualPoint);
    // Holds a key (an xdotool key name) long enough for the game to see it go down.
    void TapKey(const char *key);
};
