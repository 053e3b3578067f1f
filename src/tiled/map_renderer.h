#pragma once

// Drawing of the map's tile layers around the truck, one DrawTexturePro per visible cell.
namespace RayTiled
{

// Draws the map shifted by the truck's position; the layer with id 3 only in the debug view.
// False when LoadMap never registered a camera.
bool DrawMap();

} // namespace RayTiled
