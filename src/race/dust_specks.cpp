#include "race/dust_specks.h"
#include "race/dust_specks_testing.h"

#include <cmath>
#include <cstdint>

#include "race/track_surface.h"
#include "race/truck_picture.h"
#include "rlgl.h"
#include "state/game_state.h"
#include "tiled/map_model.h"

namespace
{
using RayTiled::Surface;

// Where the rear wheels lie from the truck's centre: back along its way, and out to each side.
constexpr float wheelsBack = truckSize / 2.0f - 2.0f;
constexpr float wheelsOut = 4.0f;
constexpr float degreesToRadians = 0.017453292f;

// Two wheels throw a speck each a frame, and each lives its frames: the ring holds them all, the
// oldest giving its place to the newest.
constexpr int speckCount = 2 * dustSpeckFrames;

struct Speck
{
    Vector2 at = {}; // a map point
    Vector2 drift = {};
    Color color = {};
    int age = 0;
    int size = 1;
    bool live = false;
};

Speck specks[speckCount] = {};
int nextSpeck = 0;
// The specks thrown so far: each one's scatter comes of its number, so a race's dust is the same
// frame for frame, and no random numbers are drawn that others count on.
uint32_t thrown = 0;

uint32_t Scatter(uint32_t n)
{
    n ^= n >> 16;
    n *= 0x7feb352du;
    n ^= n >> 15;
    n *= 0x846ca68bu;
    n ^= n >> 16;
    return n;
}

// From -1 to 1, of 8 bits of a scatter.
float Spread(uint32_t bits)
{
    return static_cast<float>(bits & 0xFFu) / 127.5f - 1.0f;
}

const std::array<Color, 3> *DustColorsOf(Surface surface)
{
    switch (surface)
    {
        case Surface::Grass:
            return &grassDustColors;
        case Surface::Sand:
            return &sandDustColors;
        case Surface::Road:
        case Surface::Ice:
        case Surface::Wall:
            break;
    }
    return nullptr;
}

// A speck thrown from a wheel, flying on a little back and out.
void Throw(Vector2 wheel, Vector2 back, const std::array<Color, 3> &colors)
{
    const uint32_t scatter = Scatter(thrown++);
    const Vector2 side = {-back.y, back.x};
    const float along = 0.3f + 0.2f * Spread(scatter);
    const float out = 0.3f * Spread(scatter >> 8);
    Speck &speck = specks[nextSpeck];
    speck.at = {wheel.x + Spread(scatter >> 16), wheel.y + Spread(scatter >> 24)};
    speck.drift = {back.x * along + side.x * out, back.y * along + side.y * out};
    speck.color = colors[scatter % colors.size()];
    speck.size = (scatter >> 12) % 4 == 0 ? 2 : 1;
    speck.age = 0;
    speck.live = true;
    nextSpeck = (nextSpeck + 1) % speckCount;
}
} // namespace

void UpdateDustSpecks()
{
    for (Speck &speck : specks)
    {
        if (!speck.live)
        {
            continue;
        }
        speck.age++;
        speck.live = speck.age < dustSpeckFrames;
        speck.at = {speck.at.x + speck.drift.x, speck.at.y + speck.drift.y};
    }
    const RayTiled::MapSurfaces &surfaces = RayTiled::tiledMap.surfaces;
    if (std::fabs(game.speed) < dustLeastSpeed || !surfaces.Any())
    {
        return;
    }
    // On the map the truck goes against (cos, sin) of its heading when it goes forwards.
    const float radians = game.heading * degreesToRadians;
    const float way = game.speed > 0.0f ? 1.0f : -1.0f;
    const Vector2 back = {way * static_cast<float>(std::cos(static_cast<double>(radians))),
                          way * static_cast<float>(std::sin(static_cast<double>(radians)))};
    const Vector2 centre = TruckCentreMapPoint(game.truckPos, game.heading);
    const Vector2 rear = {centre.x + back.x * wheelsBack, centre.y + back.y * wheelsBack};
    for (const float side : {-wheelsOut, wheelsOut})
    {
        const Vector2 wheel = {rear.x - back.y * side, rear.y + back.x * side};
        const std::array<Color, 3> *colors = DustColorsOf(RayTiled::SurfaceAt(surfaces, wheel));
        if (colors != nullptr)
        {
            Throw(wheel, back, *colors);
        }
    }
}

void DrawDustSpecks()
{
    // The map point (x, y) lies on the virtual screen at (x + truck x - 128, y + truck y - 120),
    // the map being drawn shifted by the truck's position.
    const float shiftX = game.truckPos.x - static_cast<float>(GameState::virtualWidth) / 2.0f;
    const float shiftY = game.truckPos.y - static_cast<float>(GameState::virtualHeight) / 2.0f;
    // Fading over the ground, they leave the virtual screen opaque, as the checkpoints' rings do.
    rlSetBlendFactorsSeparate(RL_SRC_ALPHA, RL_ONE_MINUS_SRC_ALPHA, RL_ONE, RL_ONE_MINUS_SRC_ALPHA,
                              RL_FUNC_ADD, RL_FUNC_ADD);
    BeginBlendMode(BLEND_CUSTOM_SEPARATE);
    for (const Speck &speck : specks)
    {
        if (!speck.live)
        {
            continue;
        }
        const float life = static_cast<float>(speck.age) / static_cast<float>(dustSpeckFrames);
        const float alpha = 1.0f - life * life;
        DrawRectangle(static_cast<int>(std::floor(speck.at.x + shiftX)),
                      static_cast<int>(std::floor(speck.at.y + shiftY)), speck.size, speck.size,
                      Fade(speck.color, alpha));
    }
    EndBlendMode();
}

void ClearDustSpecks()
{
    for (Speck &speck : specks)
    {
        speck = {};
    }
    nextSpeck = 0;
    thrown = 0;
}
