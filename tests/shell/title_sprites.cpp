/*
 * Paints the title tests' sprite sheets in memory, uploads them under the sprite ids the title
 * draws from, and reads the result back for checking. Sprites are registered first, since the
 * prepared pictures are built from them; a prepared picture is then drawn into a target, and its
 * pixels are counted by colour.
 */
#include "shell/title_sprites.h"

#include <gtest/gtest.h>

#include "shell/title_picture.h"
#include "shell/title_picture_testing.h"
#include "sprites/sprite_registry.h"
#include "support/virtual_screen.h"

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
        // The registry is keyed by the object's address, so each id needs its own Texture2D,
        // though all the copies name one GPU texture: unloading one would take it from every
        // glyph.
        spriteRegistry.emplace(new Texture2D(glyphs), id);
    }
    UnloadImage(interface);
}

Image PreparedTitlePicture(const RenderTexture2D &target)
{
    // One picture is prepared per call, and two hover flags make four looks.
    for (int i = 0; i < 4; i++)
    {
        PrepareTitlePictures();
    }
    // A stale picture would be drawn piece by piece instead, which the pixels alone would not
    // reveal.
    EXPECT_TRUE(TitlePictureIsCurrent({}));
    BeginTextureMode(target);
    ClearBackground(BLACK);
    DrawTitlePicture({});
    EndTextureMode();
    return ReadRenderTarget(target);
}

int PixelsOfColour(const Image &image, Rectangle strip, Color colour)
{
    int found = 0;
    // The far edges are left out: a strip at y 227, 8 high, covers rows 227 to 234.
    for (int y = static_cast<int>(strip.y); y < static_cast<int>(strip.y + strip.height); y++)
    {
        for (int x = static_cast<int>(strip.x); x < static_cast<int>(strip.x + strip.width); x++)
        {
            const Color c = GetImageColor(image, x, y);
            found += (c.r == colour.r && c.g == colour.g && c.b == colour.b) ? 1 : 0;
        }
    }
    return found;
}
