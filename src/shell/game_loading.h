#pragma once

// The start-up's loading. What only the race needs is loaded once the first frame is on screen,
// so the title shows without waiting for it.

// Names the save file the game keeps its records in, and lets it write there.
void SetUpSaveFile();
// The start-up loaders the title screen needs, in order, under one guard: an exception's
// message becomes a log line and the remaining loaders are skipped. False, with nothing loaded,
// when ./assets is missing. What only the race needs (the ground's noise, the race's sounds,
// the chosen circuit's map) is left for FinishLoading.
bool LoadGame();
// Loads what LoadGame left, under a guard of its own; nothing when nothing is left. The frame
// loop calls it once its frame is on screen, and before a race frame. From then on, the map of
// the circuit a race starts on takes the place of the one loaded, if it is another.
void FinishLoading();
