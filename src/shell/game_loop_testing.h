#pragma once

// Test seam: the frame loop's own steps, for tests and benchmarks that drive the real game frame
// by frame after the start-up's steps (OpenVirtualScreen, LoadGame). The game itself only calls
// RunGame.

// One frame: update, draw into the virtual screen, stretch it over the display area, overlays;
// then, with the frame on screen, what the next frames need (PrepareNextFrames).
void RunFrame();
// Saves the chosen circuit's records (and the choice, once the player has made it) and releases
// what start-up acquired.
void ShutDown();
