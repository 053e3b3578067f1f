#pragma once

#include <string>
#include <vector>

#include "raylib.h"
#include "sprites/sprite_registry.h"

// The glyph of a character (letters in either case, digits), or -1 when it has none.
SpriteId GlyphSpriteId(char c);

// A glyph of laid-out text and the screen rectangle its cell covers.
struct PlacedGlyph
{
    SpriteId glyph = -1;
    Rectangle destination = {};
};

// Where the glyphs of a text land, in the order of its bytes: every byte takes one cell of
// 8 x 8 times scale, drawn or blank, and '\n' starts a new line at the box's left edge; box
// gives the top-left corner only. Needs no window.
std::vector<PlacedGlyph> LayOutBitmapText(const std::string &text, Rectangle box, float scale);

// Draws text in the game's 8 x 8 pixel font where LayOutBitmapText places it.
void DrawBitmapText(std::string text, Rectangle box, float scale, Color tint);
// Draws one line of it at scale 1, centred on the virtual screen, its top at y.
void DrawCentredBitmapText(const std::string &text, float y, Color tint);
