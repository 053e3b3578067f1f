#pragma once

#include "race/checkpoint_marks.h"
#include "raylib.h"

// Test seam: the looks of the checkpoints on the ground and of the arrow, for tests that read
// them back from the virtual screen.

// The dashes of a ring: the ring is cut into this many equal arcs by angle from the +x axis,
// the even ones drawn and the odd ones left out; a whole ring draws them all.
constexpr int markArcs = 20;
// A ring's bright band lies from 29.5 to 31.5 pixels from its centre, its dark edge inside it
// from 28.5.
constexpr float markBandInner = 29.5f;
constexpr float markBandOuter = 31.5f;
constexpr float markEdgeInner = 28.5f;
// The chequered finish: 24 arcs, each in two bands split at 30 pixels, from 28 to 32.
constexpr int finishArcs = 24;
constexpr float finishInner = 28.0f;
constexpr float finishSplit = 30.0f;
constexpr float finishOuter = 32.0f;

constexpr Color markColor = {255, 214, 32, 255};
constexpr Color nextMarkColor = {255, 255, 255, 255};
constexpr Color markEdgeColor = {56, 40, 0, 255};
constexpr Color finishDark = {24, 24, 24, 255};
constexpr Color finishLight = {240, 240, 240, 255};
constexpr Color arrowColor = markColor;
constexpr Color arrowEdgeColor = markEdgeColor;

// Race seconds a hit checkpoint's ring takes to fade out.
constexpr float markFadeSeconds = 0.5f;
// The next checkpoint's ring blinks between nextMarkColor and markColor, each this long.
constexpr float nextBlinkSeconds = 0.25f;
// The arrow's tip lies this far inside the screen's edge, and the arrow is this long.
constexpr float arrowInset = 3.0f;
constexpr float arrowLength = 9.0f;
