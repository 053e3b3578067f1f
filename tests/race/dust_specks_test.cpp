// The dust a moving truck throws up on grass and sand, read back from the virtual screen: specks
// of the ground's colours behind it, the other way when it reverses, none on road, ice or walls
// nor from a truck at rest, fading out within a third of a second once it stops, held by the
// pause, and the same for the same frames.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "race/driving.h"
#include "race/dust_specks_testing.h"
#include "race/track_surface.h"
#include "sprites/game_audio_testing.h"
#include "state/game_state.h"
#include "support/gl_context.h"
#include "support/scripted_input.h"
#include "support/virtual_screen.h"
#include "tiled/map_model.h"
#include "tiled/map_surfaces.h"

using RayTiled::Surface;

namespace
{
// Unlike any ground's specks, so every speck shows against it.
constexpr Color backdrop = {0, 0, 255, 255};

void NoSound(Sound)
{
}

bool NothingPlays(Sound)
{
    return false;
}

bool Same(Color a, Color b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

struct Speckle
{
    int x;
    int y;
    Color color;
};

class DustSpecks : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EnsureGlContext();
    }

    void SetUp() override
    {
        game.screen = ScreenState::Race;
        game.truckPos = {114.6f, 198.4f};
        game.heading = 180.0f;
    }

    void TearDown() override
    {
        RayTiled::tiledMap.surfaces = {};
    }

    static void Ground(Surface surface)
    {
        RayTiled::MapSurfaces surfaces;
        surfaces.inside = surface;
        surfaces.outside = surface;
        RayTiled::tiledMap.surfaces = surfaces;
    }

    void Drive(const std::set<int> &keys, int frames)
    {
        script.held = keys;
        for (int frame = 0; frame < frames; frame++)
        {
            AdvanceFrameCounter();
            UpdateTruck();
            script.EndFrame();
        }
    }

    // The pixels the specks took on the virtual screen.
    static std::vector<Speckle> Speckles()
    {
        DrawVirtualScreen(backdrop, DrawDustSpecks);
        Image picture = ReadVirtualScreen();
        std::vector<Speckle> found;
        for (int y = 0; y < picture.height; y++)
        {
            for (int x = 0; x < picture.width; x++)
            {
                const Color color = GetImageColor(picture, x, y);
                EXPECT_EQ(color.a, 255) << "the virtual screen stays opaque under the specks";
                if (!Same(color, backdrop, 0))
                {
                    found.push_back({x, y, color});
                }
            }
        }
        UnloadImage(picture);
        return found;
    }

    // The middle of the truck's picture on the virtual screen.
    static Vector2 TruckOnScreen()
    {
        const Vector2 centre = TruckCentreMapPoint(game.truckPos, game.heading);
        return {centre.x + game.truckPos.x - 128.0f, centre.y + game.truckPos.y - 120.0f};
    }

    ScriptedInput script;
    SeamGuard sounds = SetSoundPlayer({NoSound, NothingPlays});
};

bool OfColors(Color color, const std::array<Color, 3> &colors)
{
    return std::any_of(colors.begin(), colors.end(), [&](Color c) { return Same(color, c, 1); });
}

