#pragma once

#include <string>

#include "raylib.h"
#include "sprites/sprite_registry.h"

// The glyph of a character (letters in either case, digits), or -1 when it has none.
SpriteId GlyphSpriteId(char c);

// Draws text in the game's 8 x 8 pixel font; box gives the top-left corner only.
void DrawBitmapText(std::string text, Rectangle box, float scale, Color tint);
