/*
 * Builds paths beside the save file by path arithmetic alone, without touching the disk.
 */
#include "save/player_folder.h"

#include <filesystem>

#include "state/game_state.h"

std::string PlayerFolderPath(const std::string &name)
{
    const std::filesystem::path save =
        game.saveFileName.empty() ? std::filesystem::path("sav") : std::filesystem::path(game.saveFileName);
    // A bare "sav" has an empty parent, so the result is name itself, relative to the working
    // directory.
    return (save.parent_path() / name).string();
}
