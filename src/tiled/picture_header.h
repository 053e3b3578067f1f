#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

// What a tileset's picture is, learnt from its first bytes alone: whether the game can read it,
// and its size. The game asks before it decodes a picture, so a header that claims more pixels
// than a map may hold, or that its decoder would read past, never reaches the decoder; the map
// check asks instead of decoding, so its memory does not follow the size of the pictures.
namespace RayTiled
{

enum class PictureVerdict
{
    Readable,       // its header is one the game decodes; width and height are its size
    Unreadable,     // missing, not a regular file, empty, too large a file or damaged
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
    // Why an unreadable picture is, as a sentence of its own ("it ends inside its PNG header");
    // empty for a file that does not exist.
    std::string reason;
};

// Every picture the reader asked for, by the path it asked with.
using PictureHeaders = std::map<std::string, PictureHeader>;

// The kinds of picture the game reads, each by its own extension written all in small or all
// in capital letters, as a sentence names them.
constexpr const char *gameFormats = "PNG, BMP, GIF, QOI and DDS";
bool IsGameFormat(const std::string &format);

// A picture file larger than this is refused unread: the map's pictures hold no more pixels
// than this many bytes can carry.
constexpr size_t maxPictureFileBytes = static_cast<size_t>(1) << 28;

// No header read here runs past this many bytes (a DDS header's 128).
constexpr size_t pictureHeaderBytes = 128;

// The header of the picture file at path. Only a regular file of at most maxPictureFileBytes is
// read, never waiting on it, and no more than pictureHeaderBytes of it.
PictureHeader ReadPictureHeader(const std::string &path);

// The header from a picture's first bytes, size of them (all of the first pictureHeaderBytes that
// the file holds), out of the fileSize bytes of the whole file; the bytes past pictureHeaderBytes
// are never looked at. The path's extension decides, as it does in the game, which kinds of
// picture the bytes may be.
PictureHeader PictureHeaderFromBytes(const std::string &path, const uint8_t *bytes, size_t size,
                                     uint64_t fileSize);

} // namespace RayTiled
