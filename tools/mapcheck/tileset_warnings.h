#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "tiled/picture_header.h"

// The warnings about one tileset's picture, for the map check's advice to map authors.
namespace RayTiled
{

// One tileset as the map names it: its tileset element (the map's own, or the root of its
// separate file) and where that element sits.
struct TilesetPlace
{
    pugi::xml_node tileset;
    std::string label;      // names the tileset in a warning
    std::string fileFolder; // folder of the separate file relative to the map's, empty for the map's own
    std::string mapFolder;  // the map's folder, as the reader resolves pictures against it
};

// Appends the warnings about the picture the game takes for the tileset: a collection of
// pictures it keeps one of, the picture's path, whether the game can read it, its size against
// the declared one and the tile grid, and a transparent colour. pictures holds the header of
// every picture the reader asked for.
void AddTilesetWarnings(const TilesetPlace &place, const PictureHeaders &pictures,
                        std::vector<std::string> &warnings);

// Appends a warning about the tiles of the tileset whose surface property names no surface the
// game knows, which it passes through as tiles without one.
void AddSurfaceWarnings(const TilesetPlace &place, std::vector<std::string> &warnings);

// The tiles Tiled shows of the tileset: the whole tiles of its picture as its image declares it,
// or for a collection of pictures one gid for each tile id up to the highest.
int64_t TiledTileCount(pugi::xml_node tileset);

} // namespace RayTiled
