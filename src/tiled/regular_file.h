#pragma once

#include <cstddef>
#include <string>

// The files a map names (the map itself, its separate tilesets, its pictures) are read only when
// they are regular files: a named pipe would block the reader before any window opens, and a
// device could give bytes forever.
namespace RayTiled
{

// Whether path is a regular file that can be opened for reading; false otherwise, with the reason
// as words that follow the file's name: "is not a regular file", "cannot be read: " and why.
// Never blocks.
bool CheckRegularFile(const std::string &path, std::string &reason);

// Reads the whole of the regular file at path into contents, which it replaces. False, with the
// reason as CheckRegularFile words it and contents empty, when the file is not a regular file,
// cannot be opened or read, or holds more than maxBytes ("is larger than ..."). Opening it never
// blocks, so a named pipe is refused at once.
bool ReadRegularFile(const std::string &path, size_t maxBytes, std::string &contents, std::string &reason);

} // namespace RayTiled
