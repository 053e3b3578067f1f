#pragma once

#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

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

// Appends the warnings about the picture the game takes for the tileset: its path, whether it
// could be read, its size against the tile grid, and a transparent colour.
void AddTilesetWarnings(const TilesetPlace &place, const std::set<std::string> &unreadablePictures,
                        std::vector<std::string> &warnings);

} // namespace RayTiled
