#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "raylib.h"
#include "tiled/map_surfaces.h"

// The one Tiled map of the game, as the TMX reader fills it and the renderer draws it.
namespace RayTiled
{

struct TilesetInfo
{
    Texture2D texture = {};
    uint16_t firstGid = 0;
    // Source rectangle of tile i of the tileset; global tile id firstGid + i uses entry i.
    std::vector<Rectangle> tiles;
    // Whether tile i paints every pixel it covers: filled by the renderer from the texture the
    // first time it is asked, empty until then.
    std::vector<bool> opaqueTiles;
    // The surface property of tile i: a Surface's value, tileWithoutSurface or tileUnknownSurface.
    // As long as tiles when any tile of the tileset has the property, empty otherwise.
    std::vector<uint8_t> tileSurfaces;
};

// Flip bits of a TileCell, as the renderer tests them.
constexpr uint8_t flipHorizontal = 4;
constexpr uint8_t flipVertical = 2;
constexpr uint8_t flipDiagonal = 8;

struct TileCell
{
    uint16_t gid = 0;
    uint8_t flags = 0;
    uint8_t unused = 0;
};
static_assert(sizeof(TileCell) == 4, "a cell is four bytes");

enum class LayerType : int32_t
{
    Tile = 0,
    Object = 1,
};

// Base of every layer; the map deletes its layers through it.
struct LayerInfo
{
    virtual ~LayerInfo() = default;
    std::string name;
    int32_t id = 0;
    LayerType type;

protected:
    explicit LayerInfo(LayerType layerType) : type(layerType)
    {
    }
};

struct TileLayer : LayerInfo
{
    TileLayer() : LayerInfo(LayerType::Tile)
    {
    }
    float width = 0.0f;      // in tiles
    float height = 0.0f;     // in tiles
    float tileWidth = 0.0f;  // pixels of one cell on screen
    float tileHeight = 0.0f; // pixels of one cell on screen
    // Row-major: column x of row y is entry y * trunc(width) + x. May hold fewer or more
    // entries than width * height.
    std::vector<TileCell> cells;
};

enum class ObjectKind : int32_t
{
    Rect = 0,
    Ellipse = 1,
    Point = 2,
    Polygon = 3, // polygons and polylines
    Text = 4,
};

struct ObjectInfo
{
    virtual ~ObjectInfo() = default;
    int32_t id = 0;
    ObjectKind kind = ObjectKind::Rect;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float rotation = 0.0f; // degrees
    bool visible = false;
    int32_t gid = 0;
    std::string name;
    std::string type;
    std::string templateName; // the object's "template" attribute
};

struct PolygonInfo : ObjectInfo
{
    // Relative to the object's x and y.
    std::vector<Vector2> points;
};

struct TextInfo : ObjectInfo
{
    std::string text;
    float pixelSize = 10.0f;
};

struct ObjectLayer : LayerInfo
{
    ObjectLayer() : LayerInfo(LayerType::Object)
    {
    }
    std::vector<std::unique_ptr<ObjectInfo>> objects;
};

struct TiledMap
{
    // Keyed by first gid, iterated in ascending order.
    std::map<uint16_t, TilesetInfo> tilesets;
    // Every picture the tilesets named, by the path it was loaded from, each loaded once
    // however many tilesets name it; a tileset's texture is a copy of one of these, or empty.
    std::map<std::string, Texture2D> pictures;
    // Document order, which is also the drawing order.
    std::vector<std::unique_ptr<LayerInfo>> layers;
    // The renderer's last answer; points into tilesets, whose entries never move. Only
    // written: ranges may overlap, so an answer kept from an earlier lookup could be wrong.
    TilesetInfo *lastTileset = nullptr;
    // What the truck drives on, cell by cell, found once when the map is read.
    MapSurfaces surfaces;
};

// The loaded map; there is exactly one.
extern TiledMap tiledMap;
// The camera registered by LoadMap, not owned; the renderer refuses to draw without one.
extern Camera2D *mapCamera;

// Drops tilesets and pictures (without unloading their textures) and layers.
void ClearMap();
// Deletes the layers, hands every texture of the map to release once, however many tilesets
// share it, and empties the map.
void EmptyMap(const std::function<void(Texture2D texture)> &release);
// EmptyMap with ReleaseTilesetTexture. Needs the window.
void UnloadMap();

// Unloads a tileset's texture; one that never reached the GPU (id 0) needs nothing.
void ReleaseTilesetTexture(Texture2D texture);

} // namespace RayTiled
