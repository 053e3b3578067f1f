// zorvants-mapcheck [--circuit] [--strict] MAP.tmx: loads a map with the game's own reader,
// without a window, and prints what it read as one JSON object, with a list of warnings for the
// map's author: what the map holds that the game reads otherwise than Tiled shows it, or not at
// all. --circuit adds the circuit the game would race on the map, or why it would refuse to.
// What the reader left out of the map, and why a load failed, goes to standard error.
// Exit status 0 when the map loaded, 1 when it did not (out of memory included), 2 on a usage
// error; with --strict, 3 for a map that loaded with warnings or whose circuit is refused.
#include <cstdarg>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "mapcheck/map_report.h"
#include "mapcheck/map_warnings.h"
#include "mapcheck/picture_header.h"
#include "race/circuit_reader.h"
#include "raylib.h"
#include "tiled/map_model.h"
#include "tiled/tmx_reader.h"
#include "tiled/tmx_reader_testing.h"

namespace
{

const char *const usage = "usage: zorvants-mapcheck [--circuit] [--strict] MAP.tmx\n";
constexpr int strictFailure = 3;

struct Arguments
{
    std::string map;
    bool circuit = false;
    bool strict = false;
};

// The options in any order around the one map; false on anything else.
bool ReadArguments(int argc, char **argv, Arguments &arguments)
{
    int maps = 0;
    for (int i = 1; i < argc; i++)
    {
        const std::string argument = argv[i];
        if (argument == "--circuit")
        {
            arguments.circuit = true;
        }
        else if (argument == "--strict")
        {
            arguments.strict = true;
        }
        else if (argument.rfind("--", 0) == 0)
        {
            return false;
        }
        else
        {
            arguments.map = argument;
            maps++;
        }
    }
    return maps == 1;
}

// raylib's warnings (a missing map or tileset file) help a map author; they go to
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

// The header of every picture the reader asked for. Only their sizes matter here, so no GPU is
// needed, and nothing is decoded: a picture the game cannot read gives the empty texture, as it
// does in the game.
RayTiled::PictureHeaders pictures;

Texture2D ReadPictureSize(const std::string &path)
{
    const RayTiled::PictureHeader &header = pictures[path] = RayTiled::ReadPictureHeader(path);
    Texture2D texture = {};
    if (header.verdict == RayTiled::PictureVerdict::Readable)
    {
        texture.width = header.width;
        texture.height = header.height;
        texture.mipmaps = 1;
    }
    return texture;
}

// The pictures the game would leave out of the map, named up to a few.
std::string PicturesLeftOutWarning(const std::vector<std::string> &pictures)
{
    constexpr size_t named = 3;
    std::string warning =
        "map: its pictures hold more than the 8192 x 8192 pixels the game loads for one map; "
        "it leaves out ";
    for (size_t i = 0; i < pictures.size() && i < named; i++)
    {
        warning += (i == 0 ? "" : ", ") + pictures[i];
    }
    if (pictures.size() > named)
    {
        warning += " and " + std::to_string(pictures.size() - named) + " more";
    }
    return warning + ", and the tiles cut from them draw nothing";
}

} // namespace

int main(int argc, char **argv)
{
    Arguments arguments;
    if (!ReadArguments(argc, argv, arguments))
    {
        std::fputs(usage, stderr);
        return 2;
    }
    SetTraceLogCallback(LogToStandardError);
    // For the whole run the reader takes only the pictures' sizes and tells the map's author.
    const SeamGuard pictureSizes = RayTiled::SetTextureLoader(ReadPictureSize);
    const SeamGuard messages = RayTiled::SetMapMessageFunction(TellOnStandardError);
    Camera2D camera = {{0.0f, 0.0f}, {0.0f, 0.0f}, 0.0f, 1.0f};
    // A load that fails tells why on standard error, through the reader's message function.
    const RayTiled::MapLoad load = RayTiled::LoadMapFile(&camera, arguments.map);
    const bool loaded = load.loaded;
    // The warnings and the circuit read the files again; raylib has told about them already.
    SetTraceLogLevel(LOG_NONE);
    bool circuitRefused = false;
    // The reader fails a load that runs out of memory; the report of a map that did load can
    // still need more than is left.
    try
    {
        RayTiled::MapReportExtras extras;
        extras.warnings = RayTiled::MapWarnings(arguments.map, RayTiled::tiledMap, pictures);
        if (!load.picturesLeftOut.empty())
        {
            extras.warnings.push_back(PicturesLeftOutWarning(load.picturesLeftOut));
        }
        if (arguments.circuit)
        {
            Circuit circuit;
            std::string reason;
            circuitRefused = !ReadCircuitFile(arguments.map, load.failure, circuit, reason);
            extras.circuit = RayTiled::CircuitJson(!circuitRefused, circuit, reason);
        }
        std::fputs(RayTiled::MapReportJson(loaded, extras).c_str(), stdout);
        RayTiled::ClearMap();
        if (loaded && arguments.strict && (!extras.warnings.empty() || circuitRefused))
        {
            return strictFailure;
        }
    }
    catch (const std::bad_alloc &)
    {
        std::fprintf(stderr, "zorvants-mapcheck: out of memory writing the report of %s\n",
                     arguments.map.c_str());
        return 1;
    }
    catch (const std::length_error &)
    {
        std::fprintf(stderr, "zorvants-mapcheck: out of memory writing the report of %s\n",
                     arguments.map.c_str());
        return 1;
    }
    return loaded ? 0 : 1;
}
