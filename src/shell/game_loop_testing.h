#pragma once

#include "raylib.h"
#include "state/seam_guard.h"

// Test seam: the steps of RunGame one by one, for tests and benchmarks that drive the real
// game frame by frame. The game itself only calls RunGame.

// The 256 x 240 render texture that the world and the title screen are drawn into.
extern RenderTexture2D virtualScreen;

// Creates the virtual screen (needs an open window).
void OpenVirtualScreen();
// The start-up loaders the title screen needs, in order, under one guard: an exception's
// message becomes a log line and the remaining loaders are skipped. False, with nothing loaded,
// when ./assets is missing. What only the race needs (the ground's noise, the race's sounds,
// the chosen circuit's map) is left for FinishLoading.
bool LoadGame();
// The monitor's picture of the frame, drawn wherever drawing goes: the virtual screen stretched
// over the whole display area (monitor 0, or the window when the game runs in one), then the
// texts drawn over it at that size (the debug view, the message log, the pause sign). RunFrame
// draws it into the window.
void DrawMonitorFrame();

// Loads what LoadGame left, under a guard of its own; nothing when nothing is left. RunFrame
// calls it once its frame is on screen, and before a race frame. From then on, the map of the
// circuit a race starts on takes the place of the one loaded, if it is another.
void FinishLoading();
// One frame: update, draw into the virtual screen, stretch it over the display area, overlays;
// then, with the frame on screen, what the next frames need: the loading left, the ghost and the
// records of a race just finished, the player's choice of circuit once it has settled, the map of
// a race being started, the next step of the circuits' listing and the title's pictures.
void RunFrame();
// Saves the chosen circuit's records (and the choice, once the player has made it) and releases
// what start-up acquired.
void ShutDown();

// Called with the name of each loading step once it is done ("loading" when the loaders begin,
// then "LoadSprites", "LoadBestScore", "LoadMenuMusic", and after the first frame
// "GenerateNoiseGrid", "LoadRaceAudio", "LoadMap") and with "frame" after every frame is on
// screen, so benchmarks can time the start-up and act between frames. nullptr, the default,
// calls nothing; the guard puts it back.
using StepHook = void (*)(const char *step);
SeamGuard SetStepHook(StepHook hook);

// The frame loop as before start-up: the virtual screen released, nothing left to load for the
// race and no map taken for loaded, no records to save, no close asked for. Needs the window when the virtual
// screen is open.
void ResetFrameLoop();
