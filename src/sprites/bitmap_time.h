#pragma once

#include <string>

#include "raylib.h"

// Times in the game's pixel font, which has no ":" or ".": a time without them reads as three
// numbers, so their blank cells get dots, set on the font's baseline as its letters are.

// Draws text as DrawBitmapText does from the top-left corner at, each ':' and '.' as its dots.
void DrawBitmapTime(const std::string &text, Vector2 at, float scale, Color color);
