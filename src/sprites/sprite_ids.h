#pragma once

#include <cstdint>

// Every picture of the game is named by a sprite id, and every id the code draws has a name here.
using SpriteId = int32_t;

// The truck, assembled from its 36 tiles.
constexpr SpriteId truckSprite = 0;
// Cells of the plains tileset. The first is the grass that tiles the race's ground and the title's
// background; the fifth is the title's pattern.
constexpr SpriteId firstPlainsSprite = 1;
constexpr SpriteId grassSprite = 1;
constexpr SpriteId titlePatternSprite = 5;
constexpr SpriteId lastPlainsSprite = 9;
// Cells of the interface sheet: its pictures, then the pixel font's glyphs, one id each.
constexpr SpriteId firstInterfaceSprite = 10;
constexpr SpriteId firstGlyphSprite = 23;
constexpr SpriteId lastGlyphSprite = 60;
// Whole pictures.
constexpr SpriteId collisionSprite = 61;
// LoadSprites tries every id below this one.
constexpr SpriteId spriteIdCount = 64;
