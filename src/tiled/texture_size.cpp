#include "tiled/texture_size.h"

#include "tiled/regular_file.h"

namespace RayTiled
{

Texture2D ReadTextureSize(const std::string &path)
{
    Texture2D texture = {};
    // Opening a named pipe to read it would block until something writes to it.
    std::string reason;
    if (!CheckRegularFile(path, reason))
    {
        TraceLog(LOG_WARNING, "FILEIO: [%s] Failed to open file: it %s", path.c_str(), reason.c_str());
        return texture;
    }
    const Image image = LoadImage(path.c_str());
    texture.width = image.width;
    texture.height = image.height;
    texture.mipmaps = image.mipmaps;
    texture.format = image.format;
    UnloadImage(image);
    return texture;
}

} // namespace RayTiled
