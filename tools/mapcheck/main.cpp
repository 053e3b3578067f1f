// zorvants-mapcheck MAP.tmx: loads a map with the game's own reader, without a window, and
// prints what it read as one JSON object. What the reader left out of the map, and why a load
// failed, goes to standard error. Exit status 0 when the map loaded, 1 when it did not (out of
// memory included), 2 on a usage error.
#include <cstdarg>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>

#include "mapcheck/map_report.h"
#include "raylib.h"
#include "tiled/map_model.h"
#include "tiled/texture_size.h"
#include "tiled/tmx_reader.h"

namespace
{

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

void TellOnStandardError(const std::string &text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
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
    // Only the pictures' sizes matter here, so no GPU is needed.
    RayTiled::SetTextureLoader(RayTiled::ReadTextureSize);
    RayTiled::SetMapMessageFunction(TellOnStandardError);
    Camera2D camera = {{0.0f, 0.0f}, {0.0f, 0.0f}, 0.0f, 1.0f};
    const bool loaded = RayTiled::LoadMapFrom(&camera, argv[1]);
    // The reader fails a load that runs out of memory; the report of a map that did load can
    // still need more than is left.
    try
    {
        std::fputs(RayTiled::MapReportJson(loaded).c_str(), stdout);
    }
    catch (const std::bad_alloc &)
    {
        std::fprintf(stderr, "zorvants-mapcheck: out of memory writing the report of %s\n", argv[1]);
        return 1;
    }
    catch (const std::length_error &)
    {
        std::fprintf(stderr, "zorvants-mapcheck: out of memory writing the report of %s\n", argv[1]);
        return 1;
    }
    RayTiled::ClearMap();
    return loaded ? 0 : 1;
}
