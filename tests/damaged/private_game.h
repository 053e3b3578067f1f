// The real game on a display and sound server of its own, driven through the harness
// (support/real_game.h) with the options and calls that tests of the damaged game were first
// written with.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/real_game.h"

namespace fs = std::filesystem;

// A whole file's bytes, empty when it cannot be read.
std::string ReadWholeFile(const fs::path &path);
// Replaces a file's content with these bytes.
void WriteWholeFile(const fs::path &path, const std::string &content);

struct GameRunOptions
{
    fs::path workingFolder; // holds "assets" and "sav"
    fs::path logFolder;     // gets stdout.txt and stderr.txt, outside the game's working folder
    std::string screen = "512x480x24";
    bool withoutFileOverride = false;        // root plays by the file permissions like anyone else
    std::vector<std::string> arguments = {}; // the game's command line, "--circuit" and its map for one
};

class PrivateGame
{
public:
    explicit PrivateGame(GameRunOptions options);
    // A game still running is asked to close, so it saves, and killed if it does not.
    ~PrivateGame();
    PrivateGame(const PrivateGame &) = delete;
    PrivateGame &operator=(const PrivateGame &) = delete;

    // Starts the display and the game in it; false (with the reason in error) when either did
    // not come up.
    bool Start(std::string &error);

    // Frames the game has shown so far.
    long Frames() const;
    // Waits until the game has shown at least `frames` frames; false when it ended first or the
    // deadline passed.
    bool WaitForFrames(long frames, std::chrono::seconds limit);

    // Pixel size of the game's screen.
    int ScreenWidth() const;
    int ScreenHeight() const;
    // Clicks a point of the 256 x 240 virtual screen, the pointer first.
    bool ClickVirtual(float x, float y);
    // Holds a key (xdotool name) for as many of the game's frames as `hold` lasts at 24 frames a
    // second, and never fewer than the harness's hold.
    bool HoldKey(const std::string &key, std::chrono::milliseconds hold) const;
    // A screenshot of the whole display as PNG.
    bool Screenshot(const fs::path &file) const;

    // Asks the game to close: by SIGTERM, or by the window manager's close (Alt+F4 in openbox).
    bool Terminate() const;
    bool CloseWindow() const;
    // Waits for the game to end; its exit status, or -1 when it did not end in time.
    int WaitForExit(std::chrono::seconds limit);

    std::string Stdout() const;
    std::string Stderr() const;

private:
    GameRunOptions options;
    RealGame game;
};
