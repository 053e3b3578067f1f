#include "race/checkpoint_marks.h"
#include "race/checkpoint_marks_testing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "race/race_rules.h"
#include "race/race_state.h"
#include "rlgl.h"
#include "state/game_state.h"

namespace
{
// A row of pixels of a ring, from its centre pixel, that are all of one arc and one band.
struct RingRun
{
    int dx = 0;
    int dy = 0;
    int length = 0;
    int arc = 0;
    int band = 0;
};

// The pixels of a ring between inner and outer pixels from its centre, each band starting at
// its own inner radius, cut into arcs, as runs along the rows. Worked out once, so a frame only
// draws them.
std::vector<RingRun> RingRuns(const std::vector<float> &bandStarts, float outer, int arcs)
{
    std::vector<RingRun> runs;
    const int reach = static_cast<int>(std::ceil(outer));
    for (int dy = -reach; dy <= reach; dy++)
    {
        for (int dx = -reach; dx <= reach; dx++)
        {
            const float distance = std::sqrt(static_cast<float>(dx * dx + dy * dy));
            if (distance < bandStarts.front() || distance >= outer)
            {
                continue;
            }
            int band = 0;
            while (band + 1 < static_cast<int>(bandStarts.size()) && distance >= bandStarts[band + 1])
            {
                band++;
            }
            const float turn =
                (std::atan2(static_cast<float>(dy), static_cast<float>(dx)) + PI) / (2.0f * PI);
            const int arc = std::min(static_cast<int>(turn * static_cast<float>(arcs)), arcs - 1);
            RingRun *last = runs.empty() ? nullptr : &runs.back();
            if (last != nullptr && last->dy == dy && last->dx + last->length == dx && last->arc == arc &&
                last->band == band)
            {
                last->length++;
                continue;
            }
            runs.push_back({dx, dy, 1, arc, band});
        }
    }
    return runs;
}

// Band 0 the dark edge, band 1 the bright one.
const std::vector<RingRun> &MarkRuns()
{
    static const std::vector<RingRun> runs =
        RingRuns({markEdgeInner, markBandInner}, markBandOuter, markArcs);
    return runs;
}

// Band 0 the inner half, band 1 the outer.
const std::vector<RingRun> &FinishRuns()
{
    static const std::vector<RingRun> runs = RingRuns({finishInner, finishSplit}, finishOuter, finishArcs);
    return runs;
}

// Where a race position lies on the virtual screen: the world is drawn shifted by the truck's
// position, with the truck at the centre.
Vector2 ScreenPointOf(float x, float y)
{
    return {static_cast<float>(GameState::virtualWidth) / 2.0f + game.truckPos.x - x,
            static_cast<float>(GameState::virtualHeight) / 2.0f + game.truckPos.y - y};
}

// Whether a ring centred there can touch the virtual screen.
bool RingOnScreen(Vector2 centre)
{
    const float reach = finishOuter + 1.0f;
    return centre.x + reach >= 0.0f && centre.x - reach < static_cast<float>(GameState::virtualWidth) &&
           centre.y + reach >= 0.0f && centre.y - reach < static_cast<float>(GameState::virtualHeight);
}

// The ring's looks as pictures, made once, so a ring on screen is one textured quad rather
// than hundreds of pixel rows. Each is centred on its middle pixel.
constexpr int picturesHalf = static_cast<int>(finishOuter);
constexpr int pictureSize = 2 * picturesHalf + 1;

enum RingPicture
{
    DashedRing,
    WholeBrightRing,
    WholeRing,
    FinishRing,
    ringPictureCount,
};

Texture2D ringPictures[ringPictureCount] = {};

Texture2D MakeRingPicture(const std::vector<RingRun> &runs, bool dashed, Color first, Color second,
                          bool chequered)
{
    Image picture = GenImageColor(pictureSize, pictureSize, BLANK);
    for (const RingRun &run : runs)
    {
        if (dashed && run.arc % 2 != 0)
        {
            continue;
        }
        const bool firstColour = chequered ? (run.arc + run.band) % 2 == 0 : run.band == 0;
        for (int i = 0; i < run.length; i++)
        {
            ImageDrawPixel(&picture, picturesHalf + run.dx + i, picturesHalf + run.dy,
                           firstColour ? first : second);
        }
    }
    Texture2D texture = LoadTextureFromImage(picture);
    UnloadImage(picture);
    return texture;
}

bool RingPicturesReady()
{
    if (ringPictures[DashedRing].id == 0)
    {
        ringPictures[DashedRing] = MakeRingPicture(MarkRuns(), true, markEdgeColor, markColor, false);
        ringPictures[WholeBrightRing] =
            MakeRingPicture(MarkRuns(), false, markEdgeColor, nextMarkColor, false);
        ringPictures[WholeRing] = MakeRingPicture(MarkRuns(), false, markEdgeColor, markColor, false);
        ringPictures[FinishRing] = MakeRingPicture(FinishRuns(), false, finishDark, finishLight, true);
    }
    return ringPictures[DashedRing].id != 0;
}

void DrawRing(RingPicture look, Vector2 centre, float alpha)
{
    DrawTexture(ringPictures[look], static_cast<int>(std::floor(centre.x)) - picturesHalf,
                static_cast<int>(std::floor(centre.y)) - picturesHalf, Fade(WHITE, alpha));
}

// raylib fills a triangle only when its corners run one way round; these may come either way.
void FillTriangle(Vector2 a, Vector2 b, Vector2 c, Color color)
{
    const float turn = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (turn > 0.0f)
    {
        std::swap(b, c);
    }
    DrawTriangle(a, b, c, color);
}
} // namespace

