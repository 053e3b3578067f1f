#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "raylib.h"

// What the ground of a map is made of where the truck drives: painted with the tiles' custom
// property "surface", and the map's own properties "surface" and "outside".
namespace RayTiled
{

enum class Surface : uint8_t
{
    Road = 0,
    Grass = 1,
    Sand = 2,
    Ice = 3,
    Wall = 4,
};

// The name of the tile and map property, and its values.
constexpr const char *surfaceProperty = "surface";
constexpr const char *outsideProperty = "outside";

// The surface of a property's value; none for a value the game does not know.
std::optional<Surface> SurfaceNamed(std::string_view name);
const char *SurfaceName(Surface surface);

// A tile's entry in its tileset's table of surfaces (TilesetInfo::tileSurfaces) when it has no
// surface property, and when its property names no surface: either is passed through.
constexpr uint8_t tileWithoutSurface = 0xFF;
constexpr uint8_t tileUnknownSurface = 0xFE;

// The surface of every cell of the map, found once when it loads: the topmost tile layer whose
// cell holds a tile with a surface decides; where none does, the map's own surface holds; past
// the map's edges, its outside.
struct MapSurfaces
{
    int32_t columns = 0;
    int32_t rows = 0;
    float tileWidth = 0.0f;
    float tileHeight = 0.0f;
    Surface inside = Surface::Road;
    Surface outside = Surface::Road;
    // Row-major as a layer's cells, a byte each; cells past its end are inside. It ends at the
    // last cell that differs from inside, so it is empty when no cell does, and a map's cells
    // past its layers' data cost nothing.
    std::vector<Surface> cells;

    // Whether anything differs from road: a map without surfaces drives as the game always has.
    bool Any() const
    {
        return !cells.empty() || inside != Surface::Road || outside != Surface::Road;
    }
};

// The surface at a map pixel.
Surface SurfaceAt(const MapSurfaces &surfaces, Vector2 mapPoint);

struct TiledMap;

// Fills the map's surfaces from its tile layers and tilesets, for a map of the given cells and
// tile size, with the map's own properties (none where the map has none, or names no surface).
// Takes a byte for each cell the layers hold, at most.
void FindMapSurfaces(TiledMap &map, int32_t columns, int32_t rows, float tileWidth, float tileHeight,
                     std::optional<Surface> inside, std::optional<Surface> outside);

} // namespace RayTiled
