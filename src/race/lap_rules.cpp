/*
 * Judges one look at the truck's position against a lap's checkpoints and finish, by straight
 * distance. StepLaps marks checkpoints first and tests the finish after, so a single look can do
 * both; the hits and the lap number live with the caller and carry over from look to look.
 * OnTheFinish applies the same radius between two map points.
 */
#include "race/lap_rules.h"

#include <algorithm>
#include <cmath>

#include "race/race_points.h"

namespace
{
bool IsReached(float x, float y, Vector2 truck)
{
    float dx = x - truck.x;
    float dy = y - truck.y;
    float squared = dx * dx + dy * dy;
    float distance = static_cast<float>(std::sqrt(static_cast<double>(squared)));
    return distance < reachRadius;
}
} // namespace

LapStep StepLaps(std::vector<Checkpoint> &checkpoints, bool ordered, Vector2 finish, Vector2 truck,
                 int32_t &lap)
{
    LapStep step;
    // LapStep::hits has 32 bits, so checkpoints past the cap are neither marked nor waited for.
    const size_t counted = std::min(checkpoints.size(), maxLapCheckpoints);
    for (size_t i = 0; i < counted; i++)
    {
        Checkpoint &checkpoint = checkpoints[i];
        if (!checkpoint.hit && IsReached(checkpoint.x, checkpoint.y, truck))
        {
            checkpoint.hit = true;
            step.hits |= uint32_t{1} << i;
        }
        else if (ordered && !checkpoint.hit)
        {
            // Out of turn the later ones are not hit; the next one reached lets the one after
            // it count in the same look, where their circles overlap.
            break;
        }
    }

    // With no checkpoints this is true, and the finish alone ends the lap.
    const bool allHit =
        std::all_of(checkpoints.begin(), checkpoints.begin() + static_cast<ptrdiff_t>(counted),
                    [](const Checkpoint &c) { return c.hit; });
    if (!allHit || !IsReached(finish.x, finish.y, truck))
    {
        return step;
    }
    step.lapEnded = true;
    // The last lap leaves lap and the hits as they are, which is why later looks within reach of
    // the finish report finished again.
    if (lap >= raceLaps)
    {
        step.finished = true;
        return step;
    }
    lap = lap + 1;
    for (Checkpoint &checkpoint : checkpoints)
    {
        checkpoint.hit = false;
        checkpoint.hitAt = 0.0f;
    }
    return step;
}

bool OnTheFinish(Vector2 checkpoint, Vector2 finish)
{
    const float dx = checkpoint.x - finish.x;
    const float dy = checkpoint.y - finish.y;
    return std::sqrt(dx * dx + dy * dy) < reachRadius;
}