void DrawCheckpointMarks()
{
    if (checkpoints.empty() || !RingPicturesReady())
    {
        return;
    }
    const int next = NextCheckpoint();
    const bool blinkBright = std::fmod(RaceClockSeconds(), 2.0f * nextBlinkSeconds) < nextBlinkSeconds;
    // The fading rings blend over the world, but the virtual screen stays opaque under them, as
    // under the ghost: the stretch over the display blends too.
    rlSetBlendFactorsSeparate(RL_SRC_ALPHA, RL_ONE_MINUS_SRC_ALPHA, RL_ONE, RL_ONE_MINUS_SRC_ALPHA,
                              RL_FUNC_ADD, RL_FUNC_ADD);
    BeginBlendMode(BLEND_CUSTOM_SEPARATE);
    bool allHit = true;
    for (size_t i = 0; i < checkpoints.size(); i++)
    {
        const Checkpoint &checkpoint = checkpoints[i];
        allHit = allHit && checkpoint.hit;
        float alpha = 1.0f;
        if (checkpoint.hit)
        {
            const float since = std::max(RaceClockSeconds() - checkpoint.hitAt, 0.0f);
            if (since >= markFadeSeconds)
            {
                continue;
            }
            alpha = 1.0f - since / markFadeSeconds;
        }
        const Vector2 centre = ScreenPointOf(checkpoint.x, checkpoint.y);
        if (!RingOnScreen(centre))
        {
            continue;
        }
        const bool isNext = static_cast<int>(i) == next;
        DrawRing(isNext ? (blinkBright ? WholeBrightRing : WholeRing) : DashedRing, centre, alpha);
    }
    const Vector2 finish = ScreenPointOf(race.circuit.finish.x, race.circuit.finish.y);
    if (allHit && RingOnScreen(finish))
    {
        DrawRing(FinishRing, finish, 1.0f);
    }
    EndBlendMode();
}

void UnloadCheckpointMarks()
{
    for (Texture2D &picture : ringPictures)
    {
        if (picture.id != 0)
        {
            UnloadTexture(picture);
        }
        picture = {};
    }
}

void DrawNextCheckpointArrow()
{
    const int next = NextCheckpoint();
    if (next < 0)
    {
        return;
    }
    const Checkpoint &checkpoint = checkpoints[static_cast<size_t>(next)];
    const Vector2 target = ScreenPointOf(checkpoint.x, checkpoint.y);
    if (RingOnScreen(target))
    {
        return;
    }
    const Vector2 centre = {static_cast<float>(GameState::virtualWidth) / 2.0f,
                            static_cast<float>(GameState::virtualHeight) / 2.0f};
    // In double precision: a checkpoint far off gives a long way that a float would square past
    // its range.
    const double dx = static_cast<double>(target.x) - centre.x;
    const double dy = static_cast<double>(target.y) - centre.y;
    const double length = std::hypot(dx, dy);
    if (!std::isfinite(length) || length == 0.0)
    {
        return;
    }
    const float ux = static_cast<float>(dx / length);
    const float uy = static_cast<float>(dy / length);
    // The tip where the way from the screen's centre meets the edge, inset.
    const float reachX = ux != 0.0f ? (centre.x - arrowInset) / std::fabs(ux) : INFINITY;
    const float reachY = uy != 0.0f ? (centre.y - arrowInset) / std::fabs(uy) : INFINITY;
    const float reach = std::min(reachX, reachY);
    const Vector2 tip = {centre.x + ux * reach, centre.y + uy * reach};
    const Vector2 side = {-uy, ux};
    const auto corners = [&](float grow, Vector2 &a, Vector2 &b, Vector2 &c)
    {
        const float half = arrowLength / 2.0f + grow;
        const Vector2 base = {tip.x - ux * (arrowLength + grow), tip.y - uy * (arrowLength + grow)};
        a = {tip.x + ux * grow, tip.y + uy * grow};
        b = {base.x + side.x * half, base.y + side.y * half};
        c = {base.x - side.x * half, base.y - side.y * half};
    };
    Vector2 a;
    Vector2 b;
    Vector2 c;
    corners(1.5f, a, b, c);
    FillTriangle(a, b, c, arrowEdgeColor);
    corners(0.0f, a, b, c);
    FillTriangle(a, b, c, arrowColor);
}
