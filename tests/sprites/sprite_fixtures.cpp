/*
 * Converts textures read back from the GPU to 8-bit RGBA and compares colours channel by channel.
 */
#include "sprites/sprite_fixtures.h"

Image ReadTexture(const Texture2D &texture)
{
    Image image = LoadImageFromTexture(texture);
    ImageFormat(&image, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    return image;
}

bool SameColor(Color a, Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
