#pragma once

#include "raylib.h"

// Drawing of the map's tile layers around the truck, one DrawTexturePro per visible cell.
namespace RayTiled
{

// Draws the map shifted by the truck's position; the layer with id 3 only in the debug view.
// False when LoadMap never registered a camera.
bool DrawMap();

// Whether DrawMap, drawn next in the same camera, paints every pixel of the world rectangle with
// an opaque tile of one layer, so what lies under it need not be drawn. False whenever unsure.
bool MapCoversOpaquely(Rectangle area);

} // namespace RayTiled
