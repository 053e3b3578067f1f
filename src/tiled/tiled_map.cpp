// The one map the reader fills, and the emptying of it, apart from the textures' own release:
// the map check reads maps without a window.
#include "tiled/map_model.h"

#include <set>

namespace RayTiled
{

TiledMap tiledMap;

void ClearMap()
{
    tiledMap.tilesets.clear();
    tiledMap.pictures.clear();
    tiledMap.layers.clear();
    tiledMap.lastTileset = nullptr;
    tiledMap.surfaces = {};
}

void EmptyMap(const std::function<void(Texture2D texture)> &release)
{
    tiledMap.layers.clear();
    // Tilesets share the textures of the pictures they name; a texture released twice could
    // take another one loaded since under the same id.
    std::set<unsigned int> released;
    const auto releaseOnce = [&](Texture2D texture)
    {
        if (released.insert(texture.id).second)
        {
            release(texture);
        }
    };
    for (const auto &[firstGid, tileset] : tiledMap.tilesets)
    {
        releaseOnce(tileset.texture);
    }
    for (const auto &[path, texture] : tiledMap.pictures)
    {
        releaseOnce(texture);
    }
    ClearMap();
}

} // namespace RayTiled
