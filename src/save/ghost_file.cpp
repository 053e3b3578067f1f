#include "save/ghost_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>

#include "save/durable_file.h"
#include "state/game_state.h"

namespace fs = std::filesystem;

namespace
{
const char *const ghostFolderName = "ghosts";
const char *const ghostExtension = ".ghost";
const char *const otherVersionKept = "not kept, the file there is a ghost of another version of the game";
// New folders get whatever the player's umask leaves of this, as the save file does.
constexpr mode_t newFolderMode = 0777;

std::string FolderOf(const std::string &path)
{
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// Makes the ghosts' folder when it is missing; a folder, or a link to one, is taken as it is.
// 0 or errno.
int MakeFolder(const std::string &folder)
{
    if (mkdir(folder.c_str(), newFolderMode) == 0 || errno == EEXIST)
    {
        return 0;
    }
    return errno;
}
} // namespace

std::string GhostFilePath(const std::string &circuitId)
{
    const fs::path save = game.saveFileName.empty() ? fs::path("sav") : fs::path(game.saveFileName);
    return (save.parent_path() / ghostFolderName / (circuitId + ghostExtension)).string();
}

GhostRead ReadGhostFile(const std::string &path, const std::string &circuitId, Ghost &ghost,
                        std::string &reason)
{
    const ReadResult read = ReadKeptFile(path, maxGhostFileBytes);
    if (read.error == EFBIG)
    {
        reason = "larger than " + std::to_string(maxGhostFileBytes) + " bytes";
        return GhostRead::Refused;
    }
    if (read.error != 0)
    {
        reason = std::string("cannot be read: ") + std::strerror(read.error);
        return GhostRead::Refused;
    }
    // A missing file reads as empty, and so does no regular file (a folder or a device in its
    // place), which holds no ghost either.
    if (read.content.empty())
    {
        struct stat status = {};
        if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        {
            return GhostRead::Missing;
        }
    }
    return ParseGhostText(read.content, circuitId, ghost, reason);
}

GhostWrite WriteGhostIfFaster(const std::string &path, const Ghost &ghost, std::string &reason)
{
    // Only a ghost the game would race again is written.
    const std::string text = GhostText(ghost);
    Ghost check;
    if (!ParseGhost(text, ghost.circuitId, check, reason))
    {
        reason = "not kept, it would read back " + reason;
        return GhostWrite::Failed;
    }
    // Most races are slower than the ghost: those leave the file untouched, without a write. A
    // ghost of another version is never written over, as a later game may race it.
    Ghost kept;
    std::string ignored;
    const GhostRead there = ReadGhostFile(path, ghost.circuitId, kept, ignored);
    if (there == GhostRead::Loaded && kept.time <= ghost.time)
    {
        return GhostWrite::SlowerKept;
    }
    if (there == GhostRead::OtherVersion)
    {
        reason = otherVersionKept;
        return GhostWrite::Failed;
    }
    const int folderError = MakeFolder(FolderOf(path));
    if (folderError != 0)
    {
        reason = "cannot make the folder " + FolderOf(path) + ": " + std::strerror(folderError);
        return GhostWrite::Failed;
    }
    // Another game may have kept a faster ghost since the look above; the file is looked at again
    // under the write's lock.
    bool slowerKept = false;
    bool otherVersion = false;
    std::string refused;
    const auto change = [&](const std::string &old)
    {
        // Nothing there before the look is a first ghost, not a refused one.
        if (old.empty() && there == GhostRead::Missing)
        {
            return text;
        }
        Ghost before;
        switch (ParseGhostText(old, ghost.circuitId, before, refused))
        {
            case GhostRead::Loaded:
                refused.clear();
                slowerKept = before.time <= ghost.time;
                return slowerKept ? old : text;
            case GhostRead::OtherVersion:
                otherVersion = true;
                return old;
            case GhostRead::Refused:
            case GhostRead::Missing:
                break;
        }
        return text;
    };
    const WriteResult written = ChangeFileDurably(path, change);
    switch (written.outcome)
    {
        case WriteOutcome::Replaced:
        case WriteOutcome::RewrittenInPlace:
        case WriteOutcome::WrittenThrough:
            if (otherVersion)
            {
                reason = otherVersionKept;
                return GhostWrite::Failed;
            }
            if (slowerKept)
            {
                return GhostWrite::SlowerKept;
            }
            if (!refused.empty())
            {
                reason = refused;
                return GhostWrite::ReplacedRefused;
            }
            return GhostWrite::Written;
        case WriteOutcome::LeftUnreadable:
            reason = std::string("not kept, the file there cannot be read: ") + std::strerror(written.error);
            return GhostWrite::Failed;
        case WriteOutcome::LeftReadOnly:
            reason =
                std::string("not kept, the file there cannot be written: ") + std::strerror(written.error);
            return GhostWrite::Failed;
        case WriteOutcome::LeftLocked:
            reason = "not kept, another program kept the file locked";
            return GhostWrite::Failed;
        case WriteOutcome::Lost:
            break;
    }
    reason = std::string("not kept: ") + std::strerror(written.error);
    return GhostWrite::Failed;
}
