/*
 * Checks text drawn from sprite glyphs in three stages: the sprite id a character maps to, the
 * rectangles LayOutBitmapText returns, and the pixels DrawBitmapText leaves. LayoutCases feeds the
 * last two stages, so positions checked without a window are checked again on screen. For the
 * pixels, ExpectPicture compares a rendered image with one that DrawGlyph builds from characters
 * and positions. The picture tests use the BitmapText fixture, because textures need a GL context.
 * The final two tests search a drawn screen for a text.
 */
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "assetgen/font_glyphs.h"
#include "sprites/bitmap_text.h"
#include "sprites/sprite_fixtures.h"
#include "sprites/sprite_registry.h"
#include "support/gl_context.h"
#include "support/screen_text.h"
#include "support/virtual_screen.h"

namespace
{

TEST(GlyphTable, EachLetterDigitAndArrowHasItsOwnGlyph)
{
    // 26 letters, 10 digits and 2 arrows make 38 characters, as many as the ids 23 to 60. The
    // multiset keeps repeats, so two characters sharing an id leave that id doubled and another
    // missing.
    const std::string characters = "abcdefghijklmnopqrstuvwxyz0123456789<>";
    std::multiset<SpriteId> used;
    for (const char c : characters)
    {
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(GlyphSpriteId(upper), GlyphSpriteId(c)) << c;
        used.insert(GlyphSpriteId(c));
    }
    std::multiset<SpriteId> everyGlyphOnce;
    for (SpriteId id = 23; id <= 60; id++)
    {
        everyGlyphOnce.insert(id);
    }
    EXPECT_EQ(used, everyGlyphOnce);
}

TEST(GlyphTable, OtherBytesHaveNoGlyph)
{
    // In ASCII, / and : sit just outside the digits, @ and [ outside the capitals, ` and { outside
    // the small letters, so a range check off by one shows here. The zero byte is appended
    // separately because a string built from a literal ends at its first zero.
    for (const char c : std::string(" ()/:@[`{\t\r\n.-\x7f") + '\0')
    {
        EXPECT_EQ(GlyphSpriteId(c), -1) << "byte " << static_cast<int>(c);
    }
    // Where char is signed these bytes turn negative, 233 into -23 for example, so a lookup must
    // cope with values below zero.
    for (int byte = 128; byte < 256; byte++)
    {
        EXPECT_EQ(GlyphSpriteId(static_cast<char>(byte)), -1) << "byte " << byte;
    }
}

// One glyph expected at a place of the virtual screen.
struct Placed
{
    char c;
    int x;
    int y;
};

// Serves both the layout test and the picture tests. The glyphs stand in text order, since the
// layout test compares them by index, and characters that leave a blank cell have no entry.
struct TextCase
{
    const char *name;
    std::string text;
    Rectangle box;
    float scale;
    std::vector<Placed> glyphs;
};

// Draws the text into a cleared 256 x 240 render texture, as the title screen does, and reads
// the result back the right way up.
Image RenderText(const std::string &text, Rectangle box, float scale, Color tint)
{
    // Needs a current GL context. The returned image belongs to the caller, who must unload it.
    RenderTexture2D target = LoadRenderTexture(256, 240);
    BeginTextureMode(target);
    ClearBackground(BLANK);
    DrawBitmapText(text, box, scale, tint);
    EndTextureMode();
    Image image = ReadTexture(target.texture);
    // OpenGL keeps a render texture's rows from the bottom up; without the flip the picture would
    // be upside down.
    ImageFlipVertical(&image);
    UnloadRenderTexture(target);
    return image;
}

// The picture the glyphs should leave: each letter as the asset generator's font draws it,
// its body in the tint and its shadow black, enlarged by whole pixels, on a transparent screen.
// The font's pixel grids know nothing of sprite ids or sheet cells, so a character drawn from
// the wrong cell shows.
Image ExpectedPicture(const std::vector<Placed> &glyphs, float scale, Color tint)
{
    Image expected = GenImageColor(256, 240, BLANK);
    for (const Placed &glyph : glyphs)
    {
        // The cast drops a fraction, so picture cases need whole scales.
        DrawGlyph(&expected, glyph.c, glyph.x, glyph.y, static_cast<int>(scale), tint, Color{0, 0, 0, 255});
    }
    return expected;
}

bool Close(Color a, Color b)
{
    // One step of tolerance per channel absorbs rounding: 254 passes for 255, 253 does not. The
    // int parameters let a difference go below zero without wrapping.
    auto near = [](int p, int q) { return p - q <= 1 && q - p <= 1; };
    return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b) && near(a.a, b.a);
}

