#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "raylib.h"
#include "tiled/map_model.h"
#include "tiled/picture_texture.h"
#include "tiled/regular_file.h"

// Reading of the game's TMX map: the map element, its tilesets (in the map or in separate
// files) and its tile layers; object groups go to tmx_objects. The reading itself needs no
// window, sound or input: the map check runs it without them. What a load does with the map's
// pictures and its messages comes from whoever starts it (MapReadHooks); LoadMap, LoadMapFrom
// and LoadMapFile, the game's loads, make textures of them and are in map_load.cpp, with the
// game.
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
// The XML files of one map load together, the map's and its separate tilesets' (each read once),
// take at most this many bytes to read: their text and what the parser makes of it. A file that
// would pass it is refused. It bounds the memory and the time of a load whatever a file holds or
// how many tilesets name which files; a map that fills the cell budget takes a third of it in
// CSV, and pugixml takes 64 bytes for each element, so a file of empty elements is refused at
// about 6 MiB.
constexpr size_t maxMapXmlBytes = static_cast<size_t>(96) << 20;
// Every file read costs the load at least this much, what opening and parsing one takes however
// small it is: a map naming thousands of tileset files is refused before it has read them all.
constexpr size_t minXmlFileBytes = static_cast<size_t>(64) << 10;

// What the files of one load may still take to read.
struct XmlBudget
{
    size_t bytesLeft = maxMapXmlBytes;
};

// The game's own map, the shipped circuit.
constexpr const char *gameMapPath = "./assets/map1.tmx";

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
    size_t charged = 0; // what reading it took of its load's budget
};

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

// What a map load asks of the program around it. The game loads every picture as a texture and
// tells its message log; the map check takes only the pictures' sizes and tells its standard
// error. One left empty is done without: no picture (every tileset's texture empty), nothing to
// release, nothing told.
struct MapReadHooks
{
    // The picture file at path, when it holds at most maxPixels pixels.
    std::function<PictureLoad(const std::string &path, uint64_t maxPixels)> loadPicture;
    // Gives back a texture of loadPicture's that the map does not keep.
    std::function<void(Texture2D texture)> releasePicture;
    // One line about what the reader left out of the map, or why the load failed.
    std::function<void(const std::string &text)> tell;
    // The map's file or a separate tileset's could not be read: its path, and why as words that
    // follow its name. A program that logs the files it opens says so here.
    std::function<void(const std::string &path, const std::string &reason)> unreadFile;
};

// Reads the map file at path into the map, emptied first; separate tilesets and pictures are
// looked up in its folder (MapFolder). Loaded when the map was read and holds at least one
// tileset. Running out of memory is a failed load that leaves the map empty, its textures
// released. No camera is registered. Given keptFile, the map's file is read and parsed into it
// and left there, for a caller that looks at the XML after the reader, without reading and
// parsing it again; its document is empty unless the file parsed.
MapLoad ReadMapFile(const std::string &path, const MapReadHooks &hooks, XmlFile *keptFile = nullptr);

// The hooks of the game's loads: those given, with the test seams of tmx_reader_testing.h in
// place of their own where the seams are set.
MapReadHooks WithReaderSeams(MapReadHooks hooks);

// The folder a map's separate tilesets and pictures are looked up in, as raylib's
// GetDirectoryPath gives it: "./" before a relative path ("./" alone for a bare file name),
// "/" for a file at the root, and either slash or backslash ends a folder.
std::string MapFolder(const std::string &path);

// Reads gameMapPath into the map and registers the camera for the renderer. True when
// the map was read and holds at least one tileset. Running out of memory is a failed load that
// leaves the map empty. Needs the window.
bool LoadMap(Camera2D *camera);

// LoadMap for any map file: separate tilesets and images are resolved against its folder.
bool LoadMapFrom(Camera2D *camera, const std::string &path);

// LoadMapFrom, telling what the load came to: ReadMapFile with the game's hooks, whose
// pictures become textures and whose messages go to the message log.
MapLoad LoadMapFile(Camera2D *camera, const std::string &path);

// Reads the file name, looked up in folder unless folder is empty, and parses it into the
// file's document, charging what that takes to the budget; a file that cannot be read, or
// would take more than the budget has left, leaves it as it was. Only a regular file is read
// from disk. Throws std::bad_alloc when the parser runs out of memory.
pugi::xml_parse_result LoadXmlFile(const std::string &folder, const std::string &name, XmlFile &file,
                                   XmlBudget &budget);
// LoadXmlFile for one file on its own, with the whole of a load's budget.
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
// were. Given keptFile, the map's file is left parsed there, as ReadMapFile leaves it; given
// surfaces, the map's surfaces are left there.
std::string MapFailureWithoutPictures(const std::string &path, XmlFile *keptFile = nullptr,
                                      MapSurfaces *surfaces = nullptr);

} // namespace RayTiled
