/*
 * Fills the sprite registry with generated textures, so title tests can draw without image files,
 * and compares single pixels with an expected colour.
 */
#include "title/title_sheets.h"

#include <cstdlib>

#include "sprites/sprite_registry.h"

void RegisterTitleTestSheets()
{
    // Sprite 1 stands for the whole set: once it is found, the textures are not uploaded again.
    if (FindSpriteTexture(1) != nullptr)
    {
        return;
    }
    Image plains = GenImageColor(40, 40, BLUE);
    ImageDrawRectangle(&plains, 0, 0, 8, 8, {255, 0, 0, 255});
    ImageDrawRectangle(&plains, 8, 0, 8, 8, WHITE);
    for (SpriteId id : {1, 5})
    {
        spriteRegistry.emplace(new Texture2D(LoadTextureFromImage(plains)), id);
    }
    UnloadImage(plains);
    Image interface = GenImageColor(56, 64, WHITE);
    Texture2D glyphs = LoadTextureFromImage(interface);
    for (SpriteId id = 23; id <= 58; id++)
    {
        // The copies carry one texture id, so all 36 glyphs share a single upload and unloading
        // one would take it from the rest.
        spriteRegistry.emplace(new Texture2D(glyphs), id);
    }
    UnloadImage(interface);
}

::testing::AssertionResult PixelIs(const Image &image, int x, int y, Color expected, int tolerance)
{
    // Alpha takes no part in the comparison.
    const Color c = GetImageColor(image, x, y);
    if (std::abs(c.r - expected.r) <= tolerance && std::abs(c.g - expected.g) <= tolerance &&
        std::abs(c.b - expected.b) <= tolerance)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << int(c.r) << ", "
                                         << int(c.g) << ", " << int(c.b) << ")";
}
