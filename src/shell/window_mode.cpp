#include "shell/window_mode.h"

#include <SDL.h>
#include <algorithm>

#include "state/game_state.h"
#include "state/screen_scale.h"

namespace
{
// What the window was last placed for, so that a frame drawn later can be made room for.
struct Placed
{
    bool placed = false;
    WindowFrame frame;
    int width = 0;
    int height = 0;
};
Placed placed;

// The monitor without the panels and docks the desktop keeps on it, as the window manager
// tells it; the whole monitor where it tells nothing.
Rectangle MonitorWorkArea()
{
    SDL_Rect usable = {};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
    {
        return {static_cast<float>(usable.x), static_cast<float>(usable.y), static_cast<float>(usable.w),
                static_cast<float>(usable.h)};
    }
    const Vector2 monitor = GetMonitorPosition(0);
    return {monitor.x, monitor.y, static_cast<float>(GetMonitorWidth(0)),
            static_cast<float>(GetMonitorHeight(0))};
}

// The frame as the window manager last told it; none before the window first shows.
WindowFrame CurrentFrame()
{
    SDL_Window *window = static_cast<SDL_Window *>(GetWindowHandle());
    WindowFrame frame;
    if (window == nullptr ||
        SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0)
    {
        return {};
    }
    return frame;
}

void PlaceWindowOnMonitor()
{
    const WindowFrame frame = CurrentFrame();
    const Rectangle place = WindowPlacement(MonitorWorkArea(), frame);
    const int width = static_cast<int>(place.width);
    const int height = static_cast<int>(place.height);
    // Below the virtual screen's size its pixels would be lost, unless the work area is smaller.
    SetWindowMinSize(std::min(width, static_cast<int>(GameState::virtualWidth)),
                     std::min(height, static_cast<int>(GameState::virtualHeight)));
    SetWindowSize(width, height);
    SetWindowPosition(static_cast<int>(place.x), static_cast<int>(place.y));
    SetWindowState(FLAG_WINDOW_RESIZABLE);
    SetDisplayArea(DisplayArea::Window);
    placed = {true, frame, width, height};
}
} // namespace

Rectangle WindowPlacement(Rectangle workArea, WindowFrame frame)
{
    const int roomWidth = std::max(1, static_cast<int>(workArea.width) - frame.left - frame.right);
    const int roomHeight = std::max(1, static_cast<int>(workArea.height) - frame.top - frame.bottom);
    // The window's drawable area is where a pixel-perfect picture would lie in that room.
    const Rectangle place = ScreenPlace(roomWidth, roomHeight, true);
    return {workArea.x + static_cast<float>(frame.left) + place.x,
            workArea.y + static_cast<float>(frame.top) + place.y, place.width, place.height};
}

void OpenWindowed(const char *title)
{
    // Some backends only know the monitor once a window is open, so the window opens hidden and
    // shows once it is in its place; its frame is known only then, so it is placed again for it.
    SetConfigFlags(FLAG_WINDOW_HIDDEN | FLAG_WINDOW_RESIZABLE);
    InitWindow(GameState::virtualWidth, GameState::virtualHeight, title);
    if (IsWindowReady())
    {
        PlaceWindowOnMonitor();
        ClearWindowState(FLAG_WINDOW_HIDDEN);
        KeepWindowOnMonitor();
    }
}

void SwitchFullScreen()
{
    if (IsWindowFullscreen())
    {
        ToggleFullscreen();
        PlaceWindowOnMonitor();
        return;
    }
    // Full screen takes the window's size for the monitor's mode: covering monitor 0 first keeps
    // the monitor's own resolution.
    placed.placed = false;
    const Vector2 monitor = GetMonitorPosition(0);
    SetWindowSize(GetMonitorWidth(0), GetMonitorHeight(0));
    SetWindowPosition(static_cast<int>(monitor.x), static_cast<int>(monitor.y));
    ToggleFullscreen();
    SetDisplayArea(DisplayArea::Monitor);
}

void KeepWindowOnMonitor()
{
    if (!placed.placed || IsWindowFullscreen() || CurrentFrame() == placed.frame)
    {
        return;
    }
    // A window the player has sized is left where the player wants it.
    if (GetScreenWidth() == placed.width && GetScreenHeight() == placed.height)
    {
        PlaceWindowOnMonitor();
    }
    else
    {
        placed.placed = false;
    }
}
