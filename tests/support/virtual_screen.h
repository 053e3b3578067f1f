#pragma once

#include <functional>

#include "raylib.h"

// The game's 256 x 240 virtual screen as an offscreen target on the tests' hidden window, made
// once for the test process, for tests that draw a piece of a screen and look at its pixels.
RenderTexture2D VirtualScreenTarget();

// What a render target holds, the top row first (they are stored bottom row first), four bytes a
// pixel.
Image ReadRenderTarget(const RenderTexture2D &target);
// What the tests' virtual screen holds, as ReadRenderTarget.
Image ReadVirtualScreen();

// Clears the virtual screen to `clear` and runs `draw` inside the game's camera, as a frame does.
void DrawVirtualScreen(Color clear, const std::function<void()> &draw);
