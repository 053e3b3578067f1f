// A ghost file's text, read for a circuit as a race start reads it, of version 1 or 2. What reads
// as a ghost keeps the promises a race relies on (at most an hour of frames, hits in order within
// the race time, laps that add up to it, each ending at a hit, a time the frames can give, and in
// version 2 a start within the frame counter's cycle and inputs for every frame, each pause of a
// frame or more), and writing it out reads back the same ghost.
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_target.h"
#include "save/ghost_text.h"
#include "state/game_state.h"

namespace
{
// The circuit the seeds are for.
const char *const circuitId = "0123456789abcdef";

bool SameGhost(const Ghost &a, const Ghost &b)
{
    if (a.version != b.version || a.circuitId != b.circuitId || a.time != b.time || a.laps != b.laps ||
        a.hits != b.hits || a.startFrameCounter != b.startFrameCounter || a.boostAtStart != b.boostAtStart ||
        a.inputs != b.inputs || a.frames.size() != b.frames.size())
    {
        return false;
    }
    for (size_t i = 0; i < a.frames.size(); i++)
    {
        // By their bits: a frame written and read back is the very same float.
        if (std::memcmp(&a.frames[i], &b.frames[i], sizeof(GhostFrame)) != 0)
        {
            return false;
        }
    }
    return true;
}

void CheckRaceable(const Ghost &ghost)
{
    int64_t lapSum = 0;
    for (int32_t lap : ghost.laps)
    {
        lapSum += lap;
    }
    bool hitsInOrder = ghost.hits.size() <= maxGhostHits;
    for (size_t i = 0; i < ghost.hits.size(); i++)
    {
        hitsInOrder =
            hitsInOrder && ghost.hits[i] <= ghost.time && (i == 0 || ghost.hits[i - 1] <= ghost.hits[i]);
    }
    // Three laps alike, each ending at its last hit, in frames of their own, and a clock no faster
    // than 1/24 s less a tenth, 3.75 hundredths, a frame after the first: within two hundredths,
    // as the least is cut to whole hundredths and one more may be lost to the cut of the clock.
    const size_t perLap = ghost.hits.size() / 3;
    const bool lapsAtHits =
        perLap > 0 && ghost.hits.size() == perLap * 3 && ghost.hits[perLap - 1] == ghost.laps[0] &&
        ghost.hits[2 * perLap - 1] == ghost.laps[0] + ghost.laps[1] && ghost.hits.back() == ghost.time;
    const bool timeFits =
        ghost.frames.size() >= 3 &&
        static_cast<double>(ghost.time) > 3.75 * static_cast<double>(ghost.frames.size() - 1) - 2.0;
    bool inputsFit = ghost.version == ghostVersion
                         ? ghost.inputs.size() == ghost.frames.size() && ghost.startFrameCounter >= 0 &&
                               ghost.startFrameCounter < GameState::frameCycle
                         : ghost.version == ghostVersionWithoutInputs && ghost.inputs.empty();
    for (const FrameInputs &inputs : ghost.inputs)
    {
        inputsFit = inputsFit && (!inputs.pause || inputs.pausedFrames >= 1) &&
                    (inputs.focused || inputs == FrameInputs{false});
    }
    if (ghost.circuitId != circuitId || ghost.frames.size() > maxGhostFrames || lapSum != ghost.time ||
        !hitsInOrder || !lapsAtHits || !timeFits || !inputsFit)
    {
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    Ghost ghost;
    std::string reason;
    if (!ParseGhost(text, circuitId, ghost, reason))
    {
        // Refused with a reason, and with the ghost it was given left as it was.
        if (reason.empty() || !ghost.frames.empty() || !ghost.inputs.empty() || !ghost.circuitId.empty())
        {
            std::abort();
        }
        return 0;
    }
    CheckRaceable(ghost);
    Ghost again;
    if (!ParseGhost(GhostText(ghost), circuitId, again, reason) || !SameGhost(ghost, again))
    {
        std::abort();
    }
    return 0;
}
