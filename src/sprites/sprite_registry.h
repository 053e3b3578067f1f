#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "raylib.h"
#include "sprites/sprite_ids.h"

// Texture record (heap-allocated, freed by UnloadSprites) -> the sprite id it was loaded for.
using SpriteRegistry = std::unordered_map<Texture2D *, SpriteId>;
extern SpriteRegistry spriteRegistry;

// The tiles a sprite was assembled from; only the truck (id 0) has a list.
using SpriteTiles = std::unordered_map<SpriteId, std::vector<Texture2D *>>;
extern SpriteTiles spriteTiles;

// Loads ids 0 to 63 from ./assets; false only when the folder is missing.
bool LoadSprites();
void LoadSprite(SpriteId id);
Texture2D AssembleTruckSprite(SpriteId id);
// The registered texture of an id, or nullptr.
Texture2D *FindSpriteTexture(SpriteId id);
// Unloads every registered texture and truck tile, frees their records and empties both
// stores; a texture shared by several records is unloaded once. Needs the window when any
// texture reached the GPU.
void UnloadSprites();
