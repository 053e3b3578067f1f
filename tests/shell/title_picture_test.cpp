// The title screen's prepared pictures against the title drawn piece by piece, as every title
// frame drew it before: every pixel, colour and alpha, for each pair of hover states.
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "race/race_splits.h"
#include "race/race_state.h"
#include "shell/circuit_list.h"
#include "shell/last_race_panel.h"
#include "shell/title_picture.h"
#include "shell/title_picture_testing.h"
#include "shell/title_sprites.h"
#include "sprites/sprite_registry.h"
#include "state/game_state.h"
#include "support/gl_context.h"

namespace
{
constexpr TitleLook looks[] = {{false, false}, {true, false}, {false, true}, {true, true}};

class TitlePictureTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EnsureGlContext();
        pieces = LoadRenderTexture(GameState::virtualWidth, GameState::virtualHeight);
        copied = LoadRenderTexture(GameState::virtualWidth, GameState::virtualHeight);
    }

    static void TearDownTestSuite()
    {
        UnloadRenderTexture(pieces);
        UnloadRenderTexture(copied);
    }

    void SetUp() override
    {
        RegisterTitleSprites();
    }

    // Every picture that is missing or out of date, one per call.
    static void PrepareAll()
    {
        for (size_t i = 0; i < std::size(looks); i++)
        {
            PrepareTitlePictures();
        }
    }

    // A title frame's drawing as the frame loop does it: a black virtual screen, the camera.
    template <typename Draw> static Image Render(RenderTexture2D &target, Draw draw)
    {
        BeginTextureMode(target);
        ClearBackground(BLACK);
        BeginMode2D(game.camera);
        draw();
        EndMode2D();
        EndTextureMode();
        Image image = LoadImageFromTexture(target.texture);
        ImageFormat(&image, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
        return image;
    }

    // The look drawn piece by piece and copied from its picture, compared byte for byte.
    static ::testing::AssertionResult SameAsThePieces(TitleLook look)
    {
        Image expected = Render(pieces, [look] { DrawTitlePieces(look); });
        Image actual = Render(copied, [look] { DrawTitlePicture(look); });
        ::testing::AssertionResult result = ::testing::AssertionSuccess();
        const auto *e = static_cast<const unsigned char *>(expected.data);
        const auto *a = static_cast<const unsigned char *>(actual.data);
        int differing = 0;
        for (int i = 0; i < expected.width * expected.height; i++)
        {
            if (std::memcmp(e + 4 * i, a + 4 * i, 4) != 0 && differing++ == 0)
            {
                // Rows of render textures run bottom-up.
                result = ::testing::AssertionFailure()
                         << "pixel (" << i % expected.width << ", "
                         << expected.height - 1 - i / expected.width << ") is " << int(a[4 * i]) << ","
                         << int(a[4 * i + 1]) << "," << int(a[4 * i + 2]) << "," << int(a[4 * i + 3])
                         << " instead of " << int(e[4 * i]) << "," << int(e[4 * i + 1]) << ","
                         << int(e[4 * i + 2]) << "," << int(e[4 * i + 3]);
            }
        }
        if (differing > 0)
        {
            result << " (" << differing << " pixels differ)";
        }
        UnloadImage(expected);
        UnloadImage(actual);
        return result;
    }

    static inline RenderTexture2D pieces = {};
    static inline RenderTexture2D copied = {};
};

TEST_F(TitlePictureTest, EveryLookIsCopiedPixelForPixel)
{
    // Best scores that rank the player first, among the others, last, and off the board.
    for (int32_t bestScore : {0, 1500, 40500, -11200})
    {
        game.bestScore = bestScore;
        PrepareAll();
        for (const TitleLook &look : looks)
        {
            SCOPED_TRACE(::testing::Message() << "best score " << bestScore << ", Play hovered "
                                              << look.playHovered << ", Quit hovered " << look.quitHovered);
            ASSERT_TRUE(TitlePictureIsCurrent(look));
            EXPECT_TRUE(SameAsThePieces(look));
        }
    }
}

TEST_F(TitlePictureTest, PicturesFollowTheBestScoreAndTheSprites)
{
    game.bestScore = 1200;
    PrepareAll();
    ASSERT_TRUE(TitlePictureIsCurrent(looks[0]));

    // A new best score after a race: out of date until prepared again, drawn piece by piece
    // meanwhile, and prepared one picture per call, the plain look first.
    game.bestScore = 52000;
    for (const TitleLook &look : looks)
    {
        EXPECT_FALSE(TitlePictureIsCurrent(look));
        EXPECT_TRUE(SameAsThePieces(look));
    }
    PrepareTitlePictures();
    EXPECT_TRUE(TitlePictureIsCurrent(looks[0]));
    EXPECT_FALSE(TitlePictureIsCurrent(looks[3]));
    EXPECT_TRUE(SameAsThePieces(looks[0]));

    // Another texture under the background's sprite id.
    PrepareAll();
    Texture2D *background = FindSpriteTexture(1);
    ASSERT_NE(background, nullptr);
    Image red = GenImageColor(40, 40, RED);
    Texture2D *replacement = new Texture2D(LoadTextureFromImage(red));
    UnloadImage(red);
    spriteRegistry.erase(background);
    spriteRegistry.emplace(replacement, 1);
    EXPECT_FALSE(TitlePictureIsCurrent(looks[0]));
    PrepareAll();
    EXPECT_TRUE(TitlePictureIsCurrent(looks[0]));
    EXPECT_TRUE(SameAsThePieces(looks[0]));

    spriteRegistry.erase(replacement);
    UnloadTexture(*replacement);
    delete replacement;
    spriteRegistry.emplace(background, 1);
    EXPECT_FALSE(TitlePictureIsCurrent(looks[0]));
}

// A race finished, another after it, and the circuit changed: each leaves every picture out of
// date, the title drawn piece by piece until they are prepared again, and copied after.
TEST_F(TitlePictureTest, PicturesFollowTheLastRace)
{
    PrepareAll();
    ASSERT_TRUE(TitlePictureIsCurrent(looks[0]));
    const std::string chosen = circuitList.entries[circuitList.chosen].circuit.id;
    const std::vector<std::pair<const char *, LastRace>> races = {
        {"a first race, a new best", {true, chosen, 6433, {2105, 2010, 2318}, 1, true}},
        {"a slower one", {true, chosen, 6533, {2205, 2010, 2318}, 1, false}},
        {"the same time, another fastest lap", {true, chosen, 6533, {2005, 2210, 2318}, 0, false}},
    };
    for (const auto &[name, shown] : races)
    {
        SCOPED_TRACE(name);
        race.last = shown;
        ASSERT_TRUE(CurrentLastRacePanel().shown);
        for (const TitleLook &look : looks)
        {
            EXPECT_FALSE(TitlePictureIsCurrent(look));
            EXPECT_TRUE(SameAsThePieces(look));
        }
        PrepareAll();
        for (const TitleLook &look : looks)
        {
            EXPECT_TRUE(TitlePictureIsCurrent(look));
            EXPECT_TRUE(SameAsThePieces(look));
        }
    }
    ForgetLastRace();
    EXPECT_FALSE(TitlePictureIsCurrent(looks[0]));
    PrepareAll();
    EXPECT_TRUE(SameAsThePieces(looks[0]));
}
} // namespace
