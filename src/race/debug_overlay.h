#pragma once

// Refreshes GameState::virtualMouse every frame and, in the debug view, draws the frame rate,
// the mouse and the truck position and the circuit's name at the display's top left.
void DrawDebugOverlay();
