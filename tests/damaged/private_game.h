// The real game executable on a display and sound server of its own (scripts/with-display.sh),
// so runs can go side by side and may look at their whole screen. The test plays it through
// xdotool and counts its frames through the preloaded frame counter.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace fs = std::filesystem;

// The bytes of a file of the game's folder, as they are; empty when it cannot be read.
std::string ReadWholeFile(const fs::path &path);
// Replaces a file's content, making the file where there is none.
void WriteWholeFile(const fs::path &path, const std::string &content);

struct GameRunOptions
{
    fs::path workingFolder; // holds "assets" and "sav"
    fs::path logFolder;     // gets stdout.txt, stderr.txt and the frame count, outside the game's
                            // working folder
    std::string screen = "512x480x24";
    bool withoutFileOverride = false;        // root plays by the file permissions like anyone else
    std::vector<std::string> arguments = {}; // the game's command line, "--circuit" and its map for one
};

class PrivateGame
{
public:
    explicit PrivateGame(GameRunOptions options);
    ~PrivateGame();
    PrivateGame(const PrivateGame &) = delete;
    PrivateGame &operator=(const PrivateGame &) = delete;

    // Starts the display and the game in it; false (with the reason in error) when the game's
    // process did not come up.
    bool Start(std::string &error);

    // Frames the game has shown so far.
    long Frames() const;
    // Waits until the game has shown at least `frames` frames; false when it ended first or the
    // deadline passed.
    bool WaitForFrames(long frames, std::chrono::seconds limit);

    // Runs xdotool on the game's display with the given arguments; true when it succeeded.
    bool XDo(const std::string &arguments) const;
    // Pixel size of the game's screen.
    int ScreenWidth() const;
    int ScreenHeight() const;
    // Moves the pointer to a point of the 256 x 240 virtual screen and clicks it, holding the
    // button long enough for the game to see it.
    bool ClickVirtual(float x, float y);
    // Holds a key (xdotool name) for the given time.
    bool HoldKey(const std::string &key, std::chrono::milliseconds hold) const;
    // A screenshot of the whole display as PNG.
    bool Screenshot(const fs::path &file) const;

    // Asks the game to close: by SIGTERM, or by the window manager's close (Alt+F4 in openbox).
    bool Terminate() const;
    bool CloseWindow() const;
    // Waits for the game (and its display) to end; the game's exit status, or -1 when it did not
    // end in time, or 1000 + signal when the display script was killed.
    int WaitForExit(std::chrono::seconds limit);

    std::string Stdout() const;
    std::string Stderr() const;

private:
    GameRunOptions options;
    pid_t displayPid = -1; // scripts/with-display.sh
    pid_t gamePid = -1;
    std::string display;
    int width = 0;
    int height = 0;

    bool Ended();
};
