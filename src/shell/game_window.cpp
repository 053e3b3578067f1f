#include "shell/game_window.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "raylib.h"
#include "shell/display_check.h"
#include "shell/window_mode.h"
#include "state/game_state.h"

namespace
{
const char *const windowTitle = "TOP DOWN Zorvants";

// The window covers monitor 0, unless a window was asked for. Some backends only know the
// monitor once a window is open; then the window opens small and is sized and placed afterwards.
void OpenGameWindow(const GameOptions &options)
{
    if (Windowed(options))
    {
        OpenWindowed(windowTitle);
        return;
    }
    const int height = GetMonitorHeight(0);
    const int width = GetMonitorWidth(0);
    if (width > 0 && height > 0)
    {
        InitWindow(width, height, windowTitle);
        return;
    }
    InitWindow(game.virtualWidth, game.virtualHeight, windowTitle);
    if (!IsWindowReady())
    {
        return;
    }
    SetWindowSize(GetMonitorWidth(0), GetMonitorHeight(0));
    SetWindowPosition(0, 0);
}

// raylib ends the whole process on a fatal message, and a window it cannot open is one. While
// the window opens, its messages are printed as raylib prints them, but a fatal one returns, so
// the game can still say what went wrong and what to install.
[[maybe_unused]] void PrintRaylibMessage(int level, const char *text, va_list args)
{
    const char *const prefixes[] = {"", "TRACE: ", "DEBUG: ", "INFO: ", "WARNING: ", "ERROR: ", "FATAL: "};
    if (level >= LOG_TRACE && level <= LOG_FATAL)
    {
        std::fputs(prefixes[level], stdout);
    }
    std::vfprintf(stdout, text, args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
} // namespace

bool Windowed([[maybe_unused]] const GameOptions &options)
{
#if defined(__EMSCRIPTEN__)
    return true;
#else
    return options.windowed;
#endif
}

// A game that runs where nobody can see it looks hung to whoever started it, over ssh for
// example, so it says why and stops before anything is read or written.
bool OpenWindowOnDisplay(const GameOptions &options)
{
#if defined(__EMSCRIPTEN__)
    // A page always has its canvas to draw on.
    OpenGameWindow(options);
    return IsWindowReady();
#else
    const std::string reason = NoDisplayReason();
    if (reason.empty())
    {
        // Without an OpenGL driver raylib would end the game inside InitWindow with a line of
        // its own that names no cure; the driver is a package the player can install.
        const std::string noDriver = NoOpenGlReason();
        if (!noDriver.empty())
        {
            std::fprintf(stderr, "zorvants: %s\n", noDriver.c_str());
            return false;
        }
        SetTraceLogCallback(PrintRaylibMessage);
        OpenGameWindow(options);
        SetTraceLogCallback(nullptr);
        if (IsWindowReady())
        {
            return true;
        }
        // The display answered and the OpenGL library loaded, so it is the driver that could not
        // make the window or the context the game draws with (too old an OpenGL, for one).
        std::fprintf(stderr, "zorvants: %s\n", NoOpenGlWindowReason().c_str());
        return false;
    }
    std::fprintf(stderr, "zorvants: no display to show the game on: %s\n", reason.c_str());
    return false;
#endif
}
