#pragma once

#include <array>

#include "race/dust_specks.h"
#include "raylib.h"

// Test seam: the specks' looks, for tests that read them back from the virtual screen.

// A speck lives this many race frames, fading from whole to nothing, slowly at first.
constexpr int dustSpeckFrames = 8;
// A truck slower than this, either way, throws none.
constexpr float dustLeastSpeed = 1.0f;
// Each ground's specks take one of these, freshly thrown.
constexpr std::array<Color, 3> grassDustColors = {
    {{160, 172, 98, 255}, {134, 120, 74, 255}, {184, 192, 126, 255}}};
constexpr std::array<Color, 3> sandDustColors = {
    {{242, 226, 172, 255}, {176, 148, 92, 255}, {230, 208, 150, 255}}};