void ExpectPicture(const TextCase &c, Color tint)
{
    Image actual = RenderText(c.text, c.box, c.scale, tint);
    Image expected = ExpectedPicture(c.glyphs, c.scale, tint);
    int wrong = 0;
    // Both loops stop at five wrong pixels, which keeps the report of a misplaced text short.
    for (int y = 0; y < 240 && wrong < 5; y++)
    {
        for (int x = 0; x < 256 && wrong < 5; x++)
        {
            const Color a = GetImageColor(actual, x, y);
            const Color e = GetImageColor(expected, x, y);
            if (!Close(a, e))
            {
                wrong++;
                ADD_FAILURE() << c.name << ": pixel (" << x << ", " << y << ") is " << int(a.r) << ","
                              << int(a.g) << "," << int(a.b) << "," << int(a.a) << " instead of " << int(e.r)
                              << "," << int(e.g) << "," << int(e.b) << "," << int(e.a);
            }
        }
    }
    UnloadImage(actual);
    UnloadImage(expected);
}

class BitmapText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The context must exist before LoadSprites creates textures. If loading fails, the fatal
        // assertion keeps the test body from running.
        EnsureGlContext();
        ASSERT_TRUE(LoadSprites());
    }
};

// Texts with the glyphs they must show and where.
std::vector<TextCase> LayoutCases()
{
    // Every byte but a newline takes a cell of 8 pixels times the scale, drawn or not. In the
    // subtitle the bracket fills the cell at 20, so t starts at 28, and the space at 52 puts d at
    // 60. In the newline case the empty third line moves 9 to y 20 + 3 * 8 = 44. At scale 2, 9
    // lands at x 40 + 3 * 16 = 88. The high-byte literal is split because \xe9c would be read as
    // one escape.
    return {
        {"empty text", "", {20, 10, 0, 0}, 1.0f, {}},
        {"subtitle",
         "(top down)",
         {20, 10, 0, 0},
         1.0f,
         {{'t', 28, 10},
          {'o', 36, 10},
          {'p', 44, 10},
          {'d', 60, 10},
          {'o', 68, 10},
          {'w', 76, 10},
          {'n', 84, 10}}},
        {"mixed case",
         "Play",
         {55, 50, 0, 0},
         1.0f,
         {{'p', 55, 50}, {'l', 63, 50}, {'a', 71, 50}, {'y', 79, 50}}},
        {"capitals",
         "PLAY",
         {55, 50, 0, 0},
         1.0f,
         {{'p', 55, 50}, {'l', 63, 50}, {'a', 71, 50}, {'y', 79, 50}}},
        {"small letters",
         "play",
         {55, 50, 0, 0},
         1.0f,
         {{'p', 55, 50}, {'l', 63, 50}, {'a', 71, 50}, {'y', 79, 50}}},
        {"newline starts a line below at the box's x",
         "ab\ncd\n\n9",
         {10, 20, 0, 0},
         1.0f,
         {{'a', 10, 20}, {'b', 18, 20}, {'c', 10, 28}, {'d', 18, 28}, {'9', 10, 44}}},
        {"carriage return and high bytes are blank cells",
         "a\rb\xe9"
         "c",
         {10, 20, 0, 0},
         1.0f,
         {{'a', 10, 20}, {'b', 26, 20}, {'c', 42, 20}}},
        {"scale 2",
         "Zo 9\nk",
         {40, 20, 0, 0},
         2.0f,
         {{'z', 40, 20}, {'o', 56, 20}, {'9', 88, 20}, {'k', 40, 36}}},
        {"the box's size does not clip",
         "abcdef",
         {200, 0, 8, 8},
         1.0f,
         {{'a', 200, 0}, {'b', 208, 0}, {'c', 216, 0}, {'d', 224, 0}, {'e', 232, 0}, {'f', 240, 0}}},
    };
}

// A plain TEST under its own suite name, because GoogleTest does not let TEST and TEST_F share a
// suite, and the layout must work without the fixture's GL context.
TEST(BitmapTextLayout, PlacesTheGlyphsWithoutAWindow)
{
    for (const TextCase &c : LayoutCases())
    {
        const std::vector<PlacedGlyph> placed = LayOutBitmapText(c.text, c.box, c.scale);
        // Fatal, because the loop below indexes c.glyphs by the length of placed.
        ASSERT_EQ(placed.size(), c.glyphs.size()) << c.name;
        for (size_t i = 0; i < placed.size(); i++)
        {
            EXPECT_EQ(placed[i].glyph, GlyphSpriteId(c.glyphs[i].c)) << c.name << ", glyph " << i;
            EXPECT_EQ(placed[i].destination.x, c.glyphs[i].x) << c.name << ", glyph " << i;
            EXPECT_EQ(placed[i].destination.y, c.glyphs[i].y) << c.name << ", glyph " << i;
            EXPECT_EQ(placed[i].destination.width, 8.0f * c.scale) << c.name << ", glyph " << i;
            EXPECT_EQ(placed[i].destination.height, 8.0f * c.scale) << c.name << ", glyph " << i;
        }
    }
}

TEST_F(BitmapText, LaysOutOneCellPerByte)
{
    for (const TextCase &c : LayoutCases())
    {
        ExpectPicture(c, WHITE);
    }
}

