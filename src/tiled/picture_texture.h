#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "raylib.h"

// Loading a tileset's picture as the game does: from a regular file only, and only when its
// pixels fit in what the map's pictures may still hold.
namespace RayTiled
{

// A picture file larger than this is refused unread: the map's pictures hold no more pixels
// than this many bytes can carry.
constexpr size_t maxPictureFileBytes = static_cast<size_t>(1) << 28;

struct PictureLoad
{
    Texture2D texture = {};
    bool tooLarge = false; // refused for holding more than the pixels allowed
    std::string failure;   // why the file gave no picture, as words that follow its name; empty when it did
};

// Loads the picture file at path as a texture when it holds at most maxPixels pixels. The size
// of a PNG comes from its header, so a picture too large is never decoded. What fails is logged
// as raylib logs its own failures, naming the file. Needs the window.
PictureLoad LoadPictureTexture(const std::string &path, uint64_t maxPixels);

} // namespace RayTiled
