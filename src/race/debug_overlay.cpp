#include "race/debug_overlay.h"

#include "race/number_text.h"
#include "state/game_state.h"
#include "state/input_source.h"

namespace
{
// The mouse in virtual-screen pixels: the virtual screen is stretched over the whole monitor.
Vector2 ToVirtual(Vector2 mouse)
{
    const float scaleX = static_cast<float>(game.virtualWidth) / static_cast<float>(GetMonitorWidth(0));
    const float scaleY = static_cast<float>(game.virtualHeight) / static_cast<float>(GetMonitorHeight(0));
    return {scaleX * mouse.x, scaleY * mouse.y};
}
} // namespace

void DrawDebugOverlay()
{
    game.virtualMouse = ToVirtual(Input().getMousePosition());
    if (!game.debugView)
    {
        return;
    }
    DrawText(IntToText(GetFPS()).c_str(), 0, 0, 16, GREEN);
    DrawText(FloatToText(Input().getMousePosition().x).c_str(), 0, 16, 16, GREEN);
    DrawText(FloatToText(Input().getMousePosition().y).c_str(), 0, 32, 16, GREEN);
    DrawText(FloatToText(ToVirtual(Input().getMousePosition()).x).c_str(), 0, 48, 16, GREEN);
    DrawText(FloatToText(ToVirtual(Input().getMousePosition()).y).c_str(), 0, 64, 16, GREEN);
    DrawText(FloatToText(game.truckPos.x).c_str(), 0, 80, 16, GREEN);
    DrawText(FloatToText(game.truckPos.y).c_str(), 0, 96, 16, GREEN);
}
