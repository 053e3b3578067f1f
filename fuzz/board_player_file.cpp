// The player's board identities and the remembered board, on any file content: the input, after
// its first byte, is written to a scratch folder of this process as "board-player" (first byte
// even) or "board" (odd) and read as the game reads it. Every identity read is one the game would
// send (an address as it is kept, a name in the board's form, a token that fits a header line),
// one a board; keeping an identity keeps every other one, leaves a file of another version as it
// was, and leaves the file the player's alone to read.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "fuzz_target.h"
#include "save/board_player_file.h"
#include "save/board_values.h"
#include "state/game_state.h"

namespace
{
// An address of a scheme and what follows it, composed so that none is written out whole.
std::string At(const std::string &scheme, const std::string &rest)
{
    return scheme + "://" + rest;
}

// In memory, where a sync costs nothing, as the save's target does.
std::string ScratchFolder()
{
    const char *folder = std::getenv("TMPDIR");
    std::string base = folder != nullptr && *folder != '\0' ? folder : "/tmp";
    if (folder == nullptr && access("/dev/shm", W_OK | X_OK) == 0)
    {
        base = "/dev/shm";
    }
    const std::string path = base + "/zorvants-fuzz-board-" + std::to_string(getpid());
    std::filesystem::create_directories(path);
    return path;
}

std::string ReadWhole(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void CheckIdentities(const std::vector<BoardIdentity> &identities)
{
    std::set<std::string> addresses;
    for (const BoardIdentity &identity : identities)
    {
        if (BoardAddress(identity.address) != identity.address || identity.player < 1 ||
            !IsBoardName(identity.name) || !IsBoardToken(identity.token) ||
            !addresses.insert(identity.address).second)
        {
            std::abort();
        }
    }
}

bool SameIdentity(const BoardIdentity &a, const BoardIdentity &b)
{
    return a.address == b.address && a.player == b.player && a.name == b.name && a.token == b.token;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string folder = ScratchFolder();
    if (size == 0)
    {
        return 0;
    }
    const bool addressFile = (data[0] & 1) != 0;
    const std::string content(reinterpret_cast<const char *>(data + 1), size - 1);
    const std::string path = folder + (addressFile ? "/board" : "/board-player");
    std::filesystem::remove(path);
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    game.saveFileName = folder + "/sav";
    game.saveEnabled = true;
    std::string reason;
    if (addressFile)
    {
        const std::string address = ReadBoardAddressFile(reason);
        if (!address.empty() && BoardAddress(address) != address)
        {
            std::abort();
        }
        std::filesystem::remove(path);
        return 0;
    }
    std::vector<BoardIdentity> before;
    const BoardPlayersRead read = ReadBoardPlayerFile(before, reason);
    CheckIdentities(before);
    if (read != BoardPlayersRead::Read && (reason.empty() || !before.empty()))
    {
        std::abort();
    }
    const BoardIdentity added = {At("https", "board.example"), 7, "ACE", "0123456789abcdef0123"};
    const bool kept = KeepBoardIdentity(added, reason);
    std::vector<BoardIdentity> after;
    ReadBoardPlayerFile(after, reason);
    struct stat status = {};
    if (read == BoardPlayersRead::OtherVersion)
    {
        if (kept || ReadWhole(path) != content)
        {
            std::abort();
        }
    }
    else if (!kept || stat(path.c_str(), &status) != 0 || (status.st_mode & 0777) != 0600)
    {
        std::abort();
    }
    else
    {
        // Every other board's identity stays, and the one kept is there once.
        for (const BoardIdentity &identity : before)
        {
            const bool found =
                identity.address == added.address ||
                std::any_of(after.begin(), after.end(),
                            [&](const BoardIdentity &other) { return SameIdentity(identity, other); });
            if (!found)
            {
                std::abort();
            }
        }
        if (std::count_if(after.begin(), after.end(),
                          [&](const BoardIdentity &other) { return SameIdentity(added, other); }) != 1)
        {
            std::abort();
        }
    }
    std::filesystem::remove(path);
    return 0;
}
