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
