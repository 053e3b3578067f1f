/*
 * Turns text into placed glyph rectangles, then draws them as tinted sprites. LayOutBitmapText
 * only computes positions; DrawBitmapText looks up each glyph's texture and skips those without
 * one. The centred variant works out x and takes the same path.
 */
#include "sprites/bitmap_text.h"

#include "sprites/glyph_layout.h"
#include "sprites/sprite_atlas.h"
#include "state/game_state.h"

namespace
{

constexpr float glyphSize = 8.0f;

} // namespace

SpriteId GlyphSpriteId(char c)
{
    const GlyphPlace *place = FindGlyphPlace(c);
    return place != nullptr ? place->id : -1;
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
            // The size comes from the sprite's source rectangle but the step from glyphSize, so
            // glyphs wider than 8 would overlap.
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

void DrawCentredBitmapText(const std::string &text, float y, Color tint)
{
    // Every byte counts, even a newline, so pass a single line: 5 characters are 40 wide and start
    // 20 left of the middle.
    const int width = static_cast<int>(static_cast<float>(text.size()) * glyphSize);
    const float x = static_cast<float>(GameState::virtualWidth / 2 - width / 2);
    DrawBitmapText(text, {x, y, 0.0f, 0.0f}, 1.0f, tint);
}
