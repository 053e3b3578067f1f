#pragma once

#include <filesystem>
#include <string>

#include "raylib.h"
#include "support/scratch_folder.h"

// Makes the given folder the working directory for the object's lifetime, so the game's
// "./assets" paths resolve inside a fixture.
struct ScopedWorkingDirectory
{
    std::filesystem::path previous;
    explicit ScopedWorkingDirectory(const std::filesystem::path &folder);
    ~ScopedWorkingDirectory();
    ScopedWorkingDirectory(const ScopedWorkingDirectory &) = delete;
    ScopedWorkingDirectory &operator=(const ScopedWorkingDirectory &) = delete;
};

// The pixels of a texture as the GPU holds them.
Image ReadTexture(const Texture2D &texture);

bool SameColor(Color a, Color b);
