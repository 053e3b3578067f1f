#include "tiled/map_surfaces.h"

#include <algorithm>
#include <cmath>

#include "tiled/map_model.h"
#include "tiled/tmx_reader.h"

namespace RayTiled
{

namespace
{

struct SurfaceNameEntry
{
    Surface surface;
    const char *name;
};

constexpr SurfaceNameEntry surfaceNames[] = {
    {Surface::Road, "road"}, {Surface::Grass, "grass"}, {Surface::Sand, "sand"},
    {Surface::Ice, "ice"},   {Surface::Wall, "wall"},
};

// A cell that no layer has given a surface yet.
constexpr Surface notGiven = static_cast<Surface>(tileWithoutSurface);

bool IsSurface(uint8_t code)
{
    return code <= static_cast<uint8_t>(Surface::Wall);
}

// The surface entry of every gid a tileset draws, as the renderer finds its tileset: where
// ranges overlap, the tileset of the greatest first gid that holds the gid.
std::vector<uint8_t> SurfacesByGid(const TiledMap &map)
{
    std::vector<uint8_t> byGid(maxMapTiles, tileWithoutSurface);
    for (const auto &[firstGid, tileset] : map.tilesets)
    {
        for (size_t i = 0; i < tileset.tiles.size() && firstGid + i < byGid.size(); i++)
        {
            byGid[firstGid + i] =
                i < tileset.tileSurfaces.size() ? tileset.tileSurfaces[i] : tileWithoutSurface;
        }
    }
    return byGid;
}

bool AnyTileSurface(const TiledMap &map)
{
    for (const auto &[firstGid, tileset] : map.tilesets)
    {
        if (std::any_of(tileset.tileSurfaces.begin(), tileset.tileSurfaces.end(), IsSurface))
        {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<Surface> SurfaceNamed(std::string_view name)
{
    for (const SurfaceNameEntry &entry : surfaceNames)
    {
        if (name == entry.name)
        {
            return entry.surface;
        }
    }
    return std::nullopt;
}

const char *SurfaceName(Surface surface)
{
    for (const SurfaceNameEntry &entry : surfaceNames)
    {
        if (entry.surface == surface)
        {
            return entry.name;
        }
    }
    return "unknown";
}

Surface SurfaceAt(const MapSurfaces &surfaces, Vector2 mapPoint)
{
    const double width = static_cast<double>(surfaces.columns) * surfaces.tileWidth;
    const double height = static_cast<double>(surfaces.rows) * surfaces.tileHeight;
    // Written so that a point that is not a number, or a map without cells, is outside.
    if (!(mapPoint.x >= 0.0f) || !(mapPoint.y >= 0.0f) || !(mapPoint.x < width) || !(mapPoint.y < height))
    {
        return surfaces.outside;
    }
    const int64_t column = static_cast<int64_t>(std::floor(mapPoint.x / surfaces.tileWidth));
    const int64_t row = static_cast<int64_t>(std::floor(mapPoint.y / surfaces.tileHeight));
    if (column >= surfaces.columns || row >= surfaces.rows)
    {
        return surfaces.outside;
    }
    const uint64_t index =
        static_cast<uint64_t>(row) * static_cast<uint64_t>(surfaces.columns) + static_cast<uint64_t>(column);
    return index < surfaces.cells.size() ? surfaces.cells[index] : surfaces.inside;
}

void FindMapSurfaces(TiledMap &map, int32_t columns, int32_t rows, float tileWidth, float tileHeight,
                     std::optional<Surface> inside, std::optional<Surface> outside)
{
    MapSurfaces &surfaces = map.surfaces;
    surfaces = {};
    surfaces.columns = std::max(columns, 0);
    surfaces.rows = std::max(rows, 0);
    surfaces.tileWidth = tileWidth;
    surfaces.tileHeight = tileHeight;
    surfaces.inside = inside.value_or(Surface::Road);
    surfaces.outside = outside.value_or(surfaces.inside);
    if (surfaces.columns == 0 || surfaces.rows == 0 || !AnyTileSurface(map))
    {
        return;
    }
    const uint64_t mapCells = static_cast<uint64_t>(surfaces.columns) * static_cast<uint64_t>(surfaces.rows);
    // The layers' cells are bounded by the reader's budget, and so is this table.
    size_t held = 0;
    for (const auto &layer : map.layers)
    {
        if (layer->type == LayerType::Tile)
        {
            const size_t cells = static_cast<const TileLayer &>(*layer).cells.size();
            held = std::max<size_t>(held, static_cast<size_t>(std::min<uint64_t>(cells, mapCells)));
        }
    }
    const std::vector<uint8_t> byGid = SurfacesByGid(map);
    std::vector<Surface> &cells = surfaces.cells;
    cells.assign(held, notGiven);
    // Layers are met in drawing order, so the topmost that gives a cell a surface is the last
    // to write it.
    for (const auto &layer : map.layers)
    {
        if (layer->type != LayerType::Tile)
        {
            continue;
        }
        const std::vector<TileCell> &layerCells = static_cast<const TileLayer &>(*layer).cells;
        const size_t count = std::min(layerCells.size(), held);
        for (size_t i = 0; i < count; i++)
        {
            const uint8_t code = byGid[layerCells[i].gid];
            if (layerCells[i].gid != 0 && IsSurface(code))
            {
                cells[i] = static_cast<Surface>(code);
            }
        }
    }
    size_t end = 0;
    for (size_t i = 0; i < cells.size(); i++)
    {
        if (cells[i] == notGiven)
        {
            cells[i] = surfaces.inside;
        }
        if (cells[i] != surfaces.inside)
        {
            end = i + 1;
        }
    }
    // Cells past the last that differs from the map's surface are the map's surface anyway: the
    // same surfaces make the same table, however long the layers.
    cells.resize(end);
    cells.shrink_to_fit();
}

} // namespace RayTiled
