/*
 * Paints a medal from a small character grid, one filled square per cell. DrawMedalPicture takes
 * the body colour from MedalColor, and PixelColor turns each cell into that colour, a lighter or
 * darker shade of it, or a fixed one, so the same grid serves medals of different colours.
 */
#include "race/medal_picture.h"

namespace
{
// r is ribbon, k outline, H lit, S shaded, M body, and a dot stays unpainted. Each row needs
// medalPictureWidth characters, since the drawing loop indexes it without checking for its end.
const char *const medalRows[medalPictureHeight] = {
    "rr...rr", ".rr.rr.", "..rrr..", ".kkkkk.", "kHHMMMk", "kHMMMSk", "kMMMSSk", ".kkkkk.",
};

constexpr Color ribbonColor = {206, 44, 40, 255};
constexpr Color outlineColor = {24, 22, 28, 255};

unsigned char Lighter(unsigned char channel)
{
    // Half of what is left up to 255, so it cannot overflow: 40 becomes 40 + 215 / 2 = 147.
    return static_cast<unsigned char>(channel + (255 - channel) / 2);
}

unsigned char Darker(unsigned char channel)
{
    return static_cast<unsigned char>(channel * 2 / 3);
}

Color PixelColor(char cell, Color body)
{
    switch (cell)
    {
        case 'r':
            return ribbonColor;
        case 'k':
            return outlineColor;
        case 'H':
            return {Lighter(body.r), Lighter(body.g), Lighter(body.b), 255};
        case 'S':
            return {Darker(body.r), Darker(body.g), Darker(body.b), 255};
        default:
            return body;
    }
}
} // namespace

Color MedalColor(Medal medal)
{
    switch (medal)
    {
        case Medal::Author:
            return {40, 196, 172, 255};
        case Medal::Gold:
            return {240, 188, 36, 255};
        case Medal::Silver:
            return {184, 192, 204, 255};
        case Medal::Bronze:
            return {196, 116, 56, 255};
        case Medal::None:
            break;
    }
    return BLANK;
}

void DrawMedalPicture(Medal medal, int x, int y, int scale)
{
    if (medal == Medal::None)
    {
        return;
    }
    const Color body = MedalColor(medal);
    for (int row = 0; row < medalPictureHeight; row++)
    {
        for (int column = 0; column < medalPictureWidth; column++)
        {
            const char cell = medalRows[row][column];
            if (cell != '.')
            {
                DrawRectangle(x + column * scale, y + row * scale, scale, scale, PixelColor(cell, body));
            }
        }
    }
}
