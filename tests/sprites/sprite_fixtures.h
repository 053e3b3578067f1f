#pragma once

#include <filesystem>
#include <string>

#include "raylib.h"
#include "support/scratch_folder.h"

// The pixels of a texture as the GPU holds them.
Image ReadTexture(const Texture2D &texture);

bool SameColor(Color a, Color b);
