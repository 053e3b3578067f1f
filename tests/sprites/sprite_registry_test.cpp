/*
 * Exercises loading, looking up and unloading of the game's sprites against a real GL context,
 * using two global stores: spriteRegistry, which pairs each heap-allocated texture record with its
 * id, and spriteTiles, which keeps the tiles the truck (id 0) is assembled from. Release tests
 * fill the stores, then compare the unloads raylib logs with the textures that went in. Loading
 * tests check which ids appear, that a repeated load changes nothing, and what is left when the
 * assets folder, single pictures or single ids fail. Loading looks for files relative to the
 * working directory, so the failure cases run inside scratch folders.
 */
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sprites/sprite_fixtures.h"
#include "sprites/sprite_registry.h"
#include "sprites/sprite_registry_testing.h"
#include "state/game_state.h"
#include "state/message_log.h"
#include "support/game_stores.h"
#include "support/gl_context.h"

namespace
{

// The set folds duplicate ids together, so a caller that needs each id to be registered once must
// also compare the registry's size.
std::set<SpriteId> RegisteredIds()
{
    std::set<SpriteId> ids;
    for (const auto &[texture, id] : spriteRegistry)
    {
        ids.insert(id);
    }
    return ids;
}

// The GPU textures raylib unloads while the object lives, with how often each one went.
struct TextureUnloads
{
    // Static because raylib takes a plain function pointer as its log callback: the lambda can't
    // capture an object, so the counts have to live outside one.
    static inline std::map<unsigned int, int> counts;

    TextureUnloads()
    {
        counts.clear();
        // raylib reports a texture's unload at info level; at the warning level restored below,
        // the callback would never see it.
        SetTraceLogLevel(LOG_INFO);
        SetTraceLogCallback(
            [](int, const char *text, va_list args)
            {
                char line[256] = {};
                // raylib hands over the format and its arguments separately, so the id can only be
                // parsed after formatting.
                std::vsnprintf(line, sizeof(line), text, args);
                unsigned int id = 0;
                if (std::sscanf(line, "TEXTURE: [ID %u] Unloaded texture data", &id) == 1)
                {
                    counts[id]++;
                }
            });
    }

