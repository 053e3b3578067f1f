// The bitmap text layout, without a window. The input's first 12 bytes are the box's x and y
// and the scale (three floats, any bits), the rest is the text. One glyph is placed per byte
// that has one, in order, each with a cell of the font's size times the scale.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_target.h"
#include "sprites/bitmap_text.h"

namespace
{

bool SameFloat(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    float numbers[3] = {};
    if (size < sizeof(numbers))
    {
        return 0;
    }
    std::memcpy(numbers, data, sizeof(numbers));
    const std::string text(reinterpret_cast<const char *>(data + sizeof(numbers)), size - sizeof(numbers));
    const Rectangle box = {numbers[0], numbers[1], 0.0f, 0.0f};
    const float scale = numbers[2];

    const std::vector<PlacedGlyph> placed = LayOutBitmapText(text, box, scale);
    size_t next = 0;
    for (const char c : text)
    {
        const SpriteId glyph = GlyphSpriteId(c);
        if (glyph < 0)
        {
            continue;
        }
        if (next >= placed.size() || placed[next].glyph != glyph ||
            !SameFloat(placed[next].destination.width, 8.0f * scale) ||
            !SameFloat(placed[next].destination.height, 8.0f * scale))
        {
            std::abort();
        }
        next++;
    }
    if (next != placed.size())
    {
        std::abort();
    }
    return 0;
}
