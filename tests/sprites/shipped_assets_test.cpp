/*
 * Loads the shipped pictures and sounds from ./assets and measures them, so the tests must run
 * from the folder that holds assets. Pictures are converted to RGBA and judged by size, or cell by
 * cell through the same GetSpriteSourceRect lookup that gives the sprites' places on a sheet.
 * Sounds are decoded to float samples and judged by length, loudness, quiet ends or loop seam, and
 * for the two count sounds by pitch.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sprites/bitmap_text.h"
#include "sprites/sprite_atlas.h"

// The files in ./assets are generated once and committed; these tests hold them to what the
// game needs from them, so a regenerated or hand-edited file cannot quietly break the game.
namespace
{

std::vector<std::string> PictureFiles()
{
    std::vector<std::string> files = {"./assets/tilesetforplains.png", "./assets/uiset.png",
                                      "./assets/collision.png"};
    for (int n = 0; n < 36; n++)
    {
        files.push_back("./assets/truck_1_" + std::to_string(n) + ".png");
    }
    return files;
}

Image LoadRgba(const std::string &path)
{
    // A failed load gives null data, which is passed on unconverted for the caller to check. The
    // caller also unloads the image.
    Image image = LoadImage(path.c_str());
    if (image.data != nullptr)
    {
        ImageFormat(&image, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    }
    return image;
}

std::vector<Color> CellPixels(const Image &sheet, Rectangle cell)
{
    // Gives 64 pixels row by row from the cell's top left corner. The cell's width and height are
    // not read, so an id without a cell, whose rectangle is all zeros, would yield the sheet's
    // first cell.
    std::vector<Color> pixels;
    for (int y = 0; y < 8; y++)
    {
        for (int x = 0; x < 8; x++)
        {
            pixels.push_back(
                GetImageColor(sheet, static_cast<int>(cell.x) + x, static_cast<int>(cell.y) + y));
        }
    }
    return pixels;
}

bool SamePixels(const std::vector<Color> &a, const std::vector<Color> &b)
{
    // This form of std::equal takes its length from a alone, so b must be at least as long; lists
    // from CellPixels both hold 64.
    return std::equal(a.begin(), a.end(), b.begin(),
                      [](Color p, Color q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; });
}

TEST(ShippedAssets, EveryPictureIsThereAndDecodes)
{
    for (const std::string &path : PictureFiles())
    {
        Image image = LoadRgba(path);
        ASSERT_NE(image.data, nullptr) << path;
        EXPECT_GT(image.width, 0) << path;
        UnloadImage(image);
    }
}

TEST(ShippedAssets, PicturesHaveTheSizesTheGameDrawsThemAt)
{
    struct Size
    {
        std::string path;
        int minWidth;
        int minHeight;
        int maxWidth;
        int maxHeight;
    };
    // The sheets' minimums are whole numbers of 8-pixel cells: 40 x 40 is 5 by 5 cells, 56 x 64 is
    // 7 by 8. They may grow, while the trucks below have equal limits and must be exactly 8 x 8.
    std::vector<Size> sizes = {
        {"./assets/tilesetforplains.png", 40, 40, 4096, 4096},
        {"./assets/uiset.png", 56, 64, 4096, 4096},
        {"./assets/collision.png", 1, 1, 4096, 4096},
    };
    for (int n = 0; n < 36; n++)
    {
        sizes.push_back({"./assets/truck_1_" + std::to_string(n) + ".png", 8, 8, 8, 8});
    }
    for (const Size &size : sizes)
    {
        Image image = LoadRgba(size.path);
        EXPECT_GE(image.width, size.minWidth) << size.path;
        EXPECT_GE(image.height, size.minHeight) << size.path;
        EXPECT_LE(image.width, size.maxWidth) << size.path;
        EXPECT_LE(image.height, size.maxHeight) << size.path;
        UnloadImage(image);
    }
}

TEST(ShippedAssets, GlyphsAreDrawnAndAllDiffer)
{
    Image sheet = LoadRgba("./assets/uiset.png");
    ASSERT_NE(sheet.data, nullptr);
    const std::string characters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::vector<std::vector<Color>> glyphs;
    for (const char c : characters)
    {
        const std::vector<Color> pixels = CellPixels(sheet, GetSpriteSourceRect(GlyphSpriteId(c)));
        // Tints colour the glyphs, so their bodies are white, the rest is transparent or shadow.
        const long white =
            std::count_if(pixels.begin(), pixels.end(),
                          [](Color p) { return p.a == 255 && p.r == 255 && p.g == 255 && p.b == 255; });
        const long clear = std::count_if(pixels.begin(), pixels.end(), [](Color p) { return p.a == 0; });
        EXPECT_GE(white, 8) << "glyph " << c;
        EXPECT_GE(clear, 8) << "glyph " << c;
        // Compares with every earlier glyph, which covers each pair once. Glyphs are stored in the
        // order of characters, so the same index names the lookalike.
        for (size_t other = 0; other < glyphs.size(); other++)
        {
            EXPECT_FALSE(SamePixels(pixels, glyphs[other])) << c << " looks like " << characters[other];
        }
        glyphs.push_back(pixels);
    }
    UnloadImage(sheet);
}

TEST(ShippedAssets, GroundTileIsPaleAndOpaqueSoTheNoiseShowsThrough)
{
    Image sheet = LoadRgba("./assets/tilesetforplains.png");
    ASSERT_NE(sheet.data, nullptr);
    const std::vector<Color> ground = CellPixels(sheet, GetSpriteSourceRect(1));
    double brightness = 0.0;
    for (const Color p : ground)
    {
        EXPECT_EQ(p.a, 255);
        brightness += (p.r + p.g + p.b) / 3.0;
    }
    EXPECT_GE(brightness / ground.size(), 225.0);
    // The title pattern must stand out from the ground it is scattered over.
    const std::vector<Color> pattern = CellPixels(sheet, GetSpriteSourceRect(5));
    const long drawn = std::count_if(pattern.begin(), pattern.end(), [](Color p) { return p.a > 0; });
    EXPECT_GE(drawn, 12);
    double patternBrightness = 0.0;
    for (const Color p : pattern)
    {
        // Transparent pixels are left out, as their hidden colour would shift the average.
        if (p.a > 0)
        {
            patternBrightness += (p.r + p.g + p.b) / 3.0;
        }
    }
    // At most 160 against the ground's 225 or more keeps the averages at least 65 steps apart.
    // With nothing drawn, 0.0 / 0 is not a number and this fails too.
    EXPECT_LE(patternBrightness / drawn, 160.0);
    UnloadImage(sheet);
}

struct SoundFile
{
    std::string path;
    float minSeconds;
    float maxSeconds;
    bool loops;
};

TEST(ShippedAssets, SoundsDecodeAreAudibleAndLastAsLongAsTheyShould)
{
    // The limits are in seconds. The last field picks the check on the ends: a smooth seam for
    // looping music, quiet ends for effects.
    const std::vector<SoundFile> sounds = {
        {"./assets/CarHorn.ogg", 0.3f, 1.5f, false},   {"./assets/Boost.ogg", 0.9f, 1.1f, false},
        {"./assets/Thud.ogg", 0.2f, 0.5f, false},      {"./assets/menu.ogg", 20.0f, 60.0f, true},
        {"./assets/CountBeep.ogg", 0.1f, 0.3f, false}, {"./assets/CountGo.ogg", 0.3f, 0.6f, false},
        {"./assets/race1.ogg", 20.0f, 60.0f, true},
    };
    for (const SoundFile &sound : sounds)
    {
        Wave wave = LoadWave(sound.path.c_str());
        ASSERT_NE(wave.data, nullptr) << sound.path;
        ASSERT_GT(wave.frameCount, 0u) << sound.path;
        const float seconds = static_cast<float>(wave.frameCount) / static_cast<float>(wave.sampleRate);
        EXPECT_GE(seconds, sound.minSeconds) << sound.path;
        EXPECT_LE(seconds, sound.maxSeconds) << sound.path;

        // Mono or the first channel: loud enough to hear, and not clipped flat.
        float *samples = LoadWaveSamples(wave);
        const size_t count = wave.frameCount;
        const unsigned channels = wave.channels;
        double power = 0.0;
        std::vector<float> steps;
        for (size_t i = 0; i < count; i++)
        {
            // Samples of all channels are interleaved, so frame i starts at i * channels; in
            // stereo, frame 3 is at index 6.
            const float s = samples[i * channels];
            power += static_cast<double>(s) * s;
            if (i > 0)
            {
                steps.push_back(std::fabs(s - samples[(i - 1) * channels]));
            }
        }
        const double rms = std::sqrt(power / static_cast<double>(count));
        // Samples run from -1 to 1. A full-scale sine has an RMS of about 0.707 and a full-scale
        // square wave 1, so the upper limit rejects sound flattened against the ends of the range.
        EXPECT_GE(rms, 0.05) << sound.path;
        EXPECT_LE(rms, 0.7) << sound.path;

        if (sound.loops)
        {
            // The last sample runs into the first one without a click: the jump across the seam
            // is no bigger than nine in ten of the steps inside the music.
            std::sort(steps.begin(), steps.end());
            // After the ascending sort, the index nine tenths of the way in has that share of the
            // steps at or below it: with 1000 steps it is index 900.
            const float commonStep = steps[steps.size() * 9 / 10];
            const float seam = std::fabs(samples[0] - samples[(count - 1) * channels]);
            EXPECT_LE(seam, commonStep) << sound.path;
        }
        else
        {
            // Effects start and end quietly, so they neither click nor cut off.
            EXPECT_LE(std::fabs(samples[0]), 0.05f) << sound.path;
            EXPECT_LE(std::fabs(samples[(count - 1) * channels]), 0.05f) << sound.path;
        }
        // The float samples are an allocation of their own, apart from the wave, so both have to
        // be released.
        UnloadWaveSamples(samples);
        UnloadWave(wave);
    }
}

// The pitch of a sound: how often a second its first channel crosses zero, half of that.
float CrossingsHz(const char *path)
{
    Wave wave = LoadWave(path);
    // Not an ASSERT, since those return without a value and cannot stand in a function that
    // returns float. The 0 returned below then fails the caller's lower limit.
    EXPECT_NE(wave.data, nullptr) << path;
    if (wave.data == nullptr)
    {
        return 0.0f;
    }
    float *samples = LoadWaveSamples(wave);
    int crossings = 0;
    for (unsigned i = 1; i < wave.frameCount; i++)
    {
        // Zero counts as positive, so a sample of exactly 0 between 0.2 and -0.1 adds one
        // crossing, not two.
        const bool before = samples[(i - 1) * wave.channels] >= 0.0f;
        crossings += (samples[i * wave.channels] >= 0.0f) != before ? 1 : 0;
    }
    const float seconds = static_cast<float>(wave.frameCount) / static_cast<float>(wave.sampleRate);
    UnloadWaveSamples(samples);
    UnloadWave(wave);
    // A full wave crosses zero twice: 400 crossings in 0.25 seconds make 1600 a second, or 800 Hz.
    return crossings / seconds / 2.0f;
}

// The start count beeps at 3, 2 and 1 and goes an octave higher at GO, both clear tones.
TEST(ShippedAssets, TheCountsGoIsAnOctaveAboveItsBeep)
{
    const float beep = CrossingsHz("./assets/CountBeep.ogg");
    const float go = CrossingsHz("./assets/CountGo.ogg");
    EXPECT_GT(beep, 400.0f);
    EXPECT_LT(beep, 1000.0f);
    // The ratio may lie between 1.8 and 2.2, so a beep of 500 Hz allows a GO of 900 to 1100 Hz.
    EXPECT_NEAR(go / beep, 2.0f, 0.2f);
}

} // namespace
