#include "shell/window_mode.h"

#include "state/game_state.h"
#include "state/screen_scale.h"

namespace
{
constexpr int windowScale = 3;

void PlaceWindowOnMonitor()
{
    const Rectangle place = WindowPlacement(GetMonitorPosition(0), GetMonitorWidth(0), GetMonitorHeight(0));
    SetWindowSize(static_cast<int>(place.width), static_cast<int>(place.height));
    SetWindowPosition(static_cast<int>(place.x), static_cast<int>(place.y));
    SetWindowState(FLAG_WINDOW_RESIZABLE);
    // Below the virtual screen's size its pixels would be lost.
    SetWindowMinSize(GameState::virtualWidth, GameState::virtualHeight);
    SetDisplayArea(DisplayArea::Window);
}
} // namespace

Rectangle WindowPlacement(Vector2 monitorPosition, int monitorWidth, int monitorHeight)
{
    int scale = windowScale;
    while (scale > 1 && (GameState::virtualWidth * scale > monitorWidth ||
                         GameState::virtualHeight * scale > monitorHeight))
    {
        scale--;
    }
    const int width = GameState::virtualWidth * scale;
    const int height = GameState::virtualHeight * scale;
    return {monitorPosition.x + static_cast<float>((monitorWidth - width) / 2),
            monitorPosition.y + static_cast<float>((monitorHeight - height) / 2), static_cast<float>(width),
            static_cast<float>(height)};
}

void OpenWindowed(const char *title)
{
    // Some backends only know the monitor once a window is open, so the window opens hidden and
    // shows once it is in its place.
    SetConfigFlags(FLAG_WINDOW_HIDDEN | FLAG_WINDOW_RESIZABLE);
    InitWindow(GameState::virtualWidth * windowScale, GameState::virtualHeight * windowScale, title);
    if (IsWindowReady())
    {
        PlaceWindowOnMonitor();
        ClearWindowState(FLAG_WINDOW_HIDDEN);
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
    const Vector2 monitor = GetMonitorPosition(0);
    SetWindowSize(GetMonitorWidth(0), GetMonitorHeight(0));
    SetWindowPosition(static_cast<int>(monitor.x), static_cast<int>(monitor.y));
    ToggleFullscreen();
    SetDisplayArea(DisplayArea::Monitor);
}
