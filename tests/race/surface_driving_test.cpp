// The truck on the ground the map paints: each surface's top speed, coasting and steering against
// the same drive on road, and walls it never enters from any side at any speed.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "race/driving.h"
#include "race/track_surface.h"
#include "sprites/game_audio.h"
#include "sprites/game_audio_testing.h"
#include "state/game_state.h"
#include "support/game_stores.h"
#include "support/scripted_input.h"
#include "tiled/map_model.h"
#include "tiled/map_surfaces.h"

using RayTiled::Surface;

namespace
{

int thuds = 0;

// The test's sounds differ only in their frame counts; the thud's is 3.
void CountThuds(Sound sound)
{
    thuds += sound.frameCount == 3 ? 1 : 0;
}

bool NothingPlays(Sound)
{
    return false;
}

// A map of one surface everywhere.
RayTiled::MapSurfaces Everywhere(Surface surface)
{
    RayTiled::MapSurfaces surfaces;
    surfaces.inside = surface;
    surfaces.outside = surface;
    return surfaces;
}

// A map of road, cells of the given size, with walls over the cells of a rectangle.
RayTiled::MapSurfaces WalledMap(int columns, int rows, float cell, int wallLeft, int wallTop, int wallRight,
                                int wallBottom)
{
    RayTiled::MapSurfaces surfaces;
    surfaces.columns = columns;
    surfaces.rows = rows;
    surfaces.tileWidth = cell;
    surfaces.tileHeight = cell;
    surfaces.cells.assign(static_cast<size_t>(columns) * rows, Surface::Road);
    for (int y = wallTop; y <= wallBottom; y++)
    {
        for (int x = wallLeft; x <= wallRight; x++)
        {
            surfaces.cells[static_cast<size_t>(y) * columns + x] = Surface::Wall;
        }
    }
    return surfaces;
}

// The race position that puts the truck's centre on the map point at the heading.
Vector2 RacePositionWithCentreAt(Vector2 mapPoint, float heading)
{
    const Vector2 offset = TruckCentreMapPoint({256.0f, 240.0f}, heading);
    return {256.0f - (mapPoint.x - offset.x), 240.0f - (mapPoint.y - offset.y)};
}

Vector2 Centre()
{
    return TruckCentreMapPoint(game.truckPos, game.heading);
}

class SurfaceDrivingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGameStores();
        game.screen = ScreenState::Race;
        game.heading = 180.0f;
        game.truckPos = {114.6f, 198.4f};
        gameAudio.horn.frameCount = 1;
        gameAudio.boost.frameCount = 2;
        gameAudio.thud.frameCount = 3;
        thuds = 0;
        script.held.clear();
        RayTiled::tiledMap.surfaces = {};
    }

    void TearDown() override
    {
        RayTiled::tiledMap.surfaces = {};
    }

    void Frame()
    {
        AdvanceFrameCounter();
        UpdateTruck();
        script.EndFrame();
    }

    // From rest along -x with the keys held: the frames until the truck has come the distance.
    int FramesToCover(Surface surface, const std::set<int> &keys, float distance)
    {
        SetUp();
        RayTiled::tiledMap.surfaces = Everywhere(surface);
        script.held = keys;
        const float startX = game.truckPos.x;
        int frames = 0;
        while (startX - game.truckPos.x < distance && frames < 10000)
        {
            Frame();
            frames++;
        }
        return frames;
    }

    ScriptedInput script;
    SeamGuard sounds = SetSoundPlayer({CountThuds, NothingPlays});
};

TEST_F(SurfaceDrivingTest, FramesToCoverADistanceAgainstTheSameDriveOnRoad)
{
    struct Case
    {
        const char *name;
        Surface surface;
        std::set<int> keys;
        // The frames on the surface over the frames on road, within these.
        double lowest;
        double highest;
    };
    const std::vector<Case> cases = {
        {"grass", Surface::Grass, {KEY_W}, 1.55, 1.7},
        {"grass, boosting", Surface::Grass, {KEY_W, KEY_LEFT_SHIFT}, 1.55, 1.7},
        {"sand", Surface::Sand, {KEY_W}, 2.3, 2.6},
        {"sand, boosting", Surface::Sand, {KEY_W, KEY_LEFT_SHIFT}, 2.3, 2.6},
        {"ice drives straight as road does", Surface::Ice, {KEY_W}, 1.0, 1.0},
        {"a truck on a wall (a start on one) drives out as on road", Surface::Wall, {KEY_W}, 1.0, 1.0},
    };
    const float distance = 2000.0f;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        const int road = FramesToCover(Surface::Road, c.keys, distance);
        const int frames = FramesToCover(c.surface, c.keys, distance);
        const double ratio = static_cast<double>(frames) / road;
        EXPECT_GE(ratio, c.lowest) << frames << " frames against " << road << " on road";
        EXPECT_LE(ratio, c.highest) << frames << " frames against " << road << " on road";
        EXPECT_EQ(thuds, 0);
    }
}

