/*
 * Converts the mouse position from display to virtual coordinates on each call, then prints live
 * values as one column of text if the debug view is on.
 */
#include "race/debug_overlay.h"

#include "race/circuit.h"
#include "race/number_text.h"
#include "race/race_state.h"
#include "state/game_state.h"
#include "state/input_source.h"
#include "state/screen_scale.h"

void DrawDebugOverlay()
{
    // Comes before the early return, so the position stays current with the debug view off.
    game.virtualMouse = DisplayToVirtual(Input().getMousePosition());
    if (!game.debugView)
    {
        return;
    }
    // Rows step by the text size, 16: seven numbers take y 0 to 96, which puts the name at 112.
    DrawText(IntToText(GetFPS()).c_str(), 0, 0, 16, GREEN);
    DrawText(FloatToText(Input().getMousePosition().x).c_str(), 0, 16, 16, GREEN);
    DrawText(FloatToText(Input().getMousePosition().y).c_str(), 0, 32, 16, GREEN);
    DrawText(FloatToText(game.virtualMouse.x).c_str(), 0, 48, 16, GREEN);
    DrawText(FloatToText(game.virtualMouse.y).c_str(), 0, 64, 16, GREEN);
    DrawText(FloatToText(game.truckPos.x).c_str(), 0, 80, 16, GREEN);
    DrawText(FloatToText(game.truckPos.y).c_str(), 0, 96, 16, GREEN);
    // Which circuit is raced, below the numbers, so a map author can tell the maps apart.
    DrawText(race.circuit.name.c_str(), 0, 112, 16, GREEN);
}
