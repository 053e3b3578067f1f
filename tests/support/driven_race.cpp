/*
 * Drives a truck round a circuit frame by frame, with no window, and writes the finished race as
 * ghost text. In each frame NextTarget picks a point, Steer turns it into inputs, the driving
 * rules move the truck and the lap rules judge its new position, using the same checkpoint list
 * that NextTarget reads in the next frame. The variant number alone shifts the start and the aim,
 * so DistinctDrivenRaces gathers different races by counting variants up.
 */
#include "support/driven_race.h"

#include <cmath>
#include <set>
#include <vector>

#include "race/circuit_layout.h"
#include "race/clock_format.h"
#include "race/driving_rules.h"
#include "race/lap_rules.h"
#include "save/ghost_text.h"
#include "state/game_state.h"

namespace
{
constexpr double radiansToDegrees = 57.29577951308232;
// Turns of the variants' aim, apart so that no two variants aim the same way.
constexpr double goldenAngle = 2.399963229728653;

// The point to drive at: the first checkpoint not yet hit, in their order, but those on the
// finish, which the truck reaches on its way to the finish; then the finish.
Vector2 NextTarget(const CircuitLayout &layout, const std::vector<Checkpoint> &checkpoints)
{
    for (const Checkpoint &checkpoint : checkpoints)
    {
        if (!checkpoint.hit && !OnTheFinish({checkpoint.x, checkpoint.y}, layout.finish))
        {
            return {checkpoint.x, checkpoint.y};
        }
    }
    return layout.finish;
}

// Full speed where the truck points at its target, the boost on the straight, easing off to turn.
DrivingInputs Steer(const TruckState &truck, Vector2 target)
{
    const double wanted = std::atan2(static_cast<double>(target.y - truck.position.y),
                                     static_cast<double>(target.x - truck.position.x)) *
                          radiansToDegrees;
    // The remainder brings the difference into -180 to 180, so the truck turns the short way
    // round: wanted 10 with heading 350 gives -340, which becomes 20, a turn to the right.
    const double off = std::remainder(wanted - static_cast<double>(truck.heading), 360.0);
    DrivingInputs inputs;
    inputs.steerRight = off > 2.0;
    inputs.steerLeft = off < -2.0;
    // A truck slower than 1 accelerates whatever its direction, or one facing away from its target
    // would stand still for good. At 120 degrees off it brakes above speed 2, coasts from 1 to 2
    // and accelerates below 1, so the two pedals are never down together.
    inputs.accelerate = std::fabs(off) < 30.0 || truck.speed < 1.0f;
    inputs.brake = std::fabs(off) > 90.0 && truck.speed > 2.0f;
    inputs.boost = std::fabs(off) < 10.0;
    return inputs;
}

float RecordedHeading(float heading)
{
    // fmod keeps the sign of its input, so a negative rest is lifted by a full turn: -450 gives
    // -90, then 270.
    float wrapped = std::fmod(heading, 360.0f);
    return wrapped < 0.0f ? wrapped + 360.0f : wrapped;
}
} // namespace

std::string DrivenRaceGhost(const CircuitLayout &layout)
{
    return DrivenRaceGhost(layout, 0);
}

