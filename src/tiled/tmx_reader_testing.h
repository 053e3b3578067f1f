#pragma once

#include <functional>
#include <string>

#include "raylib.h"
#include "state/seam_guard.h"

// Test seams of the map reader: its file access, so maps can come from memory and textures need
// no GPU, and where it tells what it left out of a map or why a load failed.
namespace RayTiled
{

// An empty function stands for raylib's LoadFileText or LoadTexture, which the guard puts back.
// The text a reader hands over is parsed where it is, without a copy.
using FileTextReader = std::function<bool(const std::string &path, std::string &text)>;
using TextureLoader = std::function<Texture2D(const std::string &path)>;
SeamGuard SetFileTextReader(FileTextReader reader);
SeamGuard SetTextureLoader(TextureLoader loader);

// One line each. The game's message log unless replaced (the map check tool tells its standard
// error); an empty function stands for the log, which the guard puts back.
using MapMessageFunction = std::function<void(const std::string &text)>;
SeamGuard SetMapMessageFunction(MapMessageFunction tell);

} // namespace RayTiled
