#pragma once

#include "raylib.h"

// The drawing of a frame: the world, the truck and the race's pictures into the virtual screen,
// then the virtual screen stretched over the display area with the texts over it.

// The 256 x 240 render texture that the world and the title screen are drawn into.
extern RenderTexture2D virtualScreen;

// Creates the virtual screen (needs an open window).
void OpenVirtualScreen();
// Releases the virtual screen, if it is open.
void CloseVirtualScreen();

// Clears whatever is being drawn to: the race's grass behind the race, black behind the title.
void ClearVirtualScreen();
// Draws the screen's background and menu (acting on the title's buttons), the map and, in the
// race, the ghost and the truck; false when a link of the chain failed or the truck has no
// sprite.
bool DrawWorld();
// In the debug view, a dot where the pointer is on the virtual screen.
void DrawDebugPointer();
// While the change back to the title runs, the finish over the dimmed race (DrawFinishPicture).
void DrawEndOfRacePicture();

// The monitor's picture of the frame, drawn wherever drawing goes: the virtual screen stretched
// over the whole display area (monitor 0, or the window when the game runs in one), or
// pixel-perfect on black when the player chose that, then the
// texts drawn over it at that size (the debug view, the message log, the pause sign). The frame
// loop draws it into the window.
void DrawMonitorFrame();
