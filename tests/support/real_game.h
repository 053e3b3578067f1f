#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

#include "raylib.h"
#include "support/child_process.h"
#include "support/private_display.h"
#include "support/scratch_folder.h"

// How the harness starts a program of the game: the game itself by default, or a program that
// becomes it (the installed launcher, setpriv) or stands in for it (the benchmarks' programs).
struct GameStart
{
    std::vector<std::string> command = {ZORVANTS_BINARY_DIR "/zorvants"}; // the program, then its arguments
    std::vector<Variable> environment; // applied last, so they may change what the harness set
    std::filesystem::path folder;      // where it runs: its "assets" and "sav"; the test's own when empty
    // The size of the display of its own it runs on; empty: the test's own display, if any.
    std::string screen = "1024x768x24";
    // Where its standard output and error go; when -1, to files that Output() and Errors() read.
    int outputFd = -1;
    int errorFd = -1;
};

// The command as root runs it when root must play by the files' permission bits like any
// player: without the two capabilities that let root read and write any file whatever its mode.
// Anyone else runs the command as it is.
std::vector<std::string> WithoutFileOverride(const std::vector<std::string> &command);

// The one way tests, the soak and the benchmarks drive the real game. The game runs with the
// frame counter preloaded, which counts every frame it shows, so every wait and every held key
// or button is counted in the game's frames, never in wall-clock time: a busy machine makes the
// game slower, not the test wrong. Whatever happens to the test, the game is killed by its pid
// and its display stopped when the object goes.
struct RealGame
{
    // Frames a key or button stays down: raylib reads input once a frame, and a press that comes
    // and goes between two readings is never seen; three frames hold it across at least two.
    static constexpr long holdFrames = 3;
    // Frames the pointer rests before a click: the title screen's Play goes by the pointer of the
    // frame before.
    static constexpr long pointerFrames = 3;

    ScratchFolder scratch{"zorvants-game"};
    std::unique_ptr<PrivateDisplay> display; // none when the game runs on the test's own display
    pid_t pid = -1;
    long long startedAt = 0; // CLOCK_REALTIME in nanoseconds just before the start
    int width = 0;           // of the display it shows on
    int height = 0;
    std::string error; // why Start failed

    RealGame() = default;
    ~RealGame();
    RealGame(const RealGame &) = delete;
    RealGame &operator=(const RealGame &) = delete;

    // Starts the display, if it has one of its own, and the game; false with the reason in
    // `error` when either did not come up.
    bool Start(const GameStart &start);
    // False once the game has ended, whatever ended it; the status is kept for WaitForExit.
    bool Running() const;

    // Frames the game has shown so far.
    long Frames() const;
    // Waits until the game has shown `frame` frames in all; false when it ended first or the
    // time ran out.
    bool WaitForFrame(long frame, std::chrono::milliseconds limit = std::chrono::seconds(60)) const;
    // Waits for `count` more frames; as WaitForFrame.
    bool WaitForFrames(long count, std::chrono::milliseconds limit = std::chrono::seconds(60)) const;
    // Asks `check` once every `frames` frames until it holds; false when it never did before the
    // time ran out or the game ended.
    bool CheckEvery(long frames, std::chrono::milliseconds limit, const std::function<bool()> &check) const;

    // The changes to a program's environment that put it on the game's display.
    std::vector<Variable> DisplayEnvironment() const;
    // Runs a tool (xdotool, xprop...) on the game's display and returns its status and output.
    ProgramRun Tool(const std::vector<std::string> &command) const;
    // Runs xdotool with these arguments on the game's display; true when it succeeded.
    bool XDo(const std::vector<std::string> &arguments) const;
    // The X display the game shows on: its own, or the test's.
    std::string DisplayName() const;
    // Presses (down) or lets go of a key (xdotool's names, "alt+F4" for several) on the game's
    // display, from the test's own process; false when it could not be sent.
    bool Key(const std::string &key, bool down) const;

    // Holds a key (xdotool's names, "alt+F4" for several) for `frames` frames of the game, or
    // until the game ends, which a key or a click may well do; false when neither came in time.
    // The key is let go whatever happened.
    bool HoldKey(const std::string &key, long frames = holdFrames) const;
    // Moves the pointer to a point of the display and waits until the game has seen it there.
    bool MovePointer(int x, int y) const;
    // Clicks the left button at a point of the display: the pointer first, then the button held
    // for `frames` frames, as HoldKey holds a key.
    bool Click(int x, int y, long frames = holdFrames) const;
    // Clicks at a point of the game's 256 x 240 virtual screen stretched over the whole display.
    bool ClickVirtual(Vector2 virtualPoint, long frames = holdFrames) const;
    // Asks the window manager to close the game's window: Alt+F4, which openbox takes as that.
    bool CloseWindow() const;

    // The whole display as its X server shows it; no data when it could not be read.
    Image Screenshot() const;
    // The game's resident memory (VmRSS) in KiB, and the CPU time of all its threads in clock
    // ticks; -1 when the game has gone.
    long ResidentKib() const;
    // The most it has held resident so far (VmHWM), in KiB; -1 when the game has gone.
    long PeakResidentKib() const;
    long CpuTicks() const;

    // Sends the game a signal; false when it has ended. Only the game is ever signalled.
    bool Signal(int signal);
    // Waits for the game to end and returns its ExitStatus, or -1 when it still runs.
    int WaitForExit(std::chrono::milliseconds limit);
    // Stops the game by its pid with SIGTERM, a close request after which it saves; returns its
    // ExitStatus, or -1 when it did not end within `grace` and had to be killed.
    int Stop(std::chrono::milliseconds grace = std::chrono::seconds(20));
    // Kills the game if it still runs.
    void Kill();

    // What the game wrote on its standard output and error (when they went to the harness's files).
    std::string Output() const;
    std::string Errors() const;

private:
    // Waits a frame after a key or button is let go: raylib reads input once a frame, and a
    // release and the next press within one reading look like a key that never went up.
    bool LetGoForAFrame() const;
    // A figure of the game's /proc status in KiB; -1 when the game has gone.
    long StatusKib(const std::string &field) const;
};
