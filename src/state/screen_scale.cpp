#include "state/screen_scale.h"

#include "state/game_state.h"

Vector2 MonitorToVirtual(Vector2 monitorPoint)
{
    const float scaleX = static_cast<float>(GameState::virtualWidth) / static_cast<float>(GetMonitorWidth(0));
    const float scaleY =
        static_cast<float>(GameState::virtualHeight) / static_cast<float>(GetMonitorHeight(0));
    return {monitorPoint.x * scaleX, monitorPoint.y * scaleY};
}
