// A waiting race's file text, read for a circuit as the board's session reads it. What reads as a
// race holds a ghost of the circuit that the game races, a layout within its bound and a name in
// the board's form, and writing it out reads back the same race.
#include <cstdlib>
#include <string>

#include "fuzz_target.h"
#include "save/board_race_file.h"
#include "save/board_values.h"

namespace
{
// The circuit the seeds are for.
const char *const circuitId = "0123456789abcdef";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    BoardRace race;
    std::string reason;
    if (!ParseBoardRaceText(text, circuitId, race, reason))
    {
        if (reason.empty() || !race.circuitId.empty() || !race.ghostText.empty())
        {
            std::abort();
        }
        return 0;
    }
    Ghost ghost;
    if (race.circuitId != circuitId || race.layoutText.empty() ||
        race.layoutText.size() > maxBoardRaceLayoutBytes ||
        BoardCircuitName(race.circuitName) != race.circuitName ||
        !ParseGhost(race.ghostText, circuitId, ghost, reason) || ghost.version != ghostVersion ||
        ghost.time != race.time)
    {
        std::abort();
    }
    BoardRace again;
    if (!ParseBoardRaceText(BoardRaceText(race), circuitId, again, reason) ||
        again.circuitName != race.circuitName || again.layoutText != race.layoutText ||
        again.ghostText != race.ghostText || again.time != race.time)
    {
        std::abort();
    }
    return 0;
}
