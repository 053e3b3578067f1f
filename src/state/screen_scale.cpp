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

// A window can be smaller than the monitor and resized at any time, so its own size counts, as
// a page's canvas does. Its screen size, not its render size: while a frame is drawn into the
// virtual screen, raylib answers the render size with the virtual screen's, and the title's
// buttons read the pointer then. The game asks for no high-DPI drawable, so the two agree
// otherwise.
int DisplayWidth()
{
    return (displayArea == DisplayArea::Monitor) ? GetMonitorWidth(0) : GetScreenWidth();
}

int DisplayHeight()
{
    return (displayArea == DisplayArea::Monitor) ? GetMonitorHeight(0) : GetScreenHeight();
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
