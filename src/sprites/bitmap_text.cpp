#include "sprites/bitmap_text.h"

#include <cctype>

#include "sprites/sprite_atlas.h"

namespace
{

constexpr float glyphSize = 8.0f;

// Glyph ids of 'a' to 'z' and of '0' to '9', in the order the interface sheet was laid out.
constexpr SpriteId letterGlyphs[26] = {46, 51, 40, 52, 41, 36, 42, 47, 53, 54, 48, 43, 37,
                                       32, 33, 29, 26, 23, 24, 27, 30, 34, 38, 44, 49, 55};
constexpr SpriteId digitGlyphs[10] = {58, 25, 28, 31, 35, 39, 45, 50, 56, 57};

} // namespace

SpriteId GlyphSpriteId(char c)
{
    const int lower = std::tolower(static_cast<unsigned char>(c));
    if (lower >= 'a' && lower <= 'z')
    {
        return letterGlyphs[lower - 'a'];
    }
    if (lower >= '0' && lower <= '9')
    {
        return digitGlyphs[lower - '0'];
    }
    return -1;
}

std::vector<PlacedGlyph> LayOutBitmapText(const std::string &text, Rectangle box, float scale)
{
    std::vector<PlacedGlyph> placed;
    const float cell = glyphSize * scale;
    Vector2 cursor = {box.x, box.y};
    for (const char c : text)
    {
        if (c == '\n')
        {
            cursor.x = box.x;
            cursor.y += cell;
            continue;
        }
        // Every other byte takes one cell, drawn or blank: the font is monospaced.
        const SpriteId glyph = GlyphSpriteId(c);
        if (glyph >= 0)
        {
            const Rectangle source = GetSpriteSourceRect(glyph);
            placed.push_back({glyph, {cursor.x, cursor.y, source.width * scale, source.height * scale}});
        }
        cursor.x += cell;
    }
    return placed;
}

void DrawBitmapText(std::string text, Rectangle box, float scale, Color tint)
{
    for (const PlacedGlyph &placed : LayOutBitmapText(text, box, scale))
    {
        const Texture2D *texture = FindSpriteTexture(placed.glyph);
        if (texture != nullptr)
        {
            DrawTexturePro(*texture, GetSpriteSourceRect(placed.glyph), placed.destination,
                           Vector2{0.0f, 0.0f}, 0.0f, tint);
        }
    }
}
