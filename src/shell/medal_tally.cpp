/*
 * Sums the medals held and offered over the circuit list into a small value, which the drawing
 * half turns into a gold medal and a line of text on a band.
 */
#include "shell/medal_tally.h"

#include <string>

#include "race/medal_picture.h"
#include "race/medals.h"
#include "race/number_text.h"
#include "raylib.h"
#include "shell/circuit_list.h"
#include "shell/title_colors.h"
#include "state/game_state.h"

namespace
{
// Above the leaderboard's first row at y 80 and below the ghost's notice beside Play (y 50 to 58),
// right of Play and Quit, which end at x 85.
constexpr int tallyX = 112;
constexpr int tallyY = 62;
constexpr int fontSize = 8;
constexpr int medalGap = 4;
constexpr int bandMargin = 3;
constexpr Color textColor = {255, 255, 255, 255};
} // namespace

MedalTally CurrentMedalTally()
{
    MedalTally tally;
    for (size_t i = 0; i < circuitList.entries.size(); i++)
    {
        const ListedCircuit &entry = circuitList.entries[i];
        // A circuit not read yet, refused or without medals adds to neither number, so the offered
        // total can grow while the listing is still being read.
        if (!entry.read || !entry.refusal.empty() || !entry.circuit.medals)
        {
            continue;
        }
        const int32_t best = i == circuitList.chosen ? game.bestTime : entry.bestTime;
        tally.held += MedalCount(MedalEarned(*entry.circuit.medals, best));
        tally.offered += medalKinds;
    }
    return tally;
}

void DrawMedalTally(const MedalTally &tally)
{
    if (tally.offered == 0)
    {
        return;
    }
    const std::string text = "MEDALS " + IntToText(tally.held) + "/" + IntToText(tally.offered);
    const int textX = tallyX + medalPictureWidth + medalGap;
    // From the medal's left edge to the text's right end: tallyX cancels out, leaving the medal's
    // width, the gap of 4 and the text's width. The band adds 3 on each side.
    const int width = textX + MeasureText(text.c_str(), fontSize) - tallyX;
    DrawRectangle(tallyX - bandMargin, tallyY - bandMargin, width + 2 * bandMargin,
                  medalPictureHeight + 2 * bandMargin, titleBandColor);
    DrawMedalPicture(Medal::Gold, tallyX, tallyY, 1);
    DrawText(text.c_str(), textX, tallyY, fontSize, textColor);
}
