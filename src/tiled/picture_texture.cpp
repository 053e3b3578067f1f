/*
 * Turns a picture file into a texture in stages, any of which can end the load: the bytes are
 * read, the header judged, its pixel count held against the allowance, the image decoded, counted
 * again and uploaded. Stopping early returns a texture of id 0, with either failure words or
 * tooLarge set, not both.
 */
#include "tiled/picture_texture.h"

#include "tiled/picture_header.h"
#include "tiled/regular_file.h"

namespace RayTiled
{

PictureLoad LoadPictureTexture(const std::string &path, uint64_t maxPixels)
{
    PictureLoad load;
    FileBytes bytes;
    if (!ReadRegularFile(path, maxPictureFileBytes, bytes, load.failure))
    {
        TraceLog(LOG_WARNING, "FILEIO: [%s] Failed to open file: it %s", path.c_str(), load.failure.c_str());
        return load;
    }
    // The decoders allocate what the header claims before they look at the pixels, and some read
    // as far as it says whatever the file holds: the header decides first.
    const PictureHeader header = PictureHeaderFromBytes(
        path, reinterpret_cast<const uint8_t *>(bytes.data.get()), bytes.size, bytes.size);
    if (header.verdict != PictureVerdict::Readable)
    {
        const std::string why =
            header.reason.empty() ? "it is not a picture the game can read" : header.reason;
        TraceLog(LOG_WARNING, "IMAGE: [%s] Failed to load image data: %s", path.c_str(), why.c_str());
        // Reads on from the file's name, as in "is not a picture the game can read: it ends inside
        // its PNG header".
        load.failure =
            "is not a picture the game can read" + (header.reason.empty() ? "" : ": " + header.reason);
        return load;
    }
    // Widened before multiplying: 65536 x 65536 is 2^32, past what int32_t holds.
    const uint64_t pixels = static_cast<uint64_t>(header.width) * static_cast<uint64_t>(header.height);
    if (pixels > maxPixels)
    {
        TraceLog(LOG_WARNING,
                 "IMAGE: [%s] Not decoded: its header gives %d x %d pixels, more than the map may still hold",
                 path.c_str(), header.width, header.height);
        load.tooLarge = true;
        return load;
    }
    const char *extension = GetFileExtension(path.c_str());
    // The size fits an int, since the read stopped at 2^28 bytes.
    const Image image = LoadImageFromMemory(extension != nullptr ? extension : "",
                                            reinterpret_cast<const unsigned char *>(bytes.data.get()),
                                            static_cast<int>(bytes.size));
    // The decoded image has its own memory, so the file's bytes go before the upload.
    bytes = {};
    if (image.data == nullptr)
    {
        load.failure = "is not a picture the game can read";
        return load;
    }
    // The caller's allowance is charged by the decoded size, so that is checked too.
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
