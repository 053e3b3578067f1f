/*
 * Replays a ghost's inputs through the game's driving and lap rules and accepts the race only if
 * all it produces agrees with the ghost. RedriveRace parses the text, sets the truck at the
 * layout's start and steps it frame by frame; LapCount gathers hits and lap ends along the way.
 * The first frame whose position or heading differs ends the replay, while laps, hits and time are
 * compared after the finish. The order of steps within a frame affects the result, so it has to
 * stay in line with the game's.
 */
#include "race/race_redrive.h"

#include <cmath>

#include "race/clock_format.h"
#include "race/driving_rules.h"
#include "race/lap_rules.h"
#include "save/ghost_text.h"
#include "state/game_state.h"

namespace
{
const char *const positionsDiffer = "the inputs do not give the recorded positions at frame ";
const char *const timeDiffers = "the recorded time is not the race's";

// The heading as the race's record keeps it: in [0, 360).
float RecordedHeading(float heading)
{
    // fmod keeps the sign of its argument: -450 gives -90, which becomes 270. RecordRaceFrame
    // wraps the same way, and the two must stay alike.
    float wrapped = std::fmod(heading, 360.0f);
    if (wrapped < 0.0f)
    {
        wrapped += 360.0f;
    }
    return wrapped;
}

bool SameAsRecorded(const TruckState &truck, const GhostFrame &frame)
{
    // Only the compared values go through GhostDecimal; the truck itself keeps its full precision
    // for the next step.
    return GhostDecimal(truck.position.x) == frame.x && GhostDecimal(truck.position.y) == frame.y &&
           GhostDecimal(RecordedHeading(truck.heading)) == frame.heading;
}

// The race's laps and hits as the game keeps them: a hit for each checkpoint reached but those on
// the finish, and one for each lap's end.
struct LapCount
{
    // A reference, so the layout must outlive the count.
    const CircuitLayout &layout;
    std::vector<Checkpoint> checkpoints;
    int32_t lap = 1;
    bool finished = false;
    std::vector<int32_t> hits;
    std::vector<int32_t> lapEnds;

    explicit LapCount(const CircuitLayout &raced) : layout(raced)
    {
        for (const Vector2 checkpoint : layout.checkpoints)
        {
            checkpoints.push_back({checkpoint.x, checkpoint.y, false, 0.0f});
        }
    }

    // One look of the race rules at the truck; whether it changed anything.
    bool Look(Vector2 truck, int32_t now)
    {
        const LapStep step = StepLaps(checkpoints, layout.ordered, layout.finish, truck, lap);
        for (size_t i = 0; i < layout.checkpoints.size() && i < maxLapCheckpoints; i++)
        {
            // Bit i of step.hits stands for checkpoint i: hits of binary 101 means checkpoints 0
            // and 2. One on the finish is left out because the lap's end below adds that hit,
            // which would otherwise count twice.
            if ((step.hits >> i) & 1u && !OnTheFinish(layout.checkpoints[i], layout.finish))
            {
                hits.push_back(now);
            }
        }
        if (step.lapEnded)
        {
            hits.push_back(now);
            lapEnds.push_back(now);
        }
        finished = step.finished;
        return step.hits != 0 || step.lapEnded;
    }
};

RedriveVerdict Refused(std::string reason)
{
    RedriveVerdict verdict;
    verdict.reason = std::move(reason);
    return verdict;
}
} // namespace

