#include "support/game_window.h"

#include <array>
#include <regex>

namespace
{
// A geometry that a tool printed as a name, a separator and a number for each of x, y, width and
// height (their names in that order); a field it did not print stays as in an empty geometry.
Geometry ReadGeometry(const std::string &text, const std::array<const char *, 4> &names,
                      const char *separator)
{
    Geometry geometry;
    int *const fields[] = {&geometry.x, &geometry.y, &geometry.width, &geometry.height};
    std::smatch match;
    for (size_t i = 0; i < names.size(); i++)
    {
        if (std::regex_search(text, match, std::regex(std::string(names[i]) + separator + "(-?[0-9]+)")))
        {
            *fields[i] = std::stoi(match[1]);
        }
    }
    return geometry;
}
} // namespace

std::string GameWindows(const RealGame &game)
{
    return game
        .Tool({"xdotool", "search", "--pid", std::to_string(game.pid), "--name", "^TOP DOWN Zorvants$"})
        .output;
}

std::string GameWindow(const RealGame &game)
{
    const std::string windows = GameWindows(game);
    return windows.substr(0, windows.find('\n'));
}

Geometry WindowGeometry(const RealGame &game)
{
    const std::string window = GameWindow(game);
    if (window.empty())
    {
        return {};
    }
    return ReadGeometry(game.Tool({"xdotool", "getwindowgeometry", "--shell", window}).output,
                        {"X", "Y", "WIDTH", "HEIGHT"}, "=");
}

Geometry WindowArea(const RealGame &game)
{
    // xwininfo tells where the drawable area is on the display, whatever frame a window manager
    // has put around it.
    const std::string window = GameWindow(game);
    if (window.empty())
    {
        return {};
    }
    return ReadGeometry(game.Tool({"xwininfo", "-id", window}).output,
                        {"Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"}, ": *");
}

bool CornersLit(const Image &screen, const Geometry &area)
{
    const int left = area.x + 2;
    const int top = area.y + 2;
    const int right = area.x + area.width - 3;
    const int bottom = area.y + area.height - 3;
    if (screen.data == nullptr || left < 0 || top < 0 || right >= screen.width || bottom >= screen.height)
    {
        return false;
    }
    for (const Color c : {GetImageColor(screen, left, top), GetImageColor(screen, right, top),
                          GetImageColor(screen, left, bottom), GetImageColor(screen, right, bottom)})
    {
        if (c.r + c.g + c.b == 0)
        {
            return false;
        }
    }
    return true;
}
