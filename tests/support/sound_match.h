#pragma once

#include <vector>

// Sounds are compared at a common low rate: high enough for the notes of the tunes and the
// overtones of the horn, low enough to search a whole track in a moment, and free of what the
// playback's resampling does to the top of the spectrum.
constexpr int matchRateDivisor = 8; // from 44100 samples a second
constexpr float matchRate = 44100.0f / matchRateDivisor;

// Mono samples at `rate` (a multiple of matchRate) brought to matchRate; empty for any other rate.
std::vector<float> ToMatchRate(const std::vector<float> &samples, int rate);
// A sound file decoded by raylib, as the game would play it, channels mixed, at matchRate.
std::vector<float> LoadMatchSignal(const char *path);
// How well `part` shows up anywhere in `whole`, whatever its level: the highest normalized
// correlation over the placements of `part` wholly inside `whole`. Near 1 when `whole` holds a
// copy of `part`, near 0 for unrelated sounds or silence.
float BestMatch(const std::vector<float> &part, const std::vector<float> &whole);
