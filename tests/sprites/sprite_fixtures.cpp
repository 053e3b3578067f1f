#include "sprites/sprite_fixtures.h"

#include <unistd.h>

#include "sprites/sprite_registry.h"

void ClearSpriteStores()
{
    UnloadSprites();
}

TempFolder::TempFolder(const std::string &name)
{
    path = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::filesystem::path &folder)
    : previous(std::filesystem::current_path())
{
    std::filesystem::current_path(folder);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory()
{
    std::filesystem::current_path(previous);
}

Image ReadTexture(const Texture2D &texture)
{
    Image image = LoadImageFromTexture(texture);
    ImageFormat(&image, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    return image;
}

bool SameColor(Color a, Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
