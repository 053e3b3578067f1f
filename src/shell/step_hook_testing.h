#pragma once

#include "state/seam_guard.h"

// Test seam: the start-up's loading steps and the frames, watched as they are done.

// Called with the name of each loading step once it is done ("loading" when the loaders begin,
// then "LoadSprites", "LoadBestScore", "LoadMenuMusic", and after the first frame
// "GenerateNoiseGrid", "LoadRaceAudio", "LoadMap") and with "frame" after every frame is on
// screen, so benchmarks can time the start-up and act between frames. nullptr, the default,
// calls nothing; the guard puts it back.
using StepHook = void (*)(const char *step);
SeamGuard SetStepHook(StepHook hook);
