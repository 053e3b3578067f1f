#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "raylib.h"
#include "tiled/map_model.h"
#include "tiled/regular_file.h"

// Reading of the game's TMX map: the map element, its tilesets (in the map or in separate
// files) and its tile layers; object groups go to tmx_objects.
namespace RayTiled
{

// Whatever a map holds, reading it stays bounded: all tile layers together keep at most this
// many decoded cells (64 MiB, a 4096 x 4096 map), and all tilesets together at most this many
// tile rectangles (every 16-bit gid).
constexpr size_t maxMapCells = static_cast<size_t>(1) << 24;
constexpr size_t maxMapTiles = static_cast<size_t>(1) << 16;
// A map's pictures together hold at most this many pixels (one picture of 8192 x 8192), counted
// once per picture file however many tilesets name it; a tileset whose picture would pass it
// gets no texture.
constexpr uint64_t maxMapPicturePixels = static_cast<uint64_t>(1) << 26;
// A map or tileset file larger than this is refused unread (a map that fills the cell budget
// takes about a third of it in CSV).
constexpr size_t maxXmlFileBytes = static_cast<size_t>(1) << 28;

// The game's own map, the shipped circuit.
constexpr const char *gameMapPath = "./assets/map1.tmx";

// Reads gameMapPath into the map and registers the camera for the renderer. True when
// the map was read and holds at least one tileset. Running out of memory is a failed load that
// leaves the map empty.
bool LoadMap(Camera2D *camera);

// LoadMap for any map file: separate tilesets and images are resolved against its folder.
bool LoadMapFrom(Camera2D *camera, const std::string &path);

// What a load of a map file came to.
struct MapLoad
{
    bool loaded = false; // what LoadMapFrom returns
    // Why the map did not load, in one line that names the file concerned, the map's or a
    // separate tileset's; empty when it loaded. It is told through the map message function too.
    std::string failure;
    // The pictures the tilesets got no texture from because the map's pictures would have held
    // more than maxMapPicturePixels, in the order they were named.
    std::vector<std::string> picturesLeftOut;
};

// LoadMapFrom, telling what the load came to.
MapLoad LoadMapFile(Camera2D *camera, const std::string &path);

// A parsed XML file. The document is parsed in place, so its nodes point into the file's text:
// read once, never copied, and kept here as long as the document.
struct XmlFile
{
    std::string servedText; // what a replaceable file text reader handed over
    FileBytes readText;     // what was read from disk
    pugi::xml_document document;
    // Why the file could not be read, as words that follow its name ("cannot be read: ...",
    // "is not a regular file"); empty once it was read.
    std::string readFailure;
};

// Reads the file name, looked up in folder unless folder is empty, and parses it into the
// file's document; a file that cannot be read leaves it as it was. Only a regular file is
// read from disk, and only up to maxXmlFileBytes. Throws std::bad_alloc when the parser runs
// out of memory.
pugi::xml_parse_result LoadXmlFile(const std::string &folder, const std::string &name, XmlFile &file);

// Why LoadXmlFile made no document of the file, as words that follow subject, which names the
// file ("the file", "its tileset file sets/road.tsx"): it cannot be read, is not a regular file,
// or is not XML, with the byte where the XML goes wrong.
std::string XmlFileFailure(const std::string &subject, const pugi::xml_parse_result &parsed,
                           const XmlFile &file);

// One reader per element: each takes the element and what it needs from around it, and fills
// the target map. folder is the map's own folder, where separate tilesets and every picture
// are looked up.
bool ReadMap(pugi::xml_node map, const std::string &folder, TiledMap &target);
// Fills or creates the target's tileset entry of the first gid.
bool ReadTileset(pugi::xml_node tileset, int32_t firstGid, const std::string &folder, TiledMap &target);
// False, leaving the outputs untouched, when the element is missing.
bool ReadImage(pugi::xml_node image, int32_t &width, int32_t &height, std::string &source);
// Appends one TileLayer of the map's sizes to the target's layers.
void ReadTileLayer(pugi::xml_node layer, int32_t mapWidth, int32_t mapHeight, int32_t tileWidth,
                   int32_t tileHeight, TiledMap &target);

// Why the map file does not load, empty when it does: read without its pictures, so no window is
// needed, and without a word to the message log. The loaded map and its camera are left as they
// were.
std::string MapFailureWithoutPictures(const std::string &path);

} // namespace RayTiled
