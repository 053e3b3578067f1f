/*
 * Loads a picture file into a texture while keeping its pixel count within the caller's limit. The
 * file is read whole into memory, a PNG's header is checked before decoding, and other formats are
 * measured once decoded. A refusal for size sets only tooLarge and leaves failure empty, so
 * callers must look at both.
 */
#include "tiled/picture_texture.h"

#include <cstring>
#include <string_view>

#include "tiled/regular_file.h"

namespace RayTiled
{

namespace
{

// The size a PNG's header gives, or false for anything that is not a PNG.
bool PngSize(std::string_view bytes, uint64_t &width, uint64_t &height)
{
    // The file signature, then the first chunk's length and type: 16 bytes, so width sits at byte
    // 16 and height at 20. The embedded zeros rule out strlen.
    constexpr char signature[] = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR";
    constexpr size_t signatureSize = sizeof(signature) - 1;
    if (bytes.size() < signatureSize + 8 || std::memcmp(bytes.data(), signature, signatureSize) != 0)
    {
        return false;
    }
    const auto bigEndian = [&](size_t at)
    {
        uint64_t value = 0;
        for (size_t i = 0; i < 4; i++)
        {
            value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        }
        return value;
    };
    width = bigEndian(signatureSize);
    height = bigEndian(signatureSize + 4);
    return true;
}

} // namespace

PictureLoad LoadPictureTexture(const std::string &path, uint64_t maxPixels)
{
    PictureLoad load;
    FileBytes bytes;
    if (!ReadRegularFile(path, maxPictureFileBytes, bytes, load.failure))
    {
        TraceLog(LOG_WARNING, "FILEIO: [%s] Failed to open file: it %s", path.c_str(), load.failure.c_str());
        return load;
    }
    uint64_t width = 0;
    uint64_t height = 0;
    // Two 32-bit sides multiply without overflow in 64 bits.
    if (PngSize(bytes.View(), width, height) && width * height > maxPixels)
    {
        load.tooLarge = true;
        return load;
    }
    const char *extension = GetFileExtension(path.c_str());
    // The cast to int holds because maxPictureFileBytes is 2^28.
    const Image image = LoadImageFromMemory(extension != nullptr ? extension : "",
                                            reinterpret_cast<const unsigned char *>(bytes.data.get()),
                                            static_cast<int>(bytes.size));
    // Frees the file's bytes before the upload.
    bytes = {};
    if (image.data == nullptr)
    {
        load.failure = "is not a picture the game can read";
        return load;
    }
    if (static_cast<uint64_t>(image.width) * static_cast<uint64_t>(image.height) > maxPixels)
    {
        UnloadImage(image);
        load.tooLarge = true;
        return load;
    }
    load.texture = LoadTextureFromImage(image);
    UnloadImage(image);
    return load;
}

} // namespace RayTiled
