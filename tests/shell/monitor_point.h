#pragma once

#include "raylib.h"
#include "state/game_state.h"

// The mouse position in monitor pixels that lands on the given point of the virtual screen,
// which is stretched over the whole monitor.
inline Vector2 MonitorPoint(Vector2 virtualPoint)
{
    return {virtualPoint.x * static_cast<float>(GetMonitorWidth(0)) / GameState::virtualWidth,
            virtualPoint.y * static_cast<float>(GetMonitorHeight(0)) / GameState::virtualHeight};
}