RedriveVerdict RedriveRace(const CircuitLayout &layout, std::string_view ghostText)
{
    Ghost ghost;
    std::string reason;
    switch (ParseGhostText(ghostText, CircuitLayoutId(layout), ghost, reason))
    {
        case GhostRead::Loaded:
            break;
        case GhostRead::Refused:
        case GhostRead::Missing:
            // Tests whether the reason begins with these words, so it depends on the wording
            // ParseGhostText gives.
            if (reason.rfind("for another circuit", 0) == 0)
            {
                return Refused("a race of another circuit");
            }
            return Refused("not a ghost: " + reason);
        case GhostRead::OtherVersion:
            return Refused("not a ghost: " + reason);
    }
    // A ghost can load and still be of a version without inputs, which the loop below indexes for
    // each frame.
    if (ghost.version != ghostVersion)
    {
        return Refused("not a ghost: of version " + std::to_string(ghost.version) +
                       ", which keeps no inputs");
    }

    const RayTiled::MapSurfaces &surfaces = layout.surfaces;
    TruckState truck;
    truck.position = layout.start;
    truck.heading = layout.startHeading;
    truck.topSpeed = TopSpeedOn(surfaces, truck, ghost.boostAtStart);
    LapCount laps(layout);
    int64_t frameCounter = ghost.startFrameCounter;
    const size_t frames = ghost.frames.size();
    size_t driven = 0;
    while (driven < frames && !laps.finished)
    {
        const FrameInputs &inputs = ghost.inputs[driven];
        if (driven > 0)
        {
            const FrameInputs &before = ghost.inputs[driven - 1];
            // The counter also runs through a pause: from 100, a frame paused for 30 more is
            // followed by 131.
            frameCounter =
                (frameCounter + 1 + (before.pause ? before.pausedFrames : 0)) % GameState::frameCycle;
        }
        // Without focus the truck stays as it was, but the frame still counts for the clock and is
        // still compared.
        if (inputs.focused)
        {
            const DrivingInputs driving = {inputs.accelerate, inputs.brake, inputs.steerLeft,
                                           inputs.steerRight, inputs.boost};
            StepTruck(truck, driving, static_cast<int32_t>(frameCounter), surfaces);
            // Found after the step, at the new position, so it serves the next frame's step.
            truck.topSpeed = TopSpeedOn(surfaces, truck, inputs.boost);
        }
        // Counted before the checks, so the first frame is reported as frame 1 and the clock
        // includes the frame just driven.
        driven++;
        if (!SameAsRecorded(truck, ghost.frames[driven - 1]))
        {
            return Refused(positionsDiffer + std::to_string(driven));
        }
        const int32_t now = RaceClockHundredths(static_cast<int32_t>(driven));
        laps.Look(truck.position, now);
        if (inputs.pause && !laps.finished)
        {
            // The rules look again at every frame of the pause, at the truck standing where it
            // stopped, until a look changes nothing; the frame that ends it reads the boost.
            truck.topSpeed = TopSpeedOn(surfaces, truck, inputs.boostAtResume);
            // The looks happen in the loop's condition, after the bound, so a pause of 0 frames
            // gets none. They all use the same now, as the clock stands during a pause.
            for (int32_t paused = 0;
                 paused < inputs.pausedFrames && laps.Look(truck.position, now) && !laps.finished; paused++)
            {
            }
        }
    }
    if (!laps.finished)
    {
        return Refused("unfinished");
    }
    const int32_t time = RaceClockHundredths(static_cast<int32_t>(driven));
    int32_t lapEnd = 0;
    bool lapsAgree = laps.lapEnds.size() == ghost.laps.size();
    for (size_t i = 0; lapsAgree && i < ghost.laps.size(); i++)
    {
        // The ghost keeps each lap's own time, the replay the clock at its end: laps of 2105 and
        // 2000 must match ends of 2105 and 4105. Lists of unequal length never enter the loop.
        lapEnd += ghost.laps[i];
        lapsAgree = laps.lapEnds[i] == lapEnd;
    }
    // Frames left over after the finish also refuse the race, and the hits must agree in number,
    // order and time.
    if (driven != frames || time != ghost.time || !lapsAgree || laps.hits != ghost.hits)
    {
        return Refused(timeDiffers);
    }
    RedriveVerdict verdict;
    verdict.accepted = true;
    verdict.raceFrames = static_cast<int32_t>(driven);
    verdict.timeHundredths = time;
    verdict.lapEnds = laps.lapEnds;
    return verdict;
}
