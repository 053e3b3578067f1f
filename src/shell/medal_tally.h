#pragma once

// "MEDALS 5/12" on the title screen: how many medals the player holds of all those the listed
// circuits offer, four for each circuit whose map gives a target time. Each circuit's medals are
// those of its best time, so the tally needs nothing kept beside the records.

struct MedalTally
{
    int held = 0;
    int offered = 0; // 0: no listed circuit has medals, and the title shows no tally

    bool operator==(const MedalTally &) const = default;
};

// The tally of the listed circuits read so far, the chosen one by the game state's best time.
MedalTally CurrentMedalTally();

// Draws the tally right of "Play"; nothing while no circuit offers medals.
void DrawMedalTally(const MedalTally &tally);
