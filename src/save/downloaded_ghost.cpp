/*
 * Checks a ghost's text and then puts it in place of whatever its file held. Size, parsing and
 * time are checked before the folder is made or the file touched, so a text turned down leaves
 * nothing on the disk.
 */
#include "save/downloaded_ghost.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

#include "save/durable_file.h"
#include "save/ghost_file.h"

namespace
{
// New folders get whatever the player's umask leaves of this, as the ghosts' folder does.
constexpr mode_t newFolderMode = 0777;
} // namespace

std::string DownloadedGhostPath(const std::string &circuitId, const std::string &name)
{
    // Neither an id nor a name in its checked form has a dot, so the one between them parts the
    // two clearly.
    return GhostFilePath(circuitId + "." + name);
}

DownloadKept KeepDownloadedGhost(const std::string &path, const std::string &circuitId,
                                 const std::string &text, int32_t time, std::string &reason)
{
    if (text.size() > maxGhostFileBytes)
    {
        reason = "larger than " + std::to_string(maxGhostFileBytes) + " bytes";
        return DownloadKept::Refused;
    }
    Ghost ghost;
    if (ParseGhostText(text, circuitId, ghost, reason) != GhostRead::Loaded)
    {
        if (reason.empty())
        {
            reason = "a ghost of another version";
        }
        return DownloadKept::Refused;
    }
    if (ghost.time != time)
    {
        // No reason is set here; the caller goes by the result alone.
        return DownloadKept::OtherTime;
    }
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (!folder.empty() && mkdir(folder.c_str(), newFolderMode) != 0 && errno != EEXIST)
    {
        reason = "cannot make the folder " + folder + ": " + std::strerror(errno);
        return DownloadKept::Failed;
    }
    // The old content is ignored, so a slower ghost replaces a faster one too.
    const WriteResult written = ChangeFileDurably(path, [&](const std::string &) { return text; });
    if (written.outcome != WriteOutcome::Replaced && written.outcome != WriteOutcome::RewrittenInPlace)
    {
        reason = std::string("not kept: ") + std::strerror(written.error);
        return DownloadKept::Failed;
    }
    return DownloadKept::Kept;
}
