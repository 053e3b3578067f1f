#include "state/screen_scale.h"

#include <algorithm>

#include "state/game_state.h"

namespace
{
DisplayArea displayArea = DisplayArea::Monitor;
bool pixelPerfect = false;
} // namespace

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

void SetPixelPerfect(bool perfect)
{
    pixelPerfect = perfect;
}

bool PixelPerfect()
{
    return pixelPerfect;
}

Rectangle ScreenPlace(int areaWidth, int areaHeight, bool perfect)
{
    if (!perfect)
    {
        return {0.0f, 0.0f, static_cast<float>(areaWidth), static_cast<float>(areaHeight)};
    }
    int width = 0;
    int height = 0;
    if (areaWidth >= GameState::virtualWidth && areaHeight >= GameState::virtualHeight)
    {
        const int stretch = WholeStretch(areaWidth, areaHeight);
        width = GameState::virtualWidth * stretch;
        height = GameState::virtualHeight * stretch;
    }
    else
    {
        width = std::min(areaWidth, areaHeight * GameState::virtualWidth / GameState::virtualHeight);
        height = std::min(areaHeight, width * GameState::virtualHeight / GameState::virtualWidth);
        // Never no picture at all.
        width = std::max(1, width);
        height = std::max(1, height);
    }
    return {static_cast<float>((areaWidth - width) / 2), static_cast<float>((areaHeight - height) / 2),
            static_cast<float>(width), static_cast<float>(height)};
}

Rectangle VirtualScreenPlace()
{
    return ScreenPlace(DisplayWidth(), DisplayHeight(), pixelPerfect);
}

Vector2 DisplayToVirtual(Vector2 displayPoint)
{
    const Rectangle place = VirtualScreenPlace();
    const float scaleX = static_cast<float>(GameState::virtualWidth) / place.width;
    const float scaleY = static_cast<float>(GameState::virtualHeight) / place.height;
    return {(displayPoint.x - place.x) * scaleX, (displayPoint.y - place.y) * scaleY};
}

int WholeStretch(int areaWidth, int areaHeight)
{
    const int across = areaWidth / GameState::virtualWidth;
    const int down = areaHeight / GameState::virtualHeight;
    return std::max(1, std::min(across, down));
}
