#include "save/durable_file.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#endif

#include "save/durable_file_testing.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace
{
// A temporary file is named ".<target>" + this + six random characters and made exclusively, so
// it plainly belongs to the game, never is a file of anyone else's, and is the only file a change
// ever removes.
const char *const temporaryMarker = ".zorvants-save.";
// The kernel's own limit on links followed in one path.
const int maxLinkHops = 40;
// New files get whatever the player's umask leaves of this, as any file the game creates would.
const mode_t newFileMode = 0666;
// A file holding a secret is its owner's alone.
const mode_t privateFileMode = 0600;
// A save holds a few short lines. A file thousands of times larger is no save, and reading it
// whole could exhaust the memory.
const off_t maxContentBytes = off_t{64} << 20;
// A change holds the lock for milliseconds; a program that holds it this long is stuck or is no
// game, and a closing game must not wait for it without end.
const std::chrono::seconds lockWait{5};
const std::chrono::milliseconds lockRetry{2};

FileReadFunction readFunction = nullptr;
std::function<void()> lockWaitFunction;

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

ssize_t ReadSome(int fd, void *buffer, size_t size)
{
    return readFunction != nullptr ? readFunction(fd, buffer, size) : read(fd, buffer, size);
}

// Reads from the descriptor's position to the end; 0 or errno. Any error fails the whole read,
// even one after the first lines: a part taken for the whole would be written back without the
// rest. More than `limit` bytes fail it too, before anything is read when the size shows it.
int ReadToEnd(int fd, std::string &content, off_t limit = maxContentBytes)
{
    struct stat status = {};
    if (fstat(fd, &status) == 0 && status.st_size > limit)
    {
        return EFBIG;
    }
    char buffer[65536];
    while (true)
    {
        const ssize_t n = ReadSome(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
        {
            continue;
        }
        if (n < 0)
        {
            const int error = errno;
            content.clear();
            return error;
        }
        if (n == 0)
        {
            return 0;
        }
        // The file may grow while it is read.
        if (content.size() + static_cast<size_t>(n) > static_cast<size_t>(limit))
        {
            content.clear();
            return EFBIG;
        }
        content.append(buffer, static_cast<size_t>(n));
    }
}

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

// Takes the lock (LOCK_SH or LOCK_EX), waiting for whoever holds it until the deadline; false when
// the deadline passed. A file system without locks is used without them.
bool Lock(int fd, int operation, Clock::time_point deadline)
{
    while (flock(fd, operation | LOCK_NB) != 0)
    {
        if (errno == EINTR)
        {
            continue;
        }
        if (errno != EWOULDBLOCK)
        {
            return true;
        }
        if (Clock::now() >= deadline)
        {
            return false;
        }
        if (lockWaitFunction)
        {
            lockWaitFunction();
        }
        std::this_thread::sleep_for(lockRetry);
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

// The target of a change, open for reading and writing and locked.
struct LockedTarget
{
    int fd = -1;
    struct stat status = {};
    // The change made the file, which was missing: if the change fails, the file goes again.
    bool created = false;
};

// Why a target that refused to open for writing is left alone. An open for reading tells a file
// that may only be read from one that may not even be read, and both from one that is missing,
// where the folder refused the new file.
void ExplainRefusal(const std::string &target, int refusal, WriteResult &result)
{
    result.error = refusal;
    if (refusal != EACCES && refusal != EPERM && refusal != EROFS && refusal != ETXTBSY)
    {
        return;
    }
    const int fd = open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0)
    {
        close(fd);
        result.outcome = WriteOutcome::LeftReadOnly;
    }
    else if (errno != ENOENT)
    {
        result.error = errno;
        result.outcome = WriteOutcome::LeftUnreadable;
    }
}

// Opens the target, making it when it is missing, and locks it. The lock belongs to the file, and
// a change replaces the file by renaming another over it: whoever waited for the lock may get it
// on a file no longer at the path. So the lock counts only when the file at the path is still the
// one locked; otherwise it starts again. False, with the reason in result, when the target is left
// alone. Whether the player may write the file is the kernel's answer to opening it for writing,
// not whether a rename in its folder would succeed.
bool OpenLocked(const std::string &target, LockedTarget &locked, WriteResult &result, bool secret)
{
    const Clock::time_point deadline = Clock::now() + lockWait;
    const int flags = O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    while (true)
    {
        locked.created = false;
        int fd = open(target.c_str(), flags);
        if (fd < 0 && errno == ENOENT)
        {
            fd = open(target.c_str(), flags | O_CREAT | O_EXCL, secret ? privateFileMode : newFileMode);
            locked.created = fd >= 0;
        }
        if (fd < 0 && errno == EEXIST && Clock::now() < deadline)
        {
            // Made by another program between the two opens.
            continue;
        }
        if (fd < 0)
        {
            ExplainRefusal(target, errno, result);
            return false;
        }
        if (fstat(fd, &locked.status) != 0 || !S_ISREG(locked.status.st_mode))
        {
            // Turned into something else since it was looked at.
            result.error = S_ISDIR(locked.status.st_mode) ? EISDIR : EINVAL;
            close(fd);
            return false;
        }
        if (!Lock(fd, LOCK_EX, deadline))
        {
            result.outcome = WriteOutcome::LeftLocked;
            result.error = EWOULDBLOCK;
            close(fd);
            return false;
        }
        struct stat atPath = {};
        if (stat(target.c_str(), &atPath) == 0 && atPath.st_dev == locked.status.st_dev &&
            atPath.st_ino == locked.status.st_ino)
        {
            locked.fd = fd;
            return true;
        }
        close(fd);
        if (Clock::now() >= deadline)
        {
            result.outcome = WriteOutcome::LeftLocked;
            result.error = EWOULDBLOCK;
            return false;
        }
    }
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
ReplaceResult ReplaceBeside(const std::string &target, const std::string &content, const struct stat &old,
                            int folderFd, bool secret)
{
    std::string temporary =
        FolderOf(target) + "/." + fs::path(target).filename().string() + temporaryMarker + "XXXXXX";
    FileDescriptor file(mkostemp(temporary.data(), O_CLOEXEC));
    if (file.fd < 0)
    {
        return {ReplaceStep::MakeTemporary, errno};
    }
    // The new file takes the old one's owner where allowed and its permission bits, so a save the
    // player made private stays private.
    if (fchown(file.fd, old.st_uid, old.st_gid) != 0)
    {
        // Only root may give a file away; anyone else keeps their own file as it was made.
    }
    fchmod(file.fd, secret ? privateFileMode : old.st_mode & 07777);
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

// Reserves the file's first size bytes on the disk; 0, or -1 with errno set.
int ReserveSpace(int fd, off_t size)
{
#if defined(__EMSCRIPTEN__)
    // The page's files are in memory, where there is no fallocate and no disk to fill.
    (void)fd;
    (void)size;
    errno = ENOSYS;
    return -1;
#else
    return fallocate(fd, 0, 0, size);
#endif
}

// Overwrites the locked file where it is. Space is reserved first, so a full disk fails before the
// old content is touched; the file is cut to the new length only after the new bytes are in.
// Returns 0 or errno.
int RewriteInPlace(int fd, const std::string &content, bool secret)
{
    if (secret && fchmod(fd, privateFileMode) != 0)
    {
        return errno;
    }
    if (!content.empty() && ReserveSpace(fd, static_cast<off_t>(content.size())) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL)
    {
        return errno;
    }
    if (lseek(fd, 0, SEEK_SET) != 0 || !WriteAll(fd, content) ||
        ftruncate(fd, static_cast<off_t>(content.size())) != 0 || fsync(fd) != 0)
    {
        return errno;
    }
    return 0;
}

// Writes to a device or a pipe; 0 or errno. Non-blocking, so a pipe without a reader fails at once
// instead of holding up the shutdown.
int WriteThrough(const std::string &target, const std::string &content)
{
    FileDescriptor file(open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.fd < 0 || !WriteAll(file.fd, content))
    {
        return errno;
    }
    const int closing = close(file.fd);
    file.fd = -1;
    return closing == 0 ? 0 : errno;
}
} // namespace

void SetFileReadFunction(FileReadFunction read)
{
    readFunction = read;
}

SeamGuard SetLockWaitFunction(std::function<void()> waiting)
{
    lockWaitFunction = std::move(waiting);
    return SeamGuard([] { lockWaitFunction = nullptr; });
}

ReadResult ReadKeptFile(const std::string &path)
{
    return ReadKeptFile(path, static_cast<size_t>(maxContentBytes));
}

ReadResult ReadKeptFile(const std::string &path, size_t maxBytes)
{
    ReadResult result;
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.fd < 0)
    {
        result.error = errno == ENOENT ? 0 : errno;
        return result;
    }
    struct stat status = {};
    if (fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode))
    {
        return result;
    }
    // A file rewritten in place is read only once the rewrite is done. A lock held past the wait is
    // no writer's, and the file is read as it is.
    Lock(file.fd, LOCK_SH, Clock::now() + lockWait);
    result.error = ReadToEnd(file.fd, result.content, static_cast<off_t>(maxBytes));
    return result;
}

namespace
{
// In a page the files live in memory until the page copies them into the browser's storage, and
// a tab that closes runs no code of the game: every change is handed over as it is made.
void KeepInBrowserStorage()
{
#if defined(__EMSCRIPTEN__)
    EM_ASM({
        if (Module.keepFiles)
        {
            Module.keepFiles();
        }
    });
#endif
}

WriteResult ChangeFile(const std::string &path, const ContentChange &change, bool secret)
{
    WriteResult result;
    result.target = path;
    if (!FollowLinks(path, result.target, result.error))
    {
        return result;
    }
    const std::string &target = result.target;
    struct stat status = {};
    const bool exists = stat(target.c_str(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode))
    {
        // Neither replaced nor written into: whatever the folder holds stays.
        result.error = EISDIR;
        return result;
    }
    if (exists && !S_ISREG(status.st_mode) && secret)
    {
        // A secret goes into no pipe or device, where anyone may be reading.
        result.error = EINVAL;
        return result;
    }
    if (exists && !S_ISREG(status.st_mode))
    {
        // A device or a pipe is not read, as it may never end, and not replaced, as it must stay
        // what it is: the new content is written to it.
        result.error = WriteThrough(target, change(""));
        result.outcome = result.error == 0 ? WriteOutcome::WrittenThrough : WriteOutcome::Lost;
        return result;
    }

    LockedTarget locked;
    if (!OpenLocked(target, locked, result, secret))
    {
        return result;
    }
    // Closing the file releases the lock: the last step, after the new content is in place.
    const FileDescriptor file(locked.fd);
    std::string old;
    result.error = ReadToEnd(file.fd, old);
    if (result.error != 0)
    {
        result.outcome = WriteOutcome::LeftUnreadable;
        return result;
    }
    const std::string content = change(old);

    const FileDescriptor folder(open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const ReplaceResult replaced = ReplaceBeside(target, content, locked.status, folder.fd, secret);
    if (replaced.failed == ReplaceStep::Done)
    {
        result.outcome = WriteOutcome::Replaced;
        return result;
    }
    // The disk refused the bytes: writing over the old file would likely fail the same way and take
    // the old content with it.
    int error = replaced.error;
    if (replaced.failed != ReplaceStep::WriteTemporary)
    {
        error = RewriteInPlace(file.fd, content, secret);
    }
    if (error == 0)
    {
        result.outcome = WriteOutcome::RewrittenInPlace;
        result.error = replaced.error;
        return result;
    }
    if (locked.created)
    {
        // Nothing was there before; nothing stays.
        unlink(target.c_str());
    }
    result.error = error;
    return result;
}
} // namespace

WriteResult ChangeFileDurably(const std::string &path, const ContentChange &change)
{
    const WriteResult result = ChangeFile(path, change, false);
    if (result.outcome == WriteOutcome::Replaced || result.outcome == WriteOutcome::RewrittenInPlace)
    {
        KeepInBrowserStorage();
    }
    return result;
}

WriteResult ChangePrivateFileDurably(const std::string &path, const ContentChange &change)
{
    const WriteResult result = ChangeFile(path, change, true);
    if (result.outcome == WriteOutcome::Replaced || result.outcome == WriteOutcome::RewrittenInPlace)
    {
        KeepInBrowserStorage();
    }
    return result;
}