TEST_F(DustSpecks, AMovingTruckTrailsSpecksOfItsGroundAndNoneOnRoadIceOrWalls)
{
    struct Case
    {
        const char *name;
        Surface ground;
        float heading;
        std::set<int> keys;
        bool dust;
    };
    const std::vector<Case> cases = {
        {"sand", Surface::Sand, 180.0f, {KEY_W}, true},
        {"grass", Surface::Grass, 180.0f, {KEY_W}, true},
        {"grass, boosting on a slant", Surface::Grass, 45.0f, {KEY_W, KEY_LEFT_SHIFT}, true},
        {"sand, reversing", Surface::Sand, 300.0f, {KEY_S}, true},
        {"road", Surface::Road, 180.0f, {KEY_W}, false},
        {"ice", Surface::Ice, 180.0f, {KEY_W}, false},
        {"a start on a wall", Surface::Wall, 180.0f, {KEY_W}, false},
        {"sand, at rest", Surface::Sand, 180.0f, {}, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearDustSpecks();
        Ground(c.ground);
        game.heading = c.heading;
        game.speed = 0.0f;
        Drive(c.keys, 2 * GameState::framesPerSecond);
        const std::vector<Speckle> speckles = Speckles();
        if (!c.dust)
        {
            EXPECT_TRUE(speckles.empty()) << speckles.size() << " pixels of dust";
            continue;
        }
        EXPECT_GE(speckles.size(), 8u);
        // Behind the truck as it goes, on the map: against its heading going forwards.
        const float radians = game.heading * DEG2RAD;
        const float way = game.speed > 0.0f ? 1.0f : -1.0f;
        const Vector2 back = {way * std::cos(radians), way * std::sin(radians)};
        const Vector2 truck = TruckOnScreen();
        const std::array<Color, 3> &own = c.ground == Surface::Sand ? sandDustColors : grassDustColors;
        const std::array<Color, 3> &other = c.ground == Surface::Sand ? grassDustColors : sandDustColors;
        bool freshSpeck = false;
        for (const Speckle &speckle : speckles)
        {
            const float dx = static_cast<float>(speckle.x) + 0.5f - truck.x;
            const float dy = static_cast<float>(speckle.y) + 0.5f - truck.y;
            EXPECT_GT(dx * back.x + dy * back.y, 0.0f) << "a speck at " << speckle.x << ", " << speckle.y;
            EXPECT_LT(std::hypot(dx, dy), 64.0f) << "a speck at " << speckle.x << ", " << speckle.y;
            EXPECT_FALSE(OfColors(speckle.color, other));
            freshSpeck = freshSpeck || OfColors(speckle.color, own);
        }
        EXPECT_TRUE(freshSpeck) << "no speck of the ground's own colours";
    }
}

// The truck stopped on sand: its specks fade frame by frame and are gone after their frames; the
// pause holds them as they are.
TEST_F(DustSpecks, OnceTheTruckStopsItsSpecksFadeOutWithinAThirdOfASecond)
{
    Ground(Surface::Sand);
    Drive({KEY_W}, GameState::framesPerSecond);
    game.speed = 0.0f;
    const auto strongest = [](const std::vector<Speckle> &speckles)
    {
        int most = 0;
        for (const Speckle &speckle : speckles)
        {
            most = std::max(most, speckle.color.r - backdrop.r);
        }
        return most;
    };
    int last = strongest(Speckles());
    ASSERT_GT(last, 200);
    game.paused = true;
    Drive({}, GameState::framesPerSecond);
    EXPECT_EQ(strongest(Speckles()), last) << "paused";
    game.paused = false;
    for (int frame = 1; frame < dustSpeckFrames; frame++)
    {
        SCOPED_TRACE(frame);
        Drive({}, 1);
        const int now = strongest(Speckles());
        EXPECT_GT(now, 0);
        EXPECT_LT(now, last);
        last = now;
    }
    Drive({}, 1);
    EXPECT_TRUE(Speckles().empty());
    EXPECT_LE(dustSpeckFrames, GameState::framesPerSecond / 3);
}

// Pictures only, made of the race's frames: the same drive throws the same dust, pixel for pixel.
TEST_F(DustSpecks, TheSameFramesThrowTheSameDust)
{
    std::vector<std::vector<Speckle>> drives;
    for (int drive = 0; drive < 2; drive++)
    {
        ClearDustSpecks();
        Ground(Surface::Grass);
        game.truckPos = {114.6f, 198.4f};
        game.heading = 180.0f;
        game.speed = 0.0f;
        game.frameCounter = 0;
        Drive({KEY_W, KEY_A}, GameState::framesPerSecond + 5);
        drives.push_back(Speckles());
    }
    ASSERT_EQ(drives[0].size(), drives[1].size());
    for (size_t i = 0; i < drives[0].size(); i++)
    {
        EXPECT_EQ(drives[0][i].x, drives[1][i].x);
        EXPECT_EQ(drives[0][i].y, drives[1][i].y);
        EXPECT_TRUE(Same(drives[0][i].color, drives[1][i].color, 0));
    }
}
} // namespace
