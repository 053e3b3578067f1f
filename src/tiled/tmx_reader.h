#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "raylib.h"
#include "tiled/map_model.h"

// Reading of the game's TMX map: the map element, its tilesets (in the map or in separate
// files) and its tile layers; object groups go to tmx_objects.
namespace RayTiled
{

// Whatever a map holds, reading it stays bounded: all tile layers together keep at most this
// many decoded cells (64 MiB, a 4096 x 4096 map), and all tilesets together at most this many
// tile rectangles (every 16-bit gid).
constexpr size_t maxMapCells = static_cast<size_t>(1) << 24;
constexpr size_t maxMapTiles = static_cast<size_t>(1) << 16;

// The game's own map, the shipped circuit.
constexpr const char *gameMapPath = "./assets/map1.tmx";

// Reads gameMapPath into the map and registers the camera for the renderer. True when
// the map was read and holds at least one tileset. Running out of memory is a failed load that
// leaves the map empty.
bool LoadMap(Camera2D *camera);

// LoadMap for any map file: separate tilesets and images are resolved against its folder.
bool LoadMapFrom(Camera2D *camera, const std::string &path);

// A parsed XML file. The document is parsed in place, so its nodes point into the file's text:
// read once, never copied, and kept here as long as the document.
struct XmlFile
{
    std::string servedText; // what a replaceable file text reader handed over
    std::unique_ptr<char, void (*)(char *)> loadedText{nullptr, UnloadFileText}; // what raylib read
    pugi::xml_document document;
};

// Reads the file name, looked up in folder unless folder is empty, and parses it into the
// file's document; a file that cannot be read leaves it as it was. Throws std::bad_alloc when
// the parser runs out of memory.
pugi::xml_parse_result LoadXmlFile(const std::string &folder, const std::string &name, XmlFile &file);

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

// Whether the map file loads, read without its pictures, so no window is needed, and without a
// word to the message log. The map is left empty and no camera registered.
bool MapLoadsWithoutPictures(const std::string &path);

} // namespace RayTiled