    ~TextureUnloads()
    {
        // A null callback gives logging back to raylib's own output.
        SetTraceLogCallback(nullptr);
        SetTraceLogLevel(LOG_WARNING);
    }
};

TEST(SpriteRegistry, UnloadSpritesReleasesEveryTextureOnceAndEmptiesTheStores)
{
    EnsureGlContext();
    ASSERT_TRUE(LoadSprites());
    // Keyed by GPU id with an expected count of 1, so it compares directly with the unload counts.
    // Two records sharing a texture would fold into one key and miss the total of 62 + 36 = 98.
    std::map<unsigned int, int> loaded;
    for (const auto &[texture, id] : spriteRegistry)
    {
        loaded[texture->id] = 1;
    }
    for (const Texture2D *tile : spriteTiles.at(0))
    {
        loaded[tile->id] = 1;
    }
    ASSERT_EQ(loaded.size(), 62u + 36u);

    // Created after loading, so only what UnloadSprites does is counted.
    TextureUnloads unloads;
    UnloadSprites();
    EXPECT_EQ(unloads.counts, loaded);
    EXPECT_TRUE(spriteRegistry.empty());
    EXPECT_TRUE(spriteTiles.empty());
    EXPECT_EQ(FindSpriteTexture(0), nullptr);

    // Nothing is left to release a second time.
    unloads.counts.clear();
    UnloadSprites();
    EXPECT_TRUE(unloads.counts.empty());
}

TEST(SpriteRegistry, UnloadSpritesReleasesASharedTextureOnceAndSkipsEmptyOnes)
{
    EnsureGlContext();
    Image picture = GenImageColor(8, 8, WHITE);
    const Texture2D shared = LoadTextureFromImage(picture);
    UnloadImage(picture);
    ASSERT_NE(shared.id, 0u);
    // Two registry records and one tile carry the same GPU id, yet one unload is expected. The
    // records with id 0 stand for no texture and must add no count.
    spriteRegistry.emplace(new Texture2D(shared), 23);
    spriteRegistry.emplace(new Texture2D(shared), 24);
    spriteRegistry.emplace(new Texture2D{}, 61);
    spriteTiles[0] = {new Texture2D(shared), new Texture2D{}};

    TextureUnloads unloads;
    UnloadSprites();
    EXPECT_EQ(unloads.counts, (std::map<unsigned int, int>{{shared.id, 1}}));
    EXPECT_TRUE(spriteRegistry.empty());
    EXPECT_TRUE(spriteTiles.empty());
}

TEST(SpriteRegistry, LoadSpritesRegistersExactlyTheKnownIds)
{
    EnsureGlContext();
    ASSERT_TRUE(LoadSprites());

    std::set<SpriteId> expected;
    for (SpriteId id = 0; id <= 60; id++)
    {
        expected.insert(id);
    }
    expected.insert(61);
    EXPECT_EQ(RegisteredIds(), expected);
    // Ids 0 to 60 are 61 entries and id 61 makes 62; an equal size shows that no id is registered
    // twice.
    EXPECT_EQ(spriteRegistry.size(), 62u);

    for (const SpriteId id : {62, 63, 64, -1})
    {
        EXPECT_EQ(FindSpriteTexture(id), nullptr) << "id " << id;
    }
    // Every id owns a texture record of its own, even where ids share a sheet.
    std::set<Texture2D *> records;
    for (const auto &[texture, id] : spriteRegistry)
    {
        records.insert(texture);
    }
    EXPECT_EQ(records.size(), spriteRegistry.size());
    EXPECT_NE(FindSpriteTexture(1)->id, FindSpriteTexture(2)->id);

    // Only the truck was assembled from tiles.
    ASSERT_EQ(spriteTiles.size(), 1u);
    EXPECT_EQ(spriteTiles.at(0).size(), 36u);
    EXPECT_EQ(FindSpriteTexture(0)->width, 48);
    EXPECT_EQ(FindSpriteTexture(0)->height, 48);
}

TEST(SpriteRegistry, LoadingARegisteredIdAgainLoadsNothing)
{
    EnsureGlContext();
    ASSERT_TRUE(LoadSprites());
    // The copy holds the record pointers too, so replacing a record under the same id would also
    // show as a difference.
    const SpriteRegistry before = spriteRegistry;
    const std::vector<Texture2D *> truckTiles = spriteTiles.at(0);

    for (const SpriteId id : {0, 1, 23, 60, 61})
    {
        LoadSprite(id);
    }
    EXPECT_EQ(spriteRegistry, before);
    EXPECT_EQ(spriteTiles.at(0), truckTiles);

    // A tile list alone is enough to keep the truck from loading twice.
    ResetGameStores();
    spriteTiles[0] = {};
    LoadSprite(0);
    EXPECT_TRUE(spriteRegistry.empty());
}

TEST(SpriteRegistry, IdsWithoutAFileAreNeverRegistered)
{
    EnsureGlContext();
    for (const SpriteId id : {62, 63, 64, 100, -1})
    {
        LoadSprite(id);
    }
    EXPECT_TRUE(spriteRegistry.empty());
    EXPECT_TRUE(spriteTiles.empty());
}

TEST(SpriteRegistry, MissingAssetsFolderStopsTheGame)
{
    EnsureGlContext();
    ScratchFolder empty("zorvants-no-assets");
    ASSERT_FALSE(empty.path.empty());
    ScopedWorkingDirectory inside(empty.path);
    // Checked first, so that the false below can only come from LoadSprites.
    ASSERT_TRUE(game.running);

    EXPECT_FALSE(LoadSprites());
    EXPECT_FALSE(game.running);
    EXPECT_TRUE(spriteRegistry.empty());
}

TEST(SpriteRegistry, MissingPicturesRegisterEmptyTextures)
{
    EnsureGlContext();
    ScratchFolder folder("zorvants-empty-assets");
    ASSERT_FALSE(folder.path.empty());
    std::filesystem::create_directory(folder.path / "assets");
    ScopedWorkingDirectory inside(folder.path);

    ASSERT_TRUE(LoadSprites());
    EXPECT_EQ(spriteRegistry.size(), 62u);
    for (const SpriteId id : {1, 9, 10, 60, 61})
    {
        // Asserted before the next line reads through the pointer. The record exists, but its GPU
        // id 0 marks a texture that was not loaded.
        ASSERT_NE(FindSpriteTexture(id), nullptr) << "id " << id;
        EXPECT_EQ(FindSpriteTexture(id)->id, 0u) << "id " << id;
    }
    // Without tiles the truck is still there: a transparent 48 x 48 picture.
    const Texture2D *truck = FindSpriteTexture(0);
    ASSERT_NE(truck, nullptr);
    EXPECT_TRUE(spriteTiles.at(0).empty());
    // GetImageColor returns an all-zero colour outside the image, so a smaller picture would pass
    // the alpha loop without these size checks.
    ASSERT_EQ(truck->width, 48);
    ASSERT_EQ(truck->height, 48);
    Image pixels = ReadTexture(*truck);
    for (int y = 0; y < 48; y++)
    {
        for (int x = 0; x < 48; x++)
        {
            ASSERT_EQ(GetImageColor(pixels, x, y).a, 0) << "pixel " << x << ", " << y;
        }
    }
    UnloadImage(pixels);
}

TEST(SpriteRegistry, AFailingIdIsLoggedAndTheNextOneLoads)
{
    EnsureGlContext();
    // The guard is kept in a named variable so that it lives until the test ends; a discarded
    // temporary would be destroyed before LoadSprites runs.
    const SeamGuard failing = SetSpriteLoader(
        [](SpriteId id)
        {
            if (id == 7 || id == 30)
            {
                throw std::runtime_error("cannot load sprite " + std::to_string(id));
            }
            LoadSprite(id);
        });
    const bool loaded = LoadSprites();

    EXPECT_TRUE(loaded);
    EXPECT_EQ(FindSpriteTexture(7), nullptr);
    EXPECT_EQ(FindSpriteTexture(30), nullptr);
    EXPECT_NE(FindSpriteTexture(8), nullptr);
    EXPECT_NE(FindSpriteTexture(31), nullptr);
    EXPECT_NE(FindSpriteTexture(61), nullptr);
    // 62 ids less the two that throw. The log must hold just their messages, in id order.
    EXPECT_EQ(spriteRegistry.size(), 60u);
    const std::vector<std::string> lines(messageLog.lines.begin(), messageLog.lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"cannot load sprite 7", "cannot load sprite 30"}));
}

// Id 5 has no tile list at all, which gives an all-zero texture, unlike the truck's empty list,
// which still yields a 48 x 48 picture.
TEST(SpriteRegistry, AssemblingAnIdWithoutTilesGivesAnEmptyTexture)
{
    const Texture2D texture = AssembleTruckSprite(5);
    EXPECT_EQ(texture.id, 0u);
    EXPECT_EQ(texture.width, 0);
    EXPECT_EQ(texture.height, 0);
    EXPECT_EQ(texture.mipmaps, 0);
    EXPECT_EQ(texture.format, 0);
}

} // namespace
