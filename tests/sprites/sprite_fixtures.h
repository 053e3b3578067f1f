#pragma once

#include <filesystem>
#include <string>

#include "raylib.h"

// Unloads and empties the sprite registry and the tile lists, so each test loads from a known
// start.
void ClearSpriteStores();

// A fresh folder under the system's temporary folder, removed again when the object goes.
struct TempFolder
{
    std::filesystem::path path;
    explicit TempFolder(const std::string &name);
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
};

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
