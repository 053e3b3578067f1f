#pragma once

#include <string>

#include "race/medals.h"

// The finish, for the change back to the title: over the race dimmed, centred in the game's font
// at twice its size, the race's time, its best lap, the medal it earned on a circuit with medals
// and NEW BEST when it beat the circuit's best. With a board of times, under them the race's rank
// there once the board has answered, "BOARD #3 OF 12" in raylib's font, which has the '#' the
// pixel font lacks; "SENDING..." until then, and "WAITING FOR THE BOARD" once the answer is late.

struct FinishLines
{
    std::string time;    // "01:04.33"
    std::string bestLap; // "00:21.05"; empty when the race kept no laps
    Medal medal = Medal::None;
    std::string medalName; // "GOLD", "NO MEDAL"; empty on a circuit without medals
    bool newBest = false;
    std::string board; // "BOARD #3 OF 12", "SENDING..."; empty without a board or a race sent
};

// The finish as the race just finished stands: the last race's, or the race clock alone when the
// race kept no whole record of three laps.
FinishLines CurrentFinishLines();

// Draws the finish over the virtual screen while the change back to the title runs after a race.
void DrawFinishPicture();
