#include "tiled/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace RayTiled
{

namespace
{

const std::string tooLargeWords = "is larger than ";

// Opened without blocking: a named pipe with no writer would otherwise hold the open forever.
// -1 with the reason when the path cannot be opened or is not a regular file.
int OpenRegularFile(const std::string &path, struct stat &status, std::string &reason)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
    {
        reason = std::string("cannot be read: ") + std::strerror(errno);
        return -1;
    }
    if (fstat(fd, &status) != 0)
    {
        reason = std::string("cannot be read: ") + std::strerror(errno);
        close(fd);
        return -1;
    }
    if (!S_ISREG(status.st_mode))
    {
        reason = "is not a regular file";
        close(fd);
        return -1;
    }
    return fd;
}

std::string TooLarge(size_t maxBytes)
{
    return tooLargeWords + (maxBytes % (size_t(1) << 20) == 0 ? std::to_string(maxBytes >> 20) + " MiB"
                                                              : std::to_string(maxBytes) + " bytes");
}

// Reads to the end of the file into a buffer sized for what fstat said, and one byte more to
// find the end without a second buffer; a file that grows while it is read gets a larger one.
bool ReadToEnd(int fd, size_t expected, size_t maxBytes, FileBytes &bytes, std::string &reason)
{
    size_t room = std::min(expected, maxBytes) + 1;
    bytes.data = AllocateRoom(room);
    size_t used = 0;
    for (;;)
    {
        if (used == room)
        {
            if (room > maxBytes)
            {
                reason = TooLarge(maxBytes);
                return false;
            }
            const size_t larger = std::min(maxBytes + 1, std::max<size_t>(room * 2, 4096));
            Room grown = AllocateRoom(larger);
            std::memcpy(grown.get(), bytes.data.get(), used);
            bytes.data = std::move(grown);
            room = larger;
        }
        const ssize_t count = read(fd, bytes.data.get() + used, room - used);
        if (count < 0 && errno == EINTR)
        {
            continue;
        }
        if (count < 0)
        {
            reason = std::string("cannot be read: ") + std::strerror(errno);
            return false;
        }
        if (count == 0)
        {
            bytes.size = used;
            return true;
        }
        used += static_cast<size_t>(count);
    }
}

} // namespace

bool CheckRegularFile(const std::string &path, std::string &reason)
{
    struct stat status = {};
    const int fd = OpenRegularFile(path, status, reason);
    if (fd < 0)
    {
        return false;
    }
    close(fd);
    return true;
}

bool ReadRegularFile(const std::string &path, size_t maxBytes, FileBytes &bytes, std::string &reason)
{
    bytes = {};
    struct stat status = {};
    const int fd = OpenRegularFile(path, status, reason);
    if (fd < 0)
    {
        return false;
    }
    bool read = false;
    if (status.st_size < 0 || static_cast<unsigned long long>(status.st_size) > maxBytes)
    {
        reason = TooLarge(maxBytes);
    }
    else
    {
        read = ReadToEnd(fd, static_cast<size_t>(status.st_size), maxBytes, bytes, reason);
    }
    close(fd);
    if (!read)
    {
        bytes = {};
    }
    return read;
}

bool IsTooLargeReason(const std::string &reason)
{
    return reason.rfind(tooLargeWords, 0) == 0;
}

} // namespace RayTiled