TEST_F(SurfaceDrivingTest, SpeedOnSuccessiveSpeedSteps)
{
    struct Case
    {
        const char *name;
        Surface surface;
        std::set<int> held;
        float startSpeed;
        float startTopSpeed;
        std::vector<float> expected;
    };
    const std::vector<Case> cases = {
        {"W on grass from rest", Surface::Grass, {KEY_W}, 0.0f, 3.0f, {2.0f, 3.0f, 3.0f}},
        {"W and Left Shift on grass",
         Surface::Grass,
         {KEY_W, KEY_LEFT_SHIFT},
         0.0f,
         3.0f,
         {2.0f, 4.0f, 4.5f, 4.5f}},
        {"W on sand", Surface::Sand, {KEY_W}, 0.0f, 2.0f, {2.0f, 2.0f}},
        {"W and Left Shift on sand", Surface::Sand, {KEY_W, KEY_LEFT_SHIFT}, 0.0f, 2.0f, {2.0f, 3.0f, 3.0f}},
        {"W on ice", Surface::Ice, {KEY_W}, 0.0f, 5.0f, {2.0f, 4.0f, 5.0f}},
        // Driven off the road at its top speed, the truck keeps it until the next step.
        {"onto grass at 5 with W held", Surface::Grass, {KEY_W}, 5.0f, 5.0f, {3.0f, 3.0f}},
        {"onto sand at 7.5 coasting", Surface::Sand, {}, 7.5f, 7.5f, {2.0f, 0.0f}},
        {"coasting on grass from 3", Surface::Grass, {}, 3.0f, 3.0f, {1.0f, 0.0f}},
        {"coasting on ice from 5", Surface::Ice, {}, 5.0f, 5.0f, {4.5f, 4.0f, 3.5f, 3.0f}},
        // As on road, a truck coasting in reverse stops at the next step.
        {"coasting on ice from -3", Surface::Ice, {}, -3.0f, 5.0f, {0.0f, 0.0f}},
        {"braking on ice", Surface::Ice, {KEY_S}, 5.0f, 5.0f, {4.0f, 3.0f}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        RayTiled::tiledMap.surfaces = Everywhere(c.surface);
        script.held = c.held;
        game.speed = c.startSpeed;
        game.topSpeed = c.startTopSpeed;
        game.boostLatched = c.held.count(KEY_LEFT_SHIFT) > 0;
        std::vector<float> speeds;
        while (speeds.size() < c.expected.size())
        {
            const float before = game.speed;
            Frame();
            if (game.frameCounter % 6 == 0)
            {
                speeds.push_back(game.speed);
            }
            else
            {
                // Between steps the speed holds, whatever the ground.
                EXPECT_EQ(game.speed, before);
            }
        }
        EXPECT_EQ(speeds, c.expected);
    }
}

TEST_F(SurfaceDrivingTest, TurnPerFrameAtTheSurfacesTopSpeed)
{
    struct Case
    {
        Surface surface;
        float speed;
        double expectedTurn;
    };
    const std::vector<Case> cases = {
        {Surface::Road, 5.0f, -10.0}, {Surface::Grass, 3.0f, -10.0}, {Surface::Sand, 2.0f, -5.0},
        {Surface::Ice, 5.0f, -5.0},   {Surface::Ice, 1.0f, -1.8},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(RayTiled::SurfaceName(c.surface));
        SetUp();
        RayTiled::tiledMap.surfaces = Everywhere(c.surface);
        script.held = {KEY_A};
        game.speed = c.speed;
        game.topSpeed = c.surface == Surface::Grass ? 3.0f : c.surface == Surface::Sand ? 2.0f : 5.0f;
        const float before = game.heading;
        Frame();
        EXPECT_NEAR(game.heading - before, c.expectedTurn, 1e-5);
    }
}

// A wall block of 4 x 4 cells of 16 pixels, and a wall one cell of 4 pixels wide, thinner than a
// boosting truck's move in a frame: approached from every side, at every speed, forwards and in
// reverse, the truck's centre never enters a wall nor passes it. It stops there, at most a move
// short, and the wall throws it back at half its speed, with a thud.
TEST_F(SurfaceDrivingTest, WallsAreNeverEnteredFromAnySideAtAnySpeed)
{
    struct Approach
    {
        float speed;
        std::set<int> keys;
    };
    const std::vector<Approach> approaches = {
        {1.0f, {KEY_W}},  {2.5f, {KEY_W}},  {5.0f, {KEY_W}}, {7.5f, {KEY_W, KEY_LEFT_SHIFT}},
        {-1.0f, {KEY_S}}, {-3.0f, {KEY_S}},
    };
    struct Wall
    {
        const char *name;
        RayTiled::MapSurfaces surfaces;
        Rectangle area;           // in map pixels
        std::vector<float> sides; // degrees round the wall's centre the truck comes from
    };
    const std::vector<Wall> walls = {
        {"a block",
         WalledMap(64, 64, 16.0f, 30, 30, 33, 33),
         {480.0f, 480.0f, 64.0f, 64.0f},
         {0.0f, 45.0f, 90.0f, 135.0f, 180.0f, 225.0f, 270.0f, 315.0f, 20.0f, 200.0f}},
        {"a thin wall",
         WalledMap(256, 256, 4.0f, 128, 0, 128, 255),
         {512.0f, 0.0f, 4.0f, 1024.0f},
         {0.0f, 30.0f, 180.0f, 210.0f, 330.0f}},
    };
    for (const Wall &wall : walls)
    {
        for (const float side : wall.sides)
        {
            for (const Approach &approach : approaches)
            {
                SCOPED_TRACE(std::string(wall.name) + " from " + std::to_string(side) + " degrees at " +
                             std::to_string(approach.speed));
                SetUp();
                RayTiled::tiledMap.surfaces = wall.surfaces;
                const Vector2 middle = {wall.area.x + wall.area.width / 2.0f, 512.0f};
                const double radians = side * 3.14159265358979 / 180.0;
                const Vector2 start = {middle.x + 100.0f * static_cast<float>(std::cos(radians)),
                                       middle.y + 100.0f * static_cast<float>(std::sin(radians))};
                // The centre moves against (cos, sin) of the heading going forwards.
                const float heading = approach.speed > 0.0f ? side : side + 180.0f;
                game.heading = heading;
                game.truckPos = RacePositionWithCentreAt(start, heading);
                game.speed = approach.speed;
                game.topSpeed = std::max(5.0f, approach.speed);
                game.boostLatched = approach.keys.count(KEY_LEFT_SHIFT) > 0;
                script.held = approach.keys;
                const bool startedLeft = start.x < wall.area.x;
                float closest = 1e9f;
                for (int frame = 0; frame < 150; frame++)
                {
                    const Vector2 before = game.truckPos;
                    const float speedBefore = game.speed;
                    const int thudsBefore = thuds;
                    Frame();
                    const Vector2 centre = Centre();
                    ASSERT_NE(RayTiled::SurfaceAt(wall.surfaces, centre), Surface::Wall) << "frame " << frame;
                    ASSERT_EQ(centre.x < wall.area.x, startedLeft) << "passed the wall on frame " << frame;
                    const float dx =
                        std::max({wall.area.x - centre.x, 0.0f, centre.x - (wall.area.x + wall.area.width)});
                    const float dy =
                        std::max({wall.area.y - centre.y, 0.0f, centre.y - (wall.area.y + wall.area.height)});
                    closest = std::min(closest, std::sqrt(dx * dx + dy * dy));
                    if (thuds > thudsBefore)
                    {
                        EXPECT_EQ(thuds, thudsBefore + 1);
                        EXPECT_EQ(game.truckPos.x, before.x) << "frame " << frame;
                        EXPECT_EQ(game.truckPos.y, before.y) << "frame " << frame;
                        EXPECT_EQ(game.heading, heading);
                        if (game.frameCounter % 6 != 0)
                        {
                            EXPECT_EQ(game.speed, -0.5f * speedBefore) << "frame " << frame;
                        }
                    }
                }
                EXPECT_GE(thuds, 1);
                EXPECT_LE(closest, std::fabs(approach.speed) + 2.0f);
            }
        }
    }
}

TEST_F(SurfaceDrivingTest, ATruckStartedInsideAWallDrivesOut)
{
    RayTiled::tiledMap.surfaces = WalledMap(64, 64, 16.0f, 30, 30, 33, 33);
    game.heading = 0.0f;
    game.truckPos = RacePositionWithCentreAt({490.0f, 512.0f}, 0.0f);
    script.held = {KEY_W};
    for (int frame = 0; frame < 60; frame++)
    {
        Frame();
    }
    EXPECT_NE(RayTiled::SurfaceAt(RayTiled::tiledMap.surfaces, Centre()), Surface::Wall);
    EXPECT_LT(Centre().x, 400.0f);
}

// A truck held against a wall knocks it again every few frames, thrown back each time; it thuds
// for the impact and the bounces that carry it clear of the wall, then stays quiet however long it
// is held there, whatever the ground and the way it is driven in.
TEST_F(SurfaceDrivingTest, HeldAgainstAWallItThudsForTheImpactOnly)
{
    struct Case
    {
        const char *name;
        Surface ground;
        float heading;
        float speed;
        std::set<int> keys;
    };
    const std::vector<Case> cases = {
        {"W from rest", Surface::Road, 0.0f, 0.0f, {KEY_W}},
        {"W at 5", Surface::Road, 0.0f, 5.0f, {KEY_W}},
        {"boosting at 7.5", Surface::Road, 0.0f, 7.5f, {KEY_W, KEY_LEFT_SHIFT}},
        {"at an angle", Surface::Road, 30.0f, 5.0f, {KEY_W}},
        {"reversing", Surface::Road, 180.0f, 0.0f, {KEY_S}},
        {"on grass", Surface::Grass, 0.0f, 3.0f, {KEY_W}},
        {"on sand, boosting", Surface::Sand, 0.0f, 3.0f, {KEY_W, KEY_LEFT_SHIFT}},
        {"on ice", Surface::Ice, 0.0f, 5.0f, {KEY_W}},
    };
    const int frames = 10 * GameState::framesPerSecond;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        RayTiled::MapSurfaces surfaces = WalledMap(64, 64, 16.0f, 30, 30, 33, 33);
        std::replace(surfaces.cells.begin(), surfaces.cells.end(), Surface::Road, c.ground);
        RayTiled::tiledMap.surfaces = surfaces;
        game.heading = c.heading;
        game.truckPos = RacePositionWithCentreAt({584.0f, 512.0f}, c.heading);
        game.speed = c.speed;
        game.topSpeed = std::max(5.0f, c.speed);
        game.boostLatched = c.keys.count(KEY_LEFT_SHIFT) > 0;
        script.held = c.keys;
        int hits = 0;
        int lastThud = -1;
        for (int frame = 0; frame < frames; frame++)
        {
            const Vector2 before = game.truckPos;
            const int thudsBefore = thuds;
            Frame();
            // Only a wall holds a moving truck where it was.
            hits += game.truckPos.x == before.x && game.truckPos.y == before.y && game.speed != 0.0f ? 1 : 0;
            lastThud = thuds > thudsBefore ? frame : lastThud;
        }
        EXPECT_GE(hits, 20);
        EXPECT_GE(thuds, 1);
        EXPECT_LE(thuds, 3);
        EXPECT_LT(lastThud, 3 * GameState::framesPerSecond);
    }
}

