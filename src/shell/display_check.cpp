#include "shell/display_check.h"

#include <SDL.h>
#include <cstdlib>

namespace
{
// Where no display can be reached, SDL settles for a video driver that draws into memory, and
// the game would run on unseen. These are the drivers that never reach a screen.
bool DrawsOffScreen(const std::string &driver)
{
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

std::string Environment(const char *name)
{
    const char *value = std::getenv(name);
    return (value == nullptr) ? std::string() : std::string(value);
}

// Names what led SDL to an off-screen driver, in the terms of what the player set.
std::string OffScreenCause(const std::string &driver)
{
    const std::string chosen = Environment("SDL_VIDEODRIVER");
    if (!chosen.empty())
    {
        return "SDL_VIDEODRIVER=" + chosen + " picks the " + driver + " video driver, which draws off screen";
    }
    const std::string x11 = Environment("DISPLAY");
    const std::string wayland = Environment("WAYLAND_DISPLAY");
    if (x11.empty() && wayland.empty())
    {
        return "DISPLAY is not set";
    }
    std::string cause = "nothing answers at";
    if (!x11.empty())
    {
        cause += " DISPLAY=" + x11;
    }
    if (!wayland.empty())
    {
        cause += (x11.empty() ? " WAYLAND_DISPLAY=" : " or WAYLAND_DISPLAY=") + wayland;
    }
    return cause;
}

// Mesa's GLX library is all X11 needs; Wayland and the console reach the driver through EGL.
std::string OpenGlInstallAdvice(const std::string &driver)
{
    if (driver == "x11")
    {
        return "install Mesa's libgl1 (sudo apt install libgl1)";
    }
    return "install Mesa's libgl1 and libegl1 (sudo apt install libgl1 libegl1)";
}

std::string NoOpenGlText(const std::string &error)
{
    const char *current = SDL_GetCurrentVideoDriver();
    const std::string driver = (current == nullptr) ? std::string() : std::string(current);
    return "no OpenGL driver could be opened on this display (" + error + "); " + OpenGlInstallAdvice(driver);
}
} // namespace

std::string NoDisplayReason()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        return SDL_GetError();
    }
    const char *current = SDL_GetCurrentVideoDriver();
    const std::string driver = (current == nullptr) ? std::string() : std::string(current);
    if (DrawsOffScreen(driver))
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return OffScreenCause(driver);
    }
    // Connecting to a display takes a while; the window opens on this same connection, and the
    // monitor's size can be read before it opens.
    return "";
}

std::string NoOpenGlReason()
{
    if (SDL_GL_LoadLibrary(nullptr) == 0)
    {
        SDL_GL_UnloadLibrary();
        return "";
    }
    const std::string text = NoOpenGlText(SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return text;
}

std::string NoOpenGlWindowReason()
{
    return NoOpenGlText(SDL_GetError());
}
