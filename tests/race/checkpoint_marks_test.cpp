// The checkpoints drawn on the ground, read back from the virtual screen: where the world puts
// them as the truck moves, dashed while unhit, whole and blinking for an ordered circuit's next,
// fading once hit, the finish chequered once the lap's checkpoints are all hit, and nothing for
// rings off the screen.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "race/checkpoint_marks_testing.h"
#include "race/circuit.h"
#include "race/race_rules.h"
#include "state/game_state.h"
#include "support/gl_context.h"
#include "support/virtual_screen.h"

namespace
{
constexpr Color road = {128, 128, 128, 255};
// Far apart, so one ring at most shows at a time.
const Vector2 cp1 = {0.0f, 0.0f};
const Vector2 cp2 = {1000.0f, 0.0f};
const Vector2 finishPoint = {-1000.0f, -1000.0f};

bool Near(Color a, Color b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// The pixel at the middle of one of a ring's arcs, at a distance from its centre pixel.
Color AtArc(const Image &picture, Vector2 centre, int arc, int arcs, float distance)
{
    const float angle = (static_cast<float>(arc) + 0.5f) / static_cast<float>(arcs) * 2.0f * PI - PI;
    const int x =
        static_cast<int>(std::floor(centre.x)) + static_cast<int>(std::lround(distance * std::cos(angle)));
    const int y =
        static_cast<int>(std::floor(centre.y)) + static_cast<int>(std::lround(distance * std::sin(angle)));
    return GetImageColor(picture, x, y);
}

int PixelsOtherThan(const Image &picture, Color ground)
{
    int count = 0;
    for (int y = 0; y < picture.height; y++)
    {
        for (int x = 0; x < picture.width; x++)
        {
            count += Near(GetImageColor(picture, x, y), ground, 0) ? 0 : 1;
        }
    }
    return count;
}

class CheckpointMarks : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EnsureGlContext();
    }

    void SetUp() override
    {
        game.screen = ScreenState::Race;
        Race(false);
    }

    static void Race(bool ordered)
    {
        Circuit circuit = ShippedCircuit();
        circuit.checkpoints = {{"cp1", cp1}, {"cp2", cp2}};
        circuit.finish = finishPoint;
        circuit.ordered = ordered;
        UseCircuit(circuit);
        StartRace();
    }

    static Image Ground()
    {
        DrawVirtualScreen(road, DrawCheckpointMarks);
        return ReadVirtualScreen();
    }
};

struct RingCase
{
    const char *name;
    bool ordered;
    Vector2 truck;
    int32_t raceFrames;
    bool dashed; // odd arcs left out
    Color colour;
};

TEST_F(CheckpointMarks, AnUnhitCheckpointIsARingRoundItsReachWhereTheWorldPutsIt)
{
    const std::vector<RingCase> cases = {
        {"on the truck, any order: dashed", false, cp1, 2, true, markColor},
        {"the truck moved: the ring moves with the map", false, {10.0f, -6.0f}, 2, true, markColor},
        {"an ordered circuit's next: whole, bright", true, cp1, 2, false, nextMarkColor},
        {"an ordered circuit's next: whole, blinking", true, cp1, 7, false, markColor},
    };
    for (const RingCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        Race(c.ordered);
        game.truckPos = c.truck;
        game.raceFrames = c.raceFrames;
        Image picture = Ground();
        const Vector2 centre = {128.0f + c.truck.x - cp1.x, 120.0f + c.truck.y - cp1.y};
        for (int arc = 0; arc < markArcs; arc++)
        {
            const bool drawn = !c.dashed || arc % 2 == 0;
            const Color bright = AtArc(picture, centre, arc, markArcs, 30.5f);
            EXPECT_TRUE(Near(bright, drawn ? c.colour : road, 0)) << "arc " << arc;
            EXPECT_TRUE(Near(AtArc(picture, centre, arc, markArcs, 25.0f), road, 0)) << "inside, arc " << arc;
            EXPECT_TRUE(Near(AtArc(picture, centre, arc, markArcs, 34.0f), road, 0))
                << "outside, arc " << arc;
        }
        // The dark edge inside the band, on the axes, where its pixel lies whole in the band.
        EXPECT_TRUE(Near(GetImageColor(picture, static_cast<int>(centre.x) + 29, static_cast<int>(centre.y)),
                         markEdgeColor, 0));
        UnloadImage(picture);
    }
}

