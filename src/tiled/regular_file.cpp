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

std::string SizeText(size_t bytes)
{
    return bytes % (size_t(1) << 20) == 0 ? std::to_string(bytes >> 20) + " MiB"
                                          : std::to_string(bytes) + " bytes";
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

bool ReadRegularFile(const std::string &path, size_t maxBytes, std::string &contents, std::string &reason)
{
    contents.clear();
    struct stat status = {};
    const int fd = OpenRegularFile(path, status, reason);
    if (fd < 0)
    {
        return false;
    }
    const auto tooLarge = [&]()
    {
        close(fd);
        contents.clear();
        contents.shrink_to_fit();
        reason = "is larger than " + SizeText(maxBytes);
        return false;
    };
    if (status.st_size < 0 || static_cast<unsigned long long>(status.st_size) > maxBytes)
    {
        return tooLarge();
    }
    // The size from fstat is only where reading starts: the file may change while it is read.
    contents.resize(static_cast<size_t>(status.st_size));
    size_t used = 0;
    for (;;)
    {
        if (used == contents.size())
        {
            if (contents.size() > maxBytes)
            {
                return tooLarge();
            }
            contents.resize(std::min(maxBytes + 1, std::max<size_t>(contents.size() * 2, 4096)));
        }
        const ssize_t count = read(fd, contents.data() + used, contents.size() - used);
        if (count < 0 && errno == EINTR)
        {
            continue;
        }
        if (count < 0)
        {
            reason = std::string("cannot be read: ") + std::strerror(errno);
            close(fd);
            contents.clear();
            return false;
        }
        if (count == 0)
        {
            break;
        }
        used += static_cast<size_t>(count);
    }
    close(fd);
    contents.resize(used);
    return true;
}

} // namespace RayTiled
