#include "save/durable_file.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// One fixed name, so a temporary file left by a killed run is found and replaced by the next save
// instead of piling up under a new name each run.
const char *const temporarySuffix = ".tmp";
// The kernel's own limit on links followed in one path.
const int maxLinkHops = 40;
// New files get whatever the player's umask leaves of this, as any file the game creates would.
const mode_t newFileMode = 0666;

// Closes the descriptor on every way out of a function.
struct FileDescriptor
{
    int fd = -1;

    explicit FileDescriptor(int descriptor) : fd(descriptor)
    {
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    ~FileDescriptor()
    {
        if (fd >= 0)
        {
            close(fd);
        }
    }
};

bool WriteAll(int fd, const std::string &content)
{
    size_t written = 0;
    while (written < content.size())
    {
        const ssize_t n = write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR)
        {
            continue;
        }
        if (n < 0)
        {
            return false;
        }
        if (n == 0)
        {
            errno = ENOSPC;
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

// Follows symbolic links, chains and targets relative to their link's folder included, to the file
// that holds the content. That file is replaced, so the links stay links. The end of a chain may
// not exist yet: it is the file to create.
bool FollowLinks(const std::string &path, std::string &target, int &error)
{
    fs::path current = path;
    for (int hop = 0; hop <= maxLinkHops; hop++)
    {
        struct stat status = {};
        if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        {
            target = current.string();
            return true;
        }
        std::error_code failure;
        const fs::path next = fs::read_symlink(current, failure);
        if (failure)
        {
            error = failure.value();
            return false;
        }
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    error = ELOOP;
    return false;
}

std::string FolderOf(const std::string &file)
{
    const fs::path folder = fs::path(file).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// The folder, opened to be synced after the rename and locked while it is written in: two games
// saving in one folder share the one temporary name, and the lock keeps one from renaming the
// other's half-written file into place. Best effort: a folder that cannot be opened or locked is
// written without it.
int OpenAndLockFolder(const std::string &folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        while (flock(fd, LOCK_EX) != 0 && errno == EINTR)
        {
        }
    }
    return fd;
}

enum class ReplaceStep
{
    Done,
    MakeTemporary,
    WriteTemporary,
    Rename,
};

struct ReplaceResult
{
    ReplaceStep failed = ReplaceStep::Done;
    int error = 0;
};

// Writes the whole content beside the target and renames it over the target. The temporary file is
// synced before the rename, so a crash after it cannot leave an empty file in place of the old one.
ReplaceResult ReplaceBeside(const std::string &target, const std::string &content, const struct stat *old,
                            int folderFd)
{
    const std::string temporary = target + temporarySuffix;
    // A leftover of a killed run. unlink never removes a folder, and of a link it removes the link,
    // not what it leads to; whatever stays in the way makes the exclusive open below fail.
    unlink(temporary.c_str());
    FileDescriptor file(
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, newFileMode));
    if (file.fd < 0)
    {
        return {ReplaceStep::MakeTemporary, errno};
    }
    if (old != nullptr)
    {
        // The new file takes the old one's owner where allowed and its permission bits, so a save
        // the player made private stays private.
        if (fchown(file.fd, old->st_uid, old->st_gid) != 0)
        {
            // Only root may give a file away; anyone else keeps their own file as it was made.
        }
        fchmod(file.fd, old->st_mode & 07777);
    }
    if (!WriteAll(file.fd, content) || fsync(file.fd) != 0)
    {
        const int error = errno;
        unlink(temporary.c_str());
        return {ReplaceStep::WriteTemporary, error};
    }
    const int closing = close(file.fd);
    file.fd = -1;
    if (closing != 0)
    {
        const int error = errno;
        unlink(temporary.c_str());
        return {ReplaceStep::WriteTemporary, error};
    }
    if (rename(temporary.c_str(), target.c_str()) != 0)
    {
        const int error = errno;
        unlink(temporary.c_str());
        return {ReplaceStep::Rename, error};
    }
    if (folderFd >= 0)
    {
        // Makes the rename itself last; a file system that cannot sync a folder still renamed.
        fsync(folderFd);
    }
    return {};
}

// Overwrites the target where it is. Space is reserved first, so a full disk fails before the
// old content is touched; the file is cut to the new length only after the new bytes are in.
// Returns 0 or errno.
int RewriteInPlace(const std::string &target, const std::string &content)
{
    // Non-blocking, so a pipe without a reader fails at once instead of holding up the shutdown.
    FileDescriptor file(
        open(target.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, newFileMode));
    if (file.fd < 0)
    {
        return errno;
    }
    struct stat status = {};
    const bool regular = fstat(file.fd, &status) == 0 && S_ISREG(status.st_mode);
    if (regular && !content.empty() && fallocate(file.fd, 0, 0, static_cast<off_t>(content.size())) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL)
    {
        return errno;
    }
    if (!WriteAll(file.fd, content))
    {
        return errno;
    }
    if (regular && (ftruncate(file.fd, static_cast<off_t>(content.size())) != 0 || fsync(file.fd) != 0))
    {
        return errno;
    }
    const int closing = close(file.fd);
    file.fd = -1;
    return closing == 0 ? 0 : errno;
}
} // namespace

std::string ReadRegularFile(const std::string &path)
{
    std::string content;
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status = {};
    if (file.fd < 0 || fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode))
    {
        return content;
    }
    char buffer[65536];
    while (true)
    {
        const ssize_t n = read(file.fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
        {
            continue;
        }
        if (n <= 0)
        {
            break;
        }
        content.append(buffer, static_cast<size_t>(n));
    }
    return content;
}

WriteResult WriteFileDurably(const std::string &path, const std::string &content)
{
    WriteResult result;
    result.target = path;
    if (!FollowLinks(path, result.target, result.error))
    {
        return result;
    }
    const std::string &target = result.target;
    struct stat old = {};
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
    {
        // Neither replaced nor written into: whatever the folder holds stays.
        result.error = EISDIR;
        return result;
    }

    const FileDescriptor folder(OpenAndLockFolder(FolderOf(target)));
    if (exists && !S_ISREG(old.st_mode))
    {
        // A device or a pipe cannot be replaced by renaming a file over it, and must not be.
        result.error = RewriteInPlace(target, content);
        result.outcome = result.error == 0 ? WriteOutcome::WrittenThrough : WriteOutcome::Lost;
        return result;
    }

    const ReplaceResult replaced = ReplaceBeside(target, content, exists ? &old : nullptr, folder.fd);
    if (replaced.failed == ReplaceStep::Done)
    {
        result.outcome = WriteOutcome::Replaced;
        return result;
    }
    if (replaced.failed == ReplaceStep::WriteTemporary)
    {
        // The disk refused the bytes: writing over the old file would likely fail the same way and
        // take the old content with it.
        result.error = replaced.error;
        return result;
    }
    const int inPlaceError = RewriteInPlace(target, content);
    if (inPlaceError != 0)
    {
        result.error = inPlaceError;
        return result;
    }
    result.outcome = WriteOutcome::RewrittenInPlace;
    result.error = replaced.error;
    return result;
}
