// zorvants-mapcheck [--circuit] [--strict] [--layout] MAP.tmx: loads a map with the game's own
// reader, without a window, and prints what it read as one JSON object, with a list of warnings
// for the map's author: what the map holds that the game reads otherwise than Tiled shows it, or
// not at all. --circuit adds the circuit the game would race on the map, or why it would refuse
// to; --layout prints that circuit's layout as text instead of the report (exit status 3 when
// the circuit is refused).
// What the reader left out of the map, and why a load failed, goes to standard error.
// Exit status 0 when the map loaded, 1 when it did not (out of memory included), 2 on a usage
// error; with --strict, 3 for a map that loaded with warnings or whose circuit is refused.
// It links only the map reading, none of the game's display, sound or input libraries, so it
// starts in the time a program that only parses XML does.
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "mapcheck/map_check_options.h"
#include "mapcheck/map_report.h"
#include "mapcheck/map_warnings.h"
#include "race/circuit_layout.h"
#include "race/circuit_reader.h"
#include "tiled/map_model.h"
#include "tiled/picture_header.h"
#include "tiled/tmx_reader.h"

namespace
{

void TellOnStandardError(const std::string &text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
}

// A missing map or tileset file helps a map author, as it did when raylib read the files; it
// goes to standard error so standard output holds only the JSON.
void TellUnreadFile(const std::string &path, const std::string &reason)
{
    std::fprintf(stderr, "FILEIO: [%s] Failed to open text file: it %s\n", path.c_str(), reason.c_str());
}

// The header of every picture the reader asked for. Only their sizes matter here, so no GPU is
// needed, and nothing is decoded: a picture the game cannot read gives the empty texture, as it
// does in the game.
RayTiled::PictureHeaders pictures;

RayTiled::PictureLoad ReadPictureSize(const std::string &path, uint64_t)
{
    const RayTiled::PictureHeader &header = pictures[path] = RayTiled::ReadPictureHeader(path);
    RayTiled::PictureLoad load;
    if (header.verdict == RayTiled::PictureVerdict::Readable)
    {
        load.texture.width = header.width;
        load.texture.height = header.height;
        load.texture.mipmaps = 1;
    }
    return load;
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
    const MapCheckOptions options = ReadMapCheckOptions(argc, argv);
    if (!options.runCheck)
    {
        std::fputs(options.standardOutput.c_str(), stdout);
        std::fputs(options.standardError.c_str(), stderr);
        return options.exitStatus;
    }
    // The reader takes only the pictures' sizes and tells the map's author. A load that fails
    // tells why on standard error.
    RayTiled::MapReadHooks hooks;
    hooks.loadPicture = ReadPictureSize;
    hooks.tell = TellOnStandardError;
    hooks.unreadFile = TellUnreadFile;
    // The warnings look at the XML the reader parsed, not at a second reading of the file.
    RayTiled::XmlFile mapFile;
    const RayTiled::MapLoad load = RayTiled::ReadMapFile(options.map, hooks, &mapFile);
    const bool loaded = load.loaded;
    bool circuitRefused = false;
    // The reader fails a load that runs out of memory; the report of a map that did load can
    // still need more than is left.
    try
    {
        if (options.layout)
        {
            if (!loaded)
            {
                return mapNotLoadedStatus;
            }
            Circuit circuit;
            std::string reason;
            if (!ReadCircuitFromFile(options.map, mapFile, RayTiled::tiledMap.surfaces, load.failure, circuit,
                                     reason))
            {
                std::fprintf(stderr, "zorvants-mapcheck: the circuit of %s is refused: %s\n",
                             options.map.c_str(), reason.c_str());
                return strictFailureStatus;
            }
            std::fputs(CircuitLayoutText(CircuitLayoutOf(circuit, RayTiled::tiledMap.surfaces)).c_str(),
                       stdout);
            RayTiled::ClearMap();
            return mapLoadedStatus;
        }
        RayTiled::MapReportExtras extras;
        extras.warnings = RayTiled::MapWarnings(options.map, mapFile, RayTiled::tiledMap, pictures);
        if (!load.picturesLeftOut.empty())
        {
            extras.warnings.push_back(PicturesLeftOutWarning(load.picturesLeftOut));
        }
        if (options.circuit)
        {
            Circuit circuit;
            std::string reason;
            circuitRefused = !ReadCircuitFromFile(options.map, mapFile, RayTiled::tiledMap.surfaces,
                                                  load.failure, circuit, reason);
            extras.circuit =
                RayTiled::CircuitJson(!circuitRefused, circuit, reason, RayTiled::tiledMap.surfaces);
            if (!circuitRefused)
            {
                const std::vector<std::string> walled =
                    RayTiled::CircuitSurfaceWarnings(circuit, RayTiled::tiledMap.surfaces);
                extras.warnings.insert(extras.warnings.begin(), walled.begin(), walled.end());
            }
        }
        std::fputs(RayTiled::MapReportJson(loaded, extras).c_str(), stdout);
        RayTiled::ClearMap();
        if (loaded && options.strict && (!extras.warnings.empty() || circuitRefused))
        {
            return strictFailureStatus;
        }
    }
    catch (const std::bad_alloc &)
    {
        std::fprintf(stderr, "zorvants-mapcheck: out of memory writing the report of %s\n",
                     options.map.c_str());
        return mapNotLoadedStatus;
    }
    catch (const std::length_error &)
    {
        std::fprintf(stderr, "zorvants-mapcheck: out of memory writing the report of %s\n",
                     options.map.c_str());
        return mapNotLoadedStatus;
    }
    return loaded ? mapLoadedStatus : mapNotLoadedStatus;
}
