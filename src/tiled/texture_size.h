#pragma once

#include <string>

#include "raylib.h"

namespace RayTiled
{

// A texture loader for reading maps without a GPU, where only the tile rectangles matter: the
// texture has the picture's size and format but keeps id 0, so it draws nothing and needs no
// unloading. An unreadable picture, or anything but a regular file, gives the empty texture.
Texture2D ReadTextureSize(const std::string &path);

} // namespace RayTiled
