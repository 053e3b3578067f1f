/*
 * Finds text in a picture by its pixels. The expected text becomes a mask of lit and unlit pixels,
 * taken from the font sheet for the bitmap font or from a trial drawing on the virtual screen for
 * raylib's font. ShowsMask then tries the mask at each position of the picture, and ShowsAt takes
 * the ink colour from the picture itself, so the colour need not be known. A screenshot of a
 * scaled display goes through VirtualPictureOf first, which brings it back to one pixel per block.
 */
#include "support/screen_text.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "sprites/bitmap_text.h"
#include "sprites/glyph_layout.h"
#include "state/game_state.h"
#include "support/virtual_screen.h"

namespace
{
// Largest difference allowed in each of red, green and blue: 100 and 124 match, 100 and 125 do
// not. Alpha is not compared.
constexpr int sameColour = 24;

// A pixel's offset from the text's top left corner. Unlit ones are kept too, because they must
// differ from the ink.
struct MaskPixel
{
    int x = 0;
    int y = 0;
    bool lit = false;
};

bool Close(Color a, Color b)
{
    return std::abs(a.r - b.r) <= sameColour && std::abs(a.g - b.g) <= sameColour &&
           std::abs(a.b - b.b) <= sameColour;
}

// The pixels of the text's glyph cells, lit where the font's sheet has a visible pixel.
std::vector<MaskPixel> TextMask(const std::string &text, int scale)
{
    // Loaded once and kept for later calls. A failed load is kept as well: each mask is then empty
    // and ShowsMask answers false.
    static Image sheet = LoadImage(ZORVANTS_SOURCE_DIR "/assets/uiset.png");
    std::vector<MaskPixel> mask;
    if (sheet.data == nullptr)
    {
        return mask;
    }
    const std::vector<PlacedGlyph> placed = LayOutBitmapText(text, {0.0f, 0.0f, 0.0f, 0.0f}, 1.0f);
    for (const PlacedGlyph &glyph : placed)
    {
        // A glyph with no place in the sheet adds nothing to the mask, so its cell may hold
        // anything.
        const auto place = std::find_if(glyphLayout.begin(), glyphLayout.end(),
                                        [&](const GlyphPlace &p) { return p.id == glyph.glyph; });
        if (place == glyphLayout.end())
        {
            continue;
        }
        const int left = static_cast<int>(glyph.destination.x);
        const int top = static_cast<int>(glyph.destination.y);
        for (int y = 0; y < 8 * scale; y++)
        {
            for (int x = 0; x < 8 * scale; x++)
            {
                // Each sheet pixel becomes a block of scale by scale. At scale 2, x = 5 reads the
                // cell's column 2, and with left = 8 it lands at 8 * 2 + 5 = 21.
                const Color c = GetImageColor(sheet, place->x + x / scale, place->y + y / scale);
                // A visible but dark pixel, such as the shadow, counts as unlit.
                mask.push_back({left * scale + x, top * scale + y, c.a > 0 && c.r > 128});
            }
        }
    }
    return mask;
}

// The pixels of the text as raylib's font draws it in white from the virtual screen's corner.
std::vector<MaskPixel> RaylibTextMask(const std::string &text, int fontSize)
{
    const int width = MeasureText(text.c_str(), fontSize);
    // raylib draws its own font no smaller than the size it was made at.
    const int height = std::max(fontSize, 10);
    DrawVirtualScreen(BLACK, [&] { DrawText(text.c_str(), 0, 0, fontSize, WHITE); });
    Image drawn = ReadVirtualScreen();
    std::vector<MaskPixel> mask;
    for (int y = 0; y < height && y < drawn.height; y++)
    {
        for (int x = 0; x < width && x < drawn.width; x++)
        {
            // White on black makes the red channel enough to tell ink from background.
            mask.push_back({x, y, GetImageColor(drawn, x, y).r > 128});
        }
    }
    UnloadImage(drawn);
    return mask;
}

// The mask must hold a lit pixel, since firstLit is used without a check; ShowsMask sees to that.
bool ShowsAt(const Image &picture, const std::vector<MaskPixel> &mask, int left, int top)
{
    const auto firstLit = std::find_if(mask.begin(), mask.end(), [](const MaskPixel &p) { return p.lit; });
    const auto outside = [&](const MaskPixel &p)
    { return left + p.x >= picture.width || top + p.y >= picture.height; };
    if (std::any_of(mask.begin(), mask.end(), outside))
    {
        return false;
    }
    const Color ink = GetImageColor(picture, left + firstLit->x, top + firstLit->y);
    for (const MaskPixel &p : mask)
    {
        const int x = left + p.x;
        const int y = top + p.y;
        // Fails both ways: a lit pixel without the ink colour, or an unlit one with it. A solid
        // block of ink is therefore no match for a mask with unlit pixels.
        if (Close(GetImageColor(picture, x, y), ink) != p.lit)
        {
            return false;
        }
    }
    return true;
}
bool ShowsMask(const Image &picture, const std::vector<MaskPixel> &mask)
{
    // A mask with nothing lit, as from an empty text, would have no ink to compare, so it counts
    // as not shown.
    if (picture.data == nullptr ||
        std::none_of(mask.begin(), mask.end(), [](const MaskPixel &p) { return p.lit; }))
    {
        return false;
    }
    for (int top = 0; top < picture.height; top++)
    {
        for (int left = 0; left < picture.width; left++)
        {
            if (ShowsAt(picture, mask, left, top))
            {
                return true;
            }
        }
    }
    return false;
}
} // namespace

Image VirtualPictureOf(const Image &display)
{
    // The largest whole scale that fits both ways. For 1920 x 1080 it is min(7, 4) = 4, which
    // leaves margins of 448 at the left and 60 at the top.
    const int scale =
        std::min(display.width / GameState::virtualWidth, display.height / GameState::virtualHeight);
    if (display.data == nullptr || scale < 1)
    {
        return {};
    }
    const int left = (display.width - GameState::virtualWidth * scale) / 2;
    const int top = (display.height - GameState::virtualHeight * scale) / 2;
    Image picture = GenImageColor(GameState::virtualWidth, GameState::virtualHeight, BLACK);
    for (int y = 0; y < GameState::virtualHeight; y++)
    {
        for (int x = 0; x < GameState::virtualWidth; x++)
        {
            // Samples the middle of the block: at scale 4 with a left margin of 448, x = 0 reads
            // column 450.
            ImageDrawPixel(&picture, x, y,
                           GetImageColor(display, left + x * scale + scale / 2, top + y * scale + scale / 2));
        }
    }
    return picture;
}

bool ShowsBitmapText(const Image &picture, const std::string &text, int scale)
{
    return ShowsMask(picture, TextMask(text, scale));
}

bool ShowsRaylibText(const Image &picture, const std::string &text, int fontSize)
{
    return ShowsMask(picture, RaylibTextMask(text, fontSize));
}
