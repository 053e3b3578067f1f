#include "state/screen_scale.h"

#include <algorithm>

#include "state/game_state.h"

namespace
{
DisplayArea displayArea = DisplayArea::Monitor;
}

void SetDisplayArea(DisplayArea area)
{
    displayArea = area;
}

DisplayArea CurrentDisplayArea()
{
    return displayArea;
}

// A window can be smaller than the monitor and resized at any time, so its own size counts; the
// render size is what the picture is drawn into, whatever the desktop's scaling.
// A canvas has no desktop scaling, and its screen size, unlike the render size, stays the
// canvas's while the frame is drawn into the virtual screen.
int DisplayWidth()
{
    if (displayArea == DisplayArea::Canvas)
    {
        return GetScreenWidth();
    }
    return (displayArea == DisplayArea::Window) ? GetRenderWidth() : GetMonitorWidth(0);
}

int DisplayHeight()
{
    if (displayArea == DisplayArea::Canvas)
    {
        return GetScreenHeight();
    }
    return (displayArea == DisplayArea::Window) ? GetRenderHeight() : GetMonitorHeight(0);
}

Vector2 DisplayToVirtual(Vector2 displayPoint)
{
    const float scaleX = static_cast<float>(GameState::virtualWidth) / static_cast<float>(DisplayWidth());
    const float scaleY = static_cast<float>(GameState::virtualHeight) / static_cast<float>(DisplayHeight());
    return {displayPoint.x * scaleX, displayPoint.y * scaleY};
}

int WholeStretch(int areaWidth, int areaHeight)
{
    const int across = areaWidth / GameState::virtualWidth;
    const int down = areaHeight / GameState::virtualHeight;
    return std::max(1, std::min(across, down));
}