std::string DrivenRaceGhost(const CircuitLayout &layout, int variant)
{
    Ghost ghost;
    ghost.circuitId = CircuitLayoutId(layout);
    ghost.startFrameCounter = 0;
    ghost.boostAtStart = false;
    TruckState truck;
    truck.position = layout.start;
    truck.heading = layout.startHeading;
    truck.topSpeed = TopSpeedOn(layout.surfaces, truck, false);
    std::vector<Checkpoint> checkpoints;
    for (const Vector2 checkpoint : layout.checkpoints)
    {
        checkpoints.push_back({checkpoint.x, checkpoint.y, false, 0.0f});
    }
    int32_t lap = 1;
    std::vector<int32_t> lapEnds;
    int32_t frameCounter = ghost.startFrameCounter;
    // A variant waits on the start line and aims off the middle of each point, by up to 12
    // pixels (a point counts as reached 30 pixels from it): other lines, other times.
    const int wait = variant % 24;
    const double angle = variant * goldenAngle;
    // The remainder is taken after the multiplication, so the distance runs from 1 to 12: variant
    // 1 gives 8, variant 5 gives 12. Variant 0 aims at the exact points.
    const float off = variant == 0 ? 0.0f : static_cast<float>(1 + variant * 7 % 12);
    const Vector2 aim = {off * static_cast<float>(std::cos(angle)),
                         off * static_cast<float>(std::sin(angle))};
    for (size_t frame = 1; frame <= maxGhostFrames; frame++)
    {
        const Vector2 target = NextTarget(layout, checkpoints);
        const DrivingInputs driving = static_cast<int>(frame) <= wait
                                          ? DrivingInputs{}
                                          : Steer(truck, {target.x + aim.x, target.y + aim.y});
        // The step uses the top speed found at the end of the frame before; the line after it
        // looks it up again for the new position and this frame's boost.
        StepTruck(truck, driving, frameCounter, layout.surfaces);
        truck.topSpeed = TopSpeedOn(layout.surfaces, truck, driving.boost);
        frameCounter = (frameCounter + 1) % GameState::frameCycle;

        ghost.frames.push_back({truck.position.x, truck.position.y, RecordedHeading(truck.heading)});
        FrameInputs inputs;
        inputs.accelerate = driving.accelerate;
        inputs.brake = driving.brake;
        inputs.steerLeft = driving.steerLeft;
        inputs.steerRight = driving.steerRight;
        inputs.boost = driving.boost;
        ghost.inputs.push_back(inputs);

        // The clock is taken from the loop's frame, as frameCounter wraps at frameCycle and would
        // start the time over.
        const int32_t now = RaceClockHundredths(static_cast<int32_t>(frame));
        const LapStep step = StepLaps(checkpoints, layout.ordered, layout.finish, truck.position, lap);
        for (size_t i = 0; i < layout.checkpoints.size() && i < maxLapCheckpoints; i++)
        {
            // Bit i stands for checkpoint i of the layout. One lying on the finish is left out, as
            // the lap's end below adds that time itself and it would be stored twice.
            if ((step.hits >> i) & 1u && !OnTheFinish(layout.checkpoints[i], layout.finish))
            {
                ghost.hits.push_back(now);
            }
        }
        if (step.lapEnded)
        {
            ghost.hits.push_back(now);
            lapEnds.push_back(now);
        }
        if (step.finished)
        {
            ghost.time = now;
            for (size_t i = 0; i < ghost.laps.size(); i++)
            {
                // lapEnds holds times since the start, so each lap is the difference to the one
                // before: ends of 3000, 6100 and 9000 give laps of 3000, 3100 and 2900.
                ghost.laps[i] = lapEnds[i] - (i == 0 ? 0 : lapEnds[i - 1]);
            }
            return GhostText(ghost);
        }
    }
    return "";
}

std::vector<std::string> DistinctDrivenRaces(const CircuitLayout &layout, size_t count)
{
    std::vector<std::string> races;
    std::set<std::string> frames;
    // The second bound ends the search when races fail or repeat: for a count of 10, at most 44
    // variants are driven.
    for (int variant = 0; races.size() < count && static_cast<size_t>(variant) < 2 * count + 24; variant++)
    {
        std::string race = DrivenRaceGhost(layout, variant);
        const size_t start = race.find("\nframes ");
        // An unfinished race is an empty text without a frames line and is skipped. The set
        // compares the text from that line to the end, so races that differ only before it count
        // as one.
        if (start != std::string::npos && frames.insert(race.substr(start)).second)
        {
            races.push_back(std::move(race));
        }
    }
    return races;
}

CircuitLayout StretchedLongHaul(CircuitLayout longHaul)
{
    constexpr float stretch = 1.45f;
    constexpr Vector2 start = {114.6f, 198.4f};
    // The old start is copied because every point is measured from it. A checkpoint 100 pixels
    // right of it lands 145 right of the new start; surfaces and start heading stay as they were.
    const Vector2 from = longHaul.start;
    const auto out = [&](Vector2 point) {
        return Vector2{start.x + (point.x - from.x) * stretch, start.y + (point.y - from.y) * stretch};
    };
    for (Vector2 &checkpoint : longHaul.checkpoints)
    {
        checkpoint = out(checkpoint);
    }
    longHaul.finish = out(longHaul.finish);
    longHaul.start = start;
    return longHaul;
}