TEST_F(CheckpointMarks, AHitCheckpointFadesOutOverHalfASecondOfRaceTime)
{
    game.truckPos = cp1;
    checkpoints[0].hit = true;
    checkpoints[0].hitAt = 10.0f;
    const struct
    {
        int32_t raceFrames; // 24 a second
        float shown;        // how much of the ring's colour is left
    } cases[] = {{240, 1.0f}, {246, 0.5f}, {252, 0.0f}, {720, 0.0f}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.raceFrames);
        game.raceFrames = c.raceFrames;
        Image picture = Ground();
        const Vector2 centre = {128.0f, 120.0f};
        const Color expected = {
            static_cast<unsigned char>(road.r + (markColor.r - road.r) * c.shown),
            static_cast<unsigned char>(road.g + (markColor.g - road.g) * c.shown),
            static_cast<unsigned char>(road.b + (markColor.b - road.b) * c.shown),
            255,
        };
        const Color seen = AtArc(picture, centre, 0, markArcs, 30.5f);
        EXPECT_TRUE(Near(seen, expected, 3)) << int(seen.r) << "," << int(seen.g) << "," << int(seen.b);
        // The virtual screen stays opaque under the fading ring.
        EXPECT_EQ(seen.a, 255);
        UnloadImage(picture);
    }
}

TEST_F(CheckpointMarks, TheFinishIsChequeredOnceTheLapsCheckpointsAreAllHit)
{
    game.truckPos = finishPoint;
    const Vector2 centre = {128.0f, 120.0f};
    for (const bool allHit : {false, true})
    {
        SCOPED_TRACE(allHit ? "all hit" : "one left");
        checkpoints[0].hit = true;
        checkpoints[1].hit = allHit;
        game.raceFrames = 480;
        Image picture = Ground();
        if (!allHit)
        {
            EXPECT_EQ(PixelsOtherThan(picture, road), 0);
        }
        for (int arc = 0; allHit && arc < finishArcs; arc++)
        {
            const bool darkInside = arc % 2 == 0;
            EXPECT_TRUE(Near(AtArc(picture, centre, arc, finishArcs, 29.0f),
                             darkInside ? finishDark : finishLight, 0))
                << "inside, arc " << arc;
            EXPECT_TRUE(Near(AtArc(picture, centre, arc, finishArcs, 31.0f),
                             darkInside ? finishLight : finishDark, 0))
                << "outside, arc " << arc;
            EXPECT_TRUE(Near(AtArc(picture, centre, arc, finishArcs, 26.0f), road, 0)) << "arc " << arc;
        }
        UnloadImage(picture);
    }
}

// A ring whose reach ends off the screen draws nothing; one that just touches its edge shows there.
TEST_F(CheckpointMarks, RingsOffTheScreenAreLeftOut)
{
    const struct
    {
        const char *name;
        Vector2 truck;
        bool shows;
    } cases[] = {
        {"far away", {5000.0f, 5000.0f}, false},
        {"its ring past the left edge", {cp1.x - 128.0f - 33.0f, cp1.y}, false},
        {"its ring reaching in at the left edge", {cp1.x - 128.0f - 30.0f, cp1.y}, true},
        {"its ring reaching in at the bottom edge", {cp1.x, cp1.y + 120.0f + 30.0f}, true},
        {"a truck at no number", {NAN, 0.0f}, false},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        game.truckPos = c.truck;
        Image picture = Ground();
        EXPECT_EQ(PixelsOtherThan(picture, road) > 0, c.shows);
        UnloadImage(picture);
    }
}
} // namespace
