#pragma once

#include <string>

#include "raylib.h"

// The kit's tiles: the picture kit.png and the tileset kit.tsx that gives each tile its surface,
// which the template and the circuits painted with the kit are made of.

constexpr int kitTileSize = 16;

// The kit's tiles in their order in the picture, and so their ids in the tileset.
enum KitTile
{
    Grass,
    Road,
    StraightAcross,
    StraightDown,
    CornerTopLeft,
    CornerTopRight,
    CornerBottomLeft,
    CornerBottomRight,
    // The inside of the same bends, where the inner verges meet.
    InnerTopLeft,
    InnerTopRight,
    InnerBottomLeft,
    InnerBottomRight,
    Crossing,
    VergeTop,
    VergeBottom,
    VergeLeft,
    VergeRight,
    Sand,
    Ice,
    Wall,
    FinishLine,
    kitTileCount,
};

// The tiles side by side, sixteen to a row, in their order.
Image KitImage();

// kit.tsx, naming kit.png of the given size, with each tile's "surface".
std::string KitTilesetText(const Image &image);
