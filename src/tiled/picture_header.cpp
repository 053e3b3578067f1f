#include "tiled/picture_header.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

namespace RayTiled
{

namespace
{

// The decoders' own limits on a picture's size, past which the game gets no picture: stb_image's
// largest side, its largest decoded picture in bytes, and QOI's largest number of pixels.
constexpr uint64_t maxPictureSide = uint64_t(1) << 24;
constexpr uint64_t maxDecodedBytes = uint64_t(1) << 30;
constexpr uint64_t maxQoiPixels = 400000000;

uint32_t Big32(const uint8_t *bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

uint32_t Little16(const uint8_t *bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8;
}

uint32_t Little32(const uint8_t *bytes)
{
    return Little16(bytes) | Little16(bytes + 2) << 16;
}

bool StartsWith(const uint8_t *bytes, size_t size, std::string_view start, size_t at = 0)
{
    return size >= at + start.size() && std::memcmp(bytes + at, start.data(), start.size()) == 0;
}

// The kind of picture its first bytes show; empty when they show none this tool knows.
std::string ContentFormat(const uint8_t *bytes, size_t size)
{
    if (StartsWith(bytes, size, "\x89PNG\r\n\x1a\n"))
    {
        return "PNG";
    }
    if (StartsWith(bytes, size, "BM"))
    {
        return "BMP";
    }
    if (StartsWith(bytes, size, "GIF87a") || StartsWith(bytes, size, "GIF89a"))
    {
        return "GIF";
    }
    if (StartsWith(bytes, size, "qoif"))
    {
        return "QOI";
    }
    if (StartsWith(bytes, size, "DDS "))
    {
        return "DDS";
    }
    if (StartsWith(bytes, size, "\xff\xd8\xff"))
    {
        return "JPEG";
    }
    if (StartsWith(bytes, size, "8BPS"))
    {
        return "PSD";
    }
    if (StartsWith(bytes, size, "RIFF") && StartsWith(bytes, size, "WEBP", 8))
    {
        return "WebP";
    }
    if (StartsWith(bytes, size, std::string_view("II*\0", 4)) ||
        StartsWith(bytes, size, std::string_view("MM\0*", 4)))
    {
        return "TIFF";
    }
    if (StartsWith(bytes, size, "ftypavif", 4))
    {
        return "AVIF";
    }
    if (StartsWith(bytes, size, "#?RADIANCE") || StartsWith(bytes, size, "#?RGBE"))
    {
        return "HDR";
    }
    return "";
}

// The kind of picture an extension names, in whatever case it is written; empty for one that
// names none this tool knows.
std::string ExtensionFormat(const std::string &extension)
{
    std::string lower;
    for (const char c : extension)
    {
        lower += char(std::tolower(static_cast<unsigned char>(c)));
    }
    static const std::map<std::string, std::string> formats = {
        {".png", "PNG"},  {".bmp", "BMP"},   {".gif", "GIF"},   {".qoi", "QOI"}, {".dds", "DDS"},
        {".jpg", "JPEG"}, {".jpeg", "JPEG"}, {".tga", "TGA"},   {".psd", "PSD"}, {".webp", "WebP"},
        {".tif", "TIFF"}, {".tiff", "TIFF"}, {".avif", "AVIF"}, {".hdr", "HDR"}, {".svg", "SVG"},
        {".pic", "PIC"},  {".ppm", "PNM"},   {".pgm", "PNM"},   {".ktx", "KTX"}, {".pvr", "PVR"},
    };
    const auto found = formats.find(lower);
    return found == formats.end() ? "" : found->second;
}

// The system's text for an error, as the rest of a sentence.
std::string ErrorText(int error)
{
    std::string text = std::strerror(error);
    text[0] = char(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

std::string SizeText(uint64_t width, uint64_t height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

// Each reader gives the reason the game would fail the picture, or an empty one and its size.
std::string ReadPngSize(const uint8_t *bytes, size_t size, uint64_t &width, uint64_t &height)
{
    // The IHDR chunk must come first, with its 13 bytes.
    if (size < 29)
    {
        return "it ends inside its PNG header";
    }
    if (Big32(bytes + 8) != 13 || !StartsWith(bytes, size, "IHDR", 12))
    {
        return "its PNG header is damaged";
    }
    width = Big32(bytes + 16);
    height = Big32(bytes + 20);
    const uint8_t depth = bytes[24];
    const uint8_t colour = bytes[25];
    const bool depthKnown = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    const bool palette = colour == 3;
    const bool colourKnown = colour <= 6 && (palette ? depth != 16 : (colour & 1) == 0);
    if (!depthKnown || !colourKnown || bytes[26] != 0 || bytes[27] != 0 || bytes[28] > 1)
    {
        return "its PNG header is damaged";
    }
    if (width == 0 || height == 0)
    {
        return "its PNG header gives it no pixels";
    }
    // A palette picture is decoded at four bytes a pixel, the others at one byte a channel.
    const uint64_t channels = palette ? 4 : (colour & 2 ? 3 : 1) + (colour & 4 ? 1 : 0);
    if (width > maxPictureSide || height > maxPictureSide || maxDecodedBytes / width / channels < height)
    {
        return "at " + SizeText(width, height) + " pixels it is larger than the game decodes";
    }
    return "";
}

std::string ReadBmpSize(const uint8_t *bytes, size_t size, uint64_t &width, uint64_t &height)
{
    if (size < 26)
    {
        return "it ends inside its BMP header";
    }
    const uint32_t headerSize = Little32(bytes + 14);
    if (headerSize != 12 && headerSize != 40 && headerSize != 56 && headerSize != 108 && headerSize != 124)
    {
        return "its BMP header is of a kind the game does not read";
    }
    if (headerSize == 12)
    {
        width = Little16(bytes + 18);
        height = Little16(bytes + 20);
    }
    else
    {
        if (size < 34)
        {
            return "it ends inside its BMP header";
        }
        // A negative height marks rows stored from the top down.
        width = Little32(bytes + 18);
        const int64_t signedHeight = int32_t(Little32(bytes + 22));
        height = uint64_t(signedHeight < 0 ? -signedHeight : signedHeight);
        // The decoder reads the compression as a signed number.
        const int32_t compression = int32_t(Little32(bytes + 30));
        if (compression == 1 || compression == 2 || compression >= 4)
        {
            return "its BMP compression is one the game does not read";
        }
    }
    if (Little16(bytes + (headerSize == 12 ? 22 : 26)) != 1)
    {
        return "its BMP header is damaged";
    }
    if (width == 0 || height == 0)
    {
        return "its BMP header gives it no pixels";
    }
    if (width > maxPictureSide || height > maxPictureSide)
    {
        return "at " + SizeText(width, height) + " pixels it is larger than the game decodes";
    }
    return "";
}

std::string ReadGifSize(const uint8_t *bytes, size_t size, uint64_t &width, uint64_t &height)
{
    if (size < 10)
    {
        return "it ends inside its GIF header";
    }
    // The decoder gives the first frame on the whole logical screen, whatever the frame's own
    // size, and holds several bytes for each of its pixels while it decodes.
    width = Little16(bytes + 6);
    height = Little16(bytes + 8);
    if (width == 0 || height == 0)
    {
        return "its GIF header gives it no pixels";
    }
    if (4 * width * height > uint64_t(INT32_MAX))
    {
        return "at " + SizeText(width, height) + " pixels it is larger than the game decodes";
    }
    return "";
}

std::string ReadQoiSize(const uint8_t *bytes, size_t size, uint64_t fileSize, uint64_t &width,
                        uint64_t &height)
{
    // The decoder wants the 14 bytes of the header and the 8 of the end marker.
    if (size < 14 || fileSize < 22)
    {
        return "it ends inside its QOI header";
    }
    width = Big32(bytes + 4);
    height = Big32(bytes + 8);
    if ((bytes[12] != 3 && bytes[12] != 4) || bytes[13] > 1)
    {
        return "its QOI header is damaged";
    }
    if (width == 0 || height == 0)
    {
        return "its QOI header gives it no pixels";
    }
    if (height >= maxQoiPixels / width)
    {
        return "at " + SizeText(width, height) + " pixels it is larger than the game decodes";
    }
    return "";
}

// How the game's DDS loader keeps a picture's pixels: bits a pixel when uncompressed, or bytes a
// block of 4 x 4 pixels when compressed.
struct DdsLayout
{
    uint64_t bitsPerPixel = 0;
    uint64_t blockBytes = 0;
};

// The layout the loader gives the pixel format, in the order it tries them; none for a format
// it gives no picture of, or no texture.
DdsLayout DdsLayoutOf(const uint8_t *header)
{
    const uint32_t flags = Little32(header + 80);
    const uint32_t fourcc = Little32(header + 84);
    const uint32_t bitCount = Little32(header + 88);
    const uint32_t alphaMask = Little32(header + 104);
    DdsLayout layout;
    if (bitCount == 16)
    {
        const bool oneOrFourBitAlpha = flags == 0x41 && (alphaMask == 0x8000 || alphaMask == 0xf000);
        layout.bitsPerPixel = flags == 0x40 || oneOrFourBitAlpha ? 16 : 0;
    }
    else if ((flags == 0x40 && bitCount == 24) || (flags == 0x41 && bitCount == 32))
    {
        layout.bitsPerPixel = bitCount;
    }
    else if (flags == 0x04 || flags == 0x05)
    {
        const bool dxt1 = fourcc == 0x31545844;
        layout.blockBytes = dxt1 ? 8 : (fourcc == 0x33545844 || fourcc == 0x35545844 ? 16 : 0);
    }
    return layout;
}

std::string ReadDdsSize(const uint8_t *bytes, size_t size, uint64_t fileSize, uint64_t &width,
                        uint64_t &height)
{
    // The loader reads the whole header unchecked.
    constexpr size_t headerSize = 128;
    if (size < headerSize || fileSize < headerSize)
    {
        return "it ends inside its DDS header";
    }
    if (Little32(bytes + 4) != 124)
    {
        return "its DDS header is damaged";
    }
    height = Little32(bytes + 12);
    width = Little32(bytes + 16);
    const uint64_t linearSize = Little32(bytes + 20);
    const uint64_t mipmapCount = Little32(bytes + 28);
    if (width == 0 || height == 0)
    {
        return "its DDS header gives it no pixels";
    }
    if (width > maxPictureSide || height > maxPictureSide)
    {
        return "at " + SizeText(width, height) + " pixels it is larger than the game decodes";
    }
    const DdsLayout layout = DdsLayoutOf(bytes);
    if (layout.bitsPerPixel == 0 && layout.blockBytes == 0)
    {
        return "its DDS pixel format is one the game does not read";
    }
    // A chain of mipmaps ends at one pixel.
    uint64_t levels = 1;
    while ((std::max(width, height) >> levels) != 0)
    {
        levels++;
    }
    if (mipmapCount > levels)
    {
        return "its DDS header is damaged";
    }
    // The loader copies the pixels the header promises, and a third more for mipmaps, without
    // looking at the file's size; the upload then reads every level from that copy.
    const uint64_t promised = layout.blockBytes != 0 ? linearSize : width * height * layout.bitsPerPixel / 8;
    const uint64_t copied = mipmapCount > 1 ? promised + promised / 3 : promised;
    uint64_t uploaded = 0;
    for (uint64_t level = 0; level < std::max<uint64_t>(mipmapCount, 1); level++)
    {
        const uint64_t w = std::max<uint64_t>(width >> level, 1);
        const uint64_t h = std::max<uint64_t>(height >> level, 1);
        uploaded += layout.blockBytes != 0 ? (w + 3) / 4 * ((h + 3) / 4) * layout.blockBytes
                                           : w * h * layout.bitsPerPixel / 8;
    }
    if (copied > uint64_t(INT32_MAX))
    {
        return "at " + SizeText(width, height) + " pixels it is larger than the game decodes";
    }
    if (copied > fileSize - headerSize)
    {
        return "its DDS file holds less than its " + SizeText(width, height) + " pixels need";
    }
    if (uploaded > copied)
    {
        return "its DDS levels take more bytes than the game copies of them";
    }
    return "";
}

// The picture read as the format its bytes show, which the game reads.
void ReadSize(const std::string &format, const uint8_t *bytes, size_t size, uint64_t fileSize,
              PictureHeader &header)
{
    uint64_t width = 0;
    uint64_t height = 0;
    std::string reason;
    if (format == "PNG")
    {
        reason = ReadPngSize(bytes, size, width, height);
    }
    else if (format == "BMP")
    {
        reason = ReadBmpSize(bytes, size, width, height);
    }
    else if (format == "GIF")
    {
        reason = ReadGifSize(bytes, size, width, height);
    }
    else if (format == "QOI")
    {
        reason = ReadQoiSize(bytes, size, fileSize, width, height);
    }
    else
    {
        reason = ReadDdsSize(bytes, size, fileSize, width, height);
    }
    if (!reason.empty())
    {
        header.reason = reason;
        return;
    }
    header.verdict = PictureVerdict::Readable;
    header.width = int32_t(width);
    header.height = int32_t(height);
}

} // namespace

bool IsGameFormat(const std::string &format)
{
    return format == "PNG" || format == "BMP" || format == "GIF" || format == "QOI" || format == "DDS";
}

PictureHeader PictureHeaderFromBytes(const std::string &path, const uint8_t *bytes, size_t size,
                                     uint64_t fileSize)
{
    PictureHeader header;
    // As the game takes it: from the last dot of the whole path, none when that is its first
    // character.
    const size_t dot = path.rfind('.');
    header.extension = dot == std::string::npos || dot == 0 ? "" : path.substr(dot);
    const std::string content = ContentFormat(bytes, size);
    header.format = content.empty() ? ExtensionFormat(header.extension) : content;
    if (size == 0)
    {
        header.reason = "it is empty";
        return header;
    }
    // The game picks its decoder by the extension, written all in small or all in capital
    // letters; the PNG decoder also reads BMP and GIF bytes.
    const std::string &e = header.extension;
    std::vector<std::string> decoded;
    if (e == ".png" || e == ".PNG" || e == ".bmp" || e == ".BMP" || e == ".gif" || e == ".GIF")
    {
        decoded = {"PNG", "BMP", "GIF"};
    }
    else if (e == ".qoi" || e == ".QOI")
    {
        decoded = {"QOI"};
    }
    else if (e == ".dds" || e == ".DDS")
    {
        decoded = {"DDS"};
    }
    if (decoded.empty())
    {
        const bool gameFormat = IsGameFormat(header.format);
        header.verdict = gameFormat || header.format.empty() ? PictureVerdict::OtherExtension
                                                             : PictureVerdict::OtherFormat;
        return header;
    }
    if (std::find(decoded.begin(), decoded.end(), content) != decoded.end())
    {
        ReadSize(content, bytes, size, fileSize, header);
        return header;
    }
    if (!content.empty() && !IsGameFormat(content))
    {
        header.verdict = PictureVerdict::OtherFormat;
        return header;
    }
    header.reason =
        "its first bytes are not those of a " +
        (decoded.size() == 1 ? decoded[0] : decoded[0] + ", " + decoded[1] + " or " + decoded[2]) +
        " picture";
    return header;
}

PictureHeader ReadPictureHeader(const std::string &path)
{
    PictureHeader header;
    // A pipe or a device could keep a read waiting for ever; it is refused before any read.
    const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file < 0)
    {
        header.reason = errno == ENOENT || errno == ENOTDIR ? "" : ErrorText(errno);
        return header;
    }
    struct stat status = {};
    if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode))
    {
        close(file);
        header.reason = "it is not a regular file";
        return header;
    }
    if (uint64_t(status.st_size) > maxPictureFileBytes)
    {
        close(file);
        header.reason = "it is larger than the " + std::to_string(maxPictureFileBytes >> 20) +
                        " MiB the game reads of a picture";
        return header;
    }
    uint8_t bytes[pictureHeaderBytes];
    size_t size = 0;
    int error = 0;
    while (size < sizeof(bytes))
    {
        const ssize_t count = read(file, bytes + size, sizeof(bytes) - size);
        if (count < 0 && errno == EINTR)
        {
            continue;
        }
        if (count <= 0)
        {
            error = count < 0 ? errno : 0;
            break;
        }
        size += size_t(count);
    }
    close(file);
    if (error != 0)
    {
        header.reason = ErrorText(error);
        return header;
    }
    return PictureHeaderFromBytes(path, bytes, size, std::max<uint64_t>(uint64_t(status.st_size), size));
}

} // namespace RayTiled
