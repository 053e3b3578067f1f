#pragma once

#include <functional>

#include "raylib.h"
#include "state/seam_guard.h"

// Test seam: the call that releases a tileset's texture, so textures need no GPU.
namespace RayTiled
{

// Replaces raylib's UnloadTexture for tileset textures; an empty function stands for it, and the
// guard puts it back.
using TextureUnloader = std::function<void(Texture2D texture)>;
SeamGuard SetTextureUnloader(TextureUnloader unloader);

} // namespace RayTiled