TEST_F(BitmapText, EveryCharacterDrawsItsOwnLetter)
{
    const std::vector<std::string> lines = {"abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                            "0123456789"};
    // Text and glyphs are filled together below. The z lands at x 8 + 8 * 25 = 208 and the digits
    // at y 16 + 8 * 2 = 32, inside the 256 x 240 screen.
    TextCase c = {"every letter and digit", "", {8, 16, 0, 0}, 1.0f, {}};
    for (size_t line = 0; line < lines.size(); line++)
    {
        c.text += lines[line] + "\n";
        for (size_t i = 0; i < lines[line].size(); i++)
        {
            c.glyphs.push_back(
                {lines[line][i], 8 + 8 * static_cast<int>(i), 16 + 8 * static_cast<int>(line)});
        }
    }
    ExpectPicture(c, WHITE);
}

TEST_F(BitmapText, TintColorsTheGlyphs)
{
    // Three different channel values reveal swapped or ignored channels, which white cannot.
    const Color orange = {255, 161, 0, 255};
    ExpectPicture({"title",
                   "ZORVANTS",
                   {40, 20, 0, 0},
                   2.0f,
                   {{'z', 40, 20},
                    {'o', 56, 20},
                    {'r', 72, 20},
                    {'v', 88, 20},
                    {'a', 104, 20},
                    {'n', 120, 20},
                    {'t', 136, 20},
                    {'s', 152, 20}}},
                  orange);
}

TEST_F(BitmapText, AGlyphWithoutARegistryEntryLeavesItsCellBlank)
{
    // Forget the glyph of 'b' (id 51), as if it had failed to load.
    for (auto entry = spriteRegistry.begin(); entry != spriteRegistry.end(); ++entry)
    {
        if (entry->second == GlyphSpriteId('b'))
        {
            // The texture is released and its heap object deleted while the entry still holds the
            // pointer. Erasing invalidates the iterator, so the loop must stop right after.
            UnloadTexture(*entry->first);
            delete entry->first;
            spriteRegistry.erase(entry);
            break;
        }
    }
    ExpectPicture({"missing b", "abc", {0, 0, 0, 0}, 1.0f, {{'a', 0, 0}, {'c', 16, 0}}}, WHITE);
}

} // namespace

// The tests of the real game read its texts off screenshots this way, so it must find a text
// drawn in any colour and nothing that merely shares its letters.
TEST_F(BitmapText, ATextDrawnIsReadBackFromThePicture)
{
    struct Case
    {
        const char *drawn;
        const char *looked;
        float scale;
        Color tint;
        bool found;
    };
    // The searched text may be part of the drawn one, as in the first case. RECORD BOB and #13 OF
    // 340 share most of their letters with what is drawn, so a search content with a partial match
    // fails here.
    const Case cases[] = {
        {"#12 OF 340", "12 OF 340", 1.0f, {255, 161, 0, 255}, true},
        {"RECORD ACE", "RECORD ACE", 1.0f, {0, 228, 48, 255}, true},
        {"RECORD ACE", "RECORD BOB", 1.0f, WHITE, false},
        {"#12 OF 340", "#13 OF 340", 1.0f, WHITE, false},
        {"GOLD", "GOLD", 2.0f, {255, 203, 0, 255}, true},
        {"GOLD", "SILVER", 2.0f, WHITE, false},
    };
    for (const Case &c : cases)
    {
        DrawVirtualScreen({20, 40, 20, 255},
                          [&] {
                              // Neither 37 nor 101 is a multiple of 8, and the search is not told
                              // the position, so trying cell-aligned places alone would miss the
                              // text.
                              DrawBitmapText(c.drawn, {37.0f, 101.0f, 0.0f, 0.0f}, c.scale, c.tint);
                          });
        Image picture = ReadVirtualScreen();
        EXPECT_EQ(ShowsBitmapText(picture, c.looked, static_cast<int>(c.scale)), c.found)
            << c.drawn << " looked for as " << c.looked << " at " << c.scale;
        UnloadImage(picture);
    }
}

TEST_F(BitmapText, ATextOfRaylibsFontIsReadBackFromThePicture)
{
    DrawVirtualScreen({20, 40, 20, 255},
                      [] {
                          DrawText("RECORD 00:04.12 ACE", 33, 171, 8, {255, 161, 0, 255});
                      });
    Image picture = ReadVirtualScreen();
    EXPECT_TRUE(ShowsRaylibText(picture, "RECORD 00:04.12 ACE", 8));
    // One changed digit must be a miss, and so must the same text at another size.
    EXPECT_FALSE(ShowsRaylibText(picture, "RECORD 00:04.13 ACE", 8));
    EXPECT_FALSE(ShowsRaylibText(picture, "RECORD 00:04.12 ACE", 20));
    UnloadImage(picture);
}
