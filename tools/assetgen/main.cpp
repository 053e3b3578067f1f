// Writes every picture and sound of the game into one folder, from the pixel grids and the
// synthesiser in this tool:   zorvants-assetgen assets
// or the desktop icons of the installed game:   zorvants-assetgen --icons packaging/icons
// The output is the same on every run, so regenerated files only differ where the source did.
#include <cstdio>
#include <string>

#include "pictures.h"
#include "raylib.h"
#include "sounds.h"

int main(int argc, char **argv)
{
    const bool icons = argc == 3 && std::string(argv[1]) == "--icons";
    if (argc != 2 && !icons)
    {
        std::fprintf(stderr, "usage: zorvants-assetgen FOLDER\n       zorvants-assetgen --icons FOLDER\n");
        return 2;
    }
    const std::string folder = argv[argc - 1];
    SetTraceLogLevel(LOG_WARNING);
    if (!DirectoryExists(folder.c_str()))
    {
        std::fprintf(stderr, "assetgen: %s is not a folder\n", folder.c_str());
        return 1;
    }
    if (icons)
    {
        WriteTruckIcons(folder);
        return 0;
    }
    WriteTruckTiles(folder);
    WritePlainsTileset(folder);
    WriteInterfaceSheet(folder);
    WriteCollisionPicture(folder);
    WriteSoundEffects(folder);
    WriteMusic(folder);
    return 0;
}
