// A ghost file's text, read for a circuit as a race start reads it. What reads as a ghost keeps
// the promises a race relies on (at most an hour of frames, hits in order within the race time,
// laps that add up to it), and writing it out reads back the same ghost.
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_target.h"
#include "save/ghost_file.h"

namespace
{
// The circuit the seeds are for.
const char *const circuitId = "0123456789abcdef";

bool SameGhost(const Ghost &a, const Ghost &b)
{
    if (a.circuitId != b.circuitId || a.time != b.time || a.laps != b.laps || a.hits != b.hits ||
        a.frames.size() != b.frames.size())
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
    if (ghost.circuitId != circuitId || ghost.frames.empty() || ghost.frames.size() > maxGhostFrames ||
        lapSum != ghost.time || !hitsInOrder)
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
        if (reason.empty() || !ghost.frames.empty() || !ghost.circuitId.empty())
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