// A new impact thuds: the truck driven back into the wall after reversing clear of it, or pushed
// into it again after standing off it for a second; pushed again sooner, it is the same knock.
// Each phase's keys are held for its frames; its first hit of the wall thuds or not.
TEST_F(SurfaceDrivingTest, AHitThudsAgainOnceClearOfTheWallsOrASecondOffThem)
{
    enum class FirstHit
    {
        None,
        Quiet,
        Thud,
    };
    struct Phase
    {
        std::set<int> keys;
        int frames;
        FirstHit firstHit;
    };
    struct Case
    {
        const char *name;
        std::vector<Phase> phases;
    };
    const std::vector<Case> cases = {
        // Until the brake or the coasting takes the last push out of it, the truck knocks the wall
        // once more, quietly.
        {"reversed clear, then driven back",
         {{{KEY_W}, 12, FirstHit::Thud}, {{KEY_S}, 48, FirstHit::Quiet}, {{KEY_W}, 60, FirstHit::Thud}}},
        {"stood off it two seconds, then pushed again",
         {{{KEY_W}, 12, FirstHit::Thud}, {{}, 48, FirstHit::Quiet}, {{KEY_W}, 12, FirstHit::Thud}}},
        {"pushed again a quarter of a second on",
         {{{KEY_W}, 12, FirstHit::Thud}, {{}, 6, FirstHit::Quiet}, {{KEY_W}, 12, FirstHit::Quiet}}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        RayTiled::tiledMap.surfaces = WalledMap(64, 64, 16.0f, 30, 30, 33, 33);
        game.heading = 0.0f;
        // Its centre 4 pixels off the wall's side, at rest.
        game.truckPos = RacePositionWithCentreAt({548.0f, 512.0f}, 0.0f);
        for (size_t p = 0; p < c.phases.size(); p++)
        {
            const Phase &phase = c.phases[p];
            SCOPED_TRACE("phase " + std::to_string(p));
            script.held = phase.keys;
            FirstHit firstHit = FirstHit::None;
            for (int frame = 0; frame < phase.frames; frame++)
            {
                const Vector2 before = game.truckPos;
                const int thudsBefore = thuds;
                Frame();
                if (firstHit == FirstHit::None && game.truckPos.x == before.x &&
                    game.truckPos.y == before.y && game.speed != 0.0f)
                {
                    firstHit = thuds > thudsBefore ? FirstHit::Thud : FirstHit::Quiet;
                }
            }
            EXPECT_EQ(static_cast<int>(firstHit), static_cast<int>(phase.firstHit));
        }
    }
}

} // namespace
