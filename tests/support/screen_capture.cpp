/*
 * Copies the pixels read from an X display into a raylib image that the caller then owns.
 */
#include "support/screen_capture.h"

#include <cstring>
#include <vector>

#include "support/x_display.h"

Image CaptureScreen(const std::string &display)
{
    Image image = {};
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
    if (!ReadScreen(display, width, height, pixels) || width <= 0 || height <= 0)
    {
        return image;
    }
    // The image outlives pixels, so it needs its own copy, from raylib's allocator because
    // UnloadImage frees it with raylib's.
    image.data = MemAlloc(static_cast<unsigned int>(pixels.size()));
    std::memcpy(image.data, pixels.data(), pixels.size());
    image.width = width;
    image.height = height;
    image.mipmaps = 1;
    image.format = PIXELFORMAT_UNCOMPRESSED_R8G8B8A8;
    return image;
}
