#pragma once

#include "raylib.h"

// The 256 x 240 render texture that the world and the title screen are drawn into.
extern RenderTexture2D virtualScreen;

// The whole program: start-up, the frame loop, shutdown. Returns the exit status: 0 after a
// normal shutdown, -1 without ./assets, 1 when no display can show the window.
int RunGame();

// Creates the virtual screen (needs an open window).
void OpenVirtualScreen();
// The start-up loaders, in order, under one guard: an exception's message becomes a log line
// and the remaining loaders are skipped. False, with nothing loaded, when ./assets is missing.
bool LoadGame();
// One frame: update, draw into the virtual screen, stretch it over the monitor, overlays.
void RunFrame();
// Saves the best score and releases what start-up acquired.
void ShutDown();
