#include "tiled/texture_size.h"

namespace RayTiled
{

Texture2D ReadTextureSize(const std::string &path)
{
    Texture2D texture = {};
    const Image image = LoadImage(path.c_str());
    texture.width = image.width;
    texture.height = image.height;
    texture.mipmaps = image.mipmaps;
    texture.format = image.format;
    UnloadImage(image);
    return texture;
}

} // namespace RayTiled
