#include "sprites/bitmap_time.h"

#include "sprites/bitmap_text.h"

namespace
{
constexpr float glyphSize = 8.0f;

// A dot of the font's two pixels square, at (x, y) of a cell in the font's own pixels.
void DrawDot(Vector2 cell, int x, int y, float scale, Color color)
{
    const int size = static_cast<int>(2.0f * scale);
    DrawRectangle(static_cast<int>(cell.x + static_cast<float>(x) * scale),
                  static_cast<int>(cell.y + static_cast<float>(y) * scale), size, size, color);
}
} // namespace

void DrawBitmapTime(const std::string &text, Vector2 at, float scale, Color color)
{
    DrawBitmapText(text, {at.x, at.y, 0.0f, 0.0f}, scale, color);
    for (size_t i = 0; i < text.size(); i++)
    {
        const Vector2 cell = {at.x + glyphSize * scale * static_cast<float>(i), at.y};
        if (text[i] == ':')
        {
            DrawDot(cell, 2, 1, scale, color);
        }
        if (text[i] == ':' || text[i] == '.')
        {
            DrawDot(cell, 2, 5, scale, color);
        }
    }
}
