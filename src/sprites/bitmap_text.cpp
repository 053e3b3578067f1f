#include "sprites/bitmap_text.h"

#include "sprites/glyph_layout.h"
#include "sprites/sprite_atlas.h"

namespace
{

constexpr float glyphSize = 8.0f;

void DrawGlyph(SpriteId glyph, Vector2 cursor, float scale, Color tint)
{
    const Texture2D *texture = FindSpriteTexture(glyph);
    if (texture == nullptr)
    {
        return;
    }
    const Rectangle source = GetSpriteSourceRect(glyph);
    const Rectangle destination = {cursor.x, cursor.y, source.width * scale, source.height * scale};
    DrawTexturePro(*texture, source, destination, Vector2{0.0f, 0.0f}, 0.0f, tint);
}

} // namespace

SpriteId GlyphSpriteId(char c)
{
    const GlyphPlace *place = FindGlyphPlace(c);
    return place != nullptr ? place->id : -1;
}

void DrawBitmapText(std::string text, Rectangle box, float scale, Color tint)
{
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
            DrawGlyph(glyph, cursor, scale, tint);
        }
        cursor.x += cell;
    }
}
