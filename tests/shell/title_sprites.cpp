/*
 * Draws two small sheets in memory, uploads them as textures and enters those in the sprite
 * registry, so a GL context must exist first.
 */
#include "shell/title_sprites.h"

#include "sprites/sprite_registry.h"

void RegisterTitleSprites()
{
    Image plains = GenImageColor(40, 40, BLUE);
    ImageDrawRectangle(&plains, 0, 0, 8, 8, {255, 0, 0, 255});
    ImageDrawRectangle(&plains, 8, 0, 8, 8, WHITE);
    ImageDrawPixel(&plains, 1, 6, {255, 0, 0, 0});
    ImageDrawPixel(&plains, 8 + 6, 6, {255, 255, 255, 96});
    for (SpriteId id : {1, 5})
    {
        spriteRegistry.emplace(new Texture2D(LoadTextureFromImage(plains)), id);
    }
    UnloadImage(plains);
    Image interface = GenImageColor(56, 64, WHITE);
    for (int y = 1; y < interface.height; y += 8)
    {
        for (int x = 6; x < interface.width; x += 8)
        {
            ImageDrawPixel(&interface, x, y, {255, 255, 255, 96});
        }
    }
    Texture2D glyphs = LoadTextureFromImage(interface);
    for (SpriteId id = firstGlyphSprite; id <= lastGlyphSprite; id++)
    {
        // Each id needs its own heap-allocated key, but the copies all refer to one GPU texture:
        // unloading it through one glyph takes it from them all.
        spriteRegistry.emplace(new Texture2D(glyphs), id);
    }
    UnloadImage(interface);
}
