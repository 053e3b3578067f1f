#pragma once

#include <cstdint>
#include <string>

#include "raylib.h"

// Loading a tileset's picture as the game does: from a regular file only, and only when its
// pixels fit in what the map's pictures may still hold.
namespace RayTiled
{

struct PictureLoad
{
    Texture2D texture = {};
    bool tooLarge = false; // refused for holding more than the pixels allowed
    std::string failure;   // why the file gave no picture, as words that follow its name; empty when it did
};

// Loads the picture file at path as a texture when it holds at most maxPixels pixels. Its
// header is read first, as the map check reads it (tiled/picture_header.h): a picture whose
// header claims more pixels, or that the decoder could not read as its header stands, is never
// decoded. What fails is logged as raylib logs its own failures, naming the file. Needs the
// window.
PictureLoad LoadPictureTexture(const std::string &path, uint64_t maxPixels);

} // namespace RayTiled
