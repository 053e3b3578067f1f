#include "sprites/sprite_registry.h"
#include "sprites/sprite_registry_testing.h"

#include <cstdio>
#include <exception>
#include <set>

#include "state/game_state.h"
#include "state/message_log.h"

SpriteRegistry spriteRegistry;
SpriteTiles spriteTiles;

namespace
{

constexpr int truckTileCount = 36;
constexpr int truckTilesPerRow = 6;
constexpr int truckTileSize = 8;
constexpr int truckSize = truckTilesPerRow * truckTileSize;

SpriteLoader spriteLoader = LoadSprite;

// The file of every id that is loaded whole from one picture.
const char *SpriteFileName(SpriteId id)
{
    if (id >= firstPlainsSprite && id <= lastPlainsSprite)
    {
        return "./assets/tilesetforplains.png";
    }
    if (id >= firstInterfaceSprite && id <= lastGlyphSprite)
    {
        return "./assets/uiset.png";
    }
    if (id == collisionSprite)
    {
        return "./assets/collision.png";
    }
    return nullptr;
}

// Registers a copy of the texture in a record of its own that lives for the whole run.
void RegisterTexture(Texture2D texture, SpriteId id)
{
    Texture2D *record = new Texture2D(texture);
    spriteRegistry[record] = id;
}

void LoadTruck(SpriteId id)
{
    // Missing files are left out of the list, so the tiles after a gap move up one cell each.
    std::vector<Texture2D *> tiles;
    for (int n = 0; n < truckTileCount; n++)
    {
        char path[64] = {};
        std::snprintf(path, sizeof(path), "./assets/truck_1_%d.png", n);
        if (FileExists(path))
        {
            Image image = LoadImage(path);
            tiles.push_back(new Texture2D(LoadTextureFromImage(image)));
            UnloadImage(image);
        }
    }
    spriteTiles[id] = tiles;
    RegisterTexture(AssembleTruckSprite(id), id);
}

// Unloads the texture unless an earlier record held the same one, then frees the record.
void ReleaseRecord(Texture2D *record, std::set<unsigned int> &unloaded)
{
    if (record->id != 0 && unloaded.insert(record->id).second)
    {
        UnloadTexture(*record);
    }
    delete record;
}

} // namespace

Texture2D *FindSpriteTexture(SpriteId id)
{
    for (const auto &[texture, entryId] : spriteRegistry)
    {
        if (entryId == id)
        {
            return texture;
        }
    }
    return nullptr;
}

void UnloadSprites()
{
    std::set<unsigned int> unloaded;
    for (const auto &[record, id] : spriteRegistry)
    {
        ReleaseRecord(record, unloaded);
    }
    spriteRegistry.clear();
    for (const auto &[id, tiles] : spriteTiles)
    {
        for (Texture2D *tile : tiles)
        {
            ReleaseRecord(tile, unloaded);
        }
    }
    spriteTiles.clear();
}

bool LoadSprites()
{
    if (!DirectoryExists("./assets"))
    {
        game.running = false;
        return false;
    }
    for (SpriteId id = 0; id < spriteIdCount; id++)
    {
        // One id that cannot be loaded must not cost the player the rest of the pictures.
        try
        {
            spriteLoader(id);
        }
        catch (const std::exception &error)
        {
            PushMessage(error.what());
        }
    }
    return true;
}

SeamGuard SetSpriteLoader(SpriteLoader loader)
{
    spriteLoader = loader != nullptr ? loader : LoadSprite;
    return SeamGuard([] { spriteLoader = LoadSprite; });
}

void LoadSprite(SpriteId id)
{
    if (FindSpriteTexture(id) != nullptr || spriteTiles.contains(id))
    {
        return;
    }
    if (id == 0)
    {
        LoadTruck(id);
        return;
    }
    const char *fileName = SpriteFileName(id);
    if (fileName != nullptr)
    {
        // No existence check: a missing file gives an empty texture that draws nothing.
        RegisterTexture(LoadTexture(fileName), id);
    }
}

Texture2D AssembleTruckSprite(SpriteId id)
{
    const auto found = spriteTiles.find(id);
    if (found == spriteTiles.end())
    {
        return Texture2D{};
    }
    const std::vector<Texture2D *> &tiles = found->second;
    Image canvas = GenImageColor(truckSize, truckSize, BLANK);
    for (size_t i = 0; i < tiles.size() && i < truckTileCount; i++)
    {
        // Only the top-left 8 x 8 of a tile counts; pixels a small tile lacks read as blank.
        Image tile = LoadImageFromTexture(*tiles[i]);
        const int cellX = truckTileSize * static_cast<int>(i % truckTilesPerRow);
        const int cellY = truckTileSize * static_cast<int>(i / truckTilesPerRow);
        for (int y = 0; y < truckTileSize; y++)
        {
            for (int x = 0; x < truckTileSize; x++)
            {
                Color pixel = BLANK;
                if (x < tile.width && y < tile.height)
                {
                    pixel = GetImageColor(tile, x, y);
                }
                ImageDrawPixel(&canvas, cellX + x, cellY + y, pixel);
            }
        }
        UnloadImage(tile);
    }
    Texture2D texture = LoadTextureFromImage(canvas);
    UnloadImage(canvas);
    return texture;
}
