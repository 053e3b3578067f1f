#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

// What the map check learns of a tileset's picture from its first bytes alone: whether the game
// can read it, and its size. Nothing is decoded, so the tool's memory does not follow the size of
// the pictures it checks.
namespace RayTiled
{

enum class PictureVerdict
{
    Readable,       // its header is one the game decodes; width and height are its size
    Unreadable,     // missing, not a regular file, empty or damaged
    OtherFormat,    // a kind of picture the game cannot read, named by format
    OtherExtension, // a name whose extension the game does not read pictures by
};

struct PictureHeader
{
    PictureVerdict verdict = PictureVerdict::Unreadable;
    int32_t width = 0;
    int32_t height = 0;
    // The kind of picture the bytes show ("PNG", "JPEG"), or that the extension names when the
    // bytes show none; empty when neither tells.
    std::string format;
    // The name's extension as the game takes it: from its last dot, empty when it has none.
    std::string extension;
    // Why an unreadable picture is; empty for a file that does not exist.
    std::string reason;
};

// Every picture the reader asked for, by the path it asked with.
using PictureHeaders = std::map<std::string, PictureHeader>;

// The kinds of picture the game reads, each by its own extension written all in small or all
// in capital letters, as a sentence names them.
constexpr const char *gameFormats = "PNG, BMP, GIF, QOI and DDS";
bool IsGameFormat(const std::string &format);

// No header this tool reads runs past this many bytes.
constexpr size_t pictureHeaderBytes = 64;

// The header of the picture file at path. Only a regular file is read, never waiting on it, and
// no more than pictureHeaderBytes of it.
PictureHeader ReadPictureHeader(const std::string &path);

// The header from a picture's first bytes; the path's extension decides, as it does in the
// game, which kinds of picture the bytes may be.
PictureHeader PictureHeaderFromBytes(const std::string &path, const uint8_t *bytes, size_t size);

} // namespace RayTiled
