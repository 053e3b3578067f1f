/*
 * Turns character grids into raylib images, resizes images and saves them as PNG. DrawGrid does
 * the painting, and ImageFromGrid is the same on a fresh transparent image. Images returned from
 * here belong to the caller, who unloads them.
 */
#include "pixel_art.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/file_output.h"

namespace
{

// The first matching entry wins; without a match the colour is left untouched.
bool FindColor(const Palette &palette, char key, Color *color)
{
    for (const PaletteEntry &entry : palette)
    {
        if (entry.key == key)
        {
            *color = entry.color;
            return true;
        }
    }
    return false;
}

} // namespace

void DrawGrid(Image *image, const PixelGrid &grid, const Palette &palette, int x, int y, int scale)
{
    for (size_t row = 0; row < grid.size(); row++)
    {
        for (size_t column = 0; column < grid[row].size(); column++)
        {
            Color color = BLANK;
            if (!FindColor(palette, grid[row][column], &color))
            {
                continue;
            }
            const int left = x + static_cast<int>(column) * scale;
            const int top = y + static_cast<int>(row) * scale;
            ImageDrawRectangle(image, left, top, scale, scale, color);
        }
    }
}

Image ImageFromGrid(const PixelGrid &grid, const Palette &palette)
{
    const int height = static_cast<int>(grid.size());
    // The first row sets the width for the whole image, so rows should be equally long.
    const int width = grid.empty() ? 0 : static_cast<int>(grid[0].size());
    Image image = GenImageColor(width, height, BLANK);
    DrawGrid(&image, grid, palette, 0, 0);
    return image;
}

Image ScaleNearest(const Image &source, int width, int height)
{
    Image scaled = GenImageColor(width, height, BLANK);
    for (int y = 0; y < height; y++)
    {
        for (int x = 0; x < width; x++)
        {
            // Integer form of (x + 0.5) * source / target. From 48 to 16, x = 0 gives 48 / 32 = 1
            // and x = 1 gives 144 / 32 = 4, the middle of each three.
            const int sourceX = (2 * x + 1) * source.width / (2 * width);
            const int sourceY = (2 * y + 1) * source.height / (2 * height);
            ImageDrawPixel(&scaled, x, y, GetImageColor(source, sourceX, sourceY));
        }
    }
    return scaled;
}

void SaveImage(const Image &image, const std::string &path)
{
    if (!WritePng(image, path))
    {
        std::fprintf(stderr, "assetgen: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        std::exit(1);
    }
}
