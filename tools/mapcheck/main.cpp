// zorvants-mapcheck MAP.tmx: loads a map with the game's own reader, without a window, and
// prints what it read as one JSON object. Exit status 0 when the map loaded, 1 when it did
// not, 2 on a usage error.
#include <cstdarg>
#include <cstdio>

#include "raylib.h"
#include "tiled/map_model.h"
#include "tiled/map_report.h"
#include "tiled/tmx_reader.h"

namespace
{

// Only the picture's size matters here, so no GPU is needed: the texture keeps id 0.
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

// raylib's warnings (a missing file, an unreadable picture) help a map author; they go to
// standard error so standard output holds only the JSON.
void LogToStandardError(int level, const char *text, va_list args)
{
    if (level < LOG_WARNING)
    {
        return;
    }
    std::vfprintf(stderr, text, args);
    std::fputc('\n', stderr);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: zorvants-mapcheck MAP.tmx\n");
        return 2;
    }
    SetTraceLogCallback(LogToStandardError);
    RayTiled::SetTextureLoader(ReadTextureSize);
    Camera2D camera = {{0.0f, 0.0f}, {0.0f, 0.0f}, 0.0f, 1.0f};
    const bool loaded = RayTiled::LoadMapFrom(&camera, argv[1]);
    std::fputs(RayTiled::MapReportJson(loaded).c_str(), stdout);
    RayTiled::ClearMap();
    return loaded ? 0 : 1;
}
