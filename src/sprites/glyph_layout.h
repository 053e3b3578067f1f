#pragma once

#include <array>

#include "sprites/sprite_ids.h"

// Where the pixel font lives: for each character, the sprite id of its glyph and the top-left
// corner of its 8 x 8 cell on the interface sheet "./assets/uiset.png". The game draws text by
// it and the asset generator paints the sheet by it, so the two always agree.
struct GlyphPlace
{
    char c; // a small letter, a digit, or "<" or ">"; the font has no case
    SpriteId id;
    int x;
    int y;
};

constexpr std::array<GlyphPlace, 38> glyphLayout = {{
    {'a', 46, 0, 48},  {'b', 51, 0, 56},  {'c', 40, 8, 48},  {'d', 52, 8, 56},  {'e', 41, 8, 40},
    {'f', 36, 16, 32}, {'g', 42, 16, 40}, {'h', 47, 16, 48}, {'i', 53, 16, 56}, {'j', 54, 24, 56},
    {'k', 48, 24, 48}, {'l', 43, 24, 40}, {'m', 37, 24, 32}, {'n', 32, 16, 24}, {'o', 33, 24, 24},
    {'p', 29, 24, 16}, {'q', 26, 24, 8},  {'r', 23, 24, 0},  {'s', 24, 32, 0},  {'t', 27, 32, 8},
    {'u', 30, 32, 16}, {'v', 34, 32, 24}, {'w', 38, 32, 32}, {'x', 44, 32, 40}, {'y', 49, 32, 48},
    {'z', 55, 32, 56}, {'0', 58, 48, 8},  {'1', 25, 40, 0},  {'2', 28, 40, 8},  {'3', 31, 40, 16},
    {'4', 35, 40, 24}, {'5', 39, 40, 32}, {'6', 45, 40, 40}, {'7', 50, 40, 48}, {'8', 56, 40, 56},
    {'9', 57, 48, 0},  {'<', 59, 48, 16}, {'>', 60, 48, 24},
}};

static_assert(
    []
    {
        for (SpriteId id = firstGlyphSprite; id <= lastGlyphSprite; id++)
        {
            int uses = 0;
            for (const GlyphPlace &place : glyphLayout)
            {
                uses += place.id == id ? 1 : 0;
            }
            if (uses != 1)
            {
                return false;
            }
        }
        return true;
    }(),
    "the glyphs fill the ids 23 to 60, one id each");

// The place of a character's glyph, capitals and small letters alike (as the C locale's
// tolower sees them: only A to Z change), or nullptr for a character without one.
constexpr const GlyphPlace *FindGlyphPlace(char c)
{
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    for (const GlyphPlace &place : glyphLayout)
    {
        if (place.c == lower)
        {
            return &place;
        }
    }
    return nullptr;
}
