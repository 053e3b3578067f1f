#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "tiled/large_room.h"

// The files a map names (the map itself, its separate tilesets, its pictures) are read only when
// they are regular files: a named pipe would block the reader before any window opens, and a
// device could give bytes forever.
namespace RayTiled
{

// The bytes of a file as read, in a buffer of their own: never zeroed nor copied on the way, and
// in huge pages when large.
struct FileBytes
{
    Room data;
    size_t size = 0;

    std::string_view View() const
    {
        return {data.get(), size};
    }
};

// Whether path is a regular file that can be opened for reading; false otherwise, with the reason
// as words that follow the file's name: "is not a regular file", "cannot be read: " and why.
// Never blocks.
bool CheckRegularFile(const std::string &path, std::string &reason);

// Reads the whole of the regular file at path into bytes, which it replaces. False, with the
// reason as CheckRegularFile words it and bytes empty, when the file is not a regular file,
// cannot be opened or read, or holds more than maxBytes ("is larger than ..."). Opening it never
// blocks, so a named pipe is refused at once.
bool ReadRegularFile(const std::string &path, size_t maxBytes, FileBytes &bytes, std::string &reason);

// Whether a reason ReadRegularFile gave says the file holds more than it was allowed to.
bool IsTooLargeReason(const std::string &reason);

} // namespace RayTiled
