#pragma once

#include <cstddef>
#include <string>

// The player's name on the board of times, asked on the title once a race finished there waits
// for it (the board wants a name and the player has none there yet): a panel "YOUR NAME ON THE
// BOARD" over the title, with the letters so far and a cursor, and under them why the board
// refused the last name given. Letters and digits typed are taken (small letters as capitals),
// Backspace takes the last away and Enter keeps a name of 3 to 10; on a gamepad, up and down
// change the current letter (A to Z, then 0 to 9), right goes on to a next letter, left back
// (taking the current one away) and the south button keeps. A kept name waits in the panel for the
// board's answer. Escape, or the gamepad's east button, puts the panel away until the next race
// finishes. While the panel is up, the title's own controls do nothing.

constexpr size_t shortestBoardName = 3;
constexpr size_t longestBoardName = 10;

// What the panel shows at this moment.
struct NameEntryLook
{
    bool shown = false;
    std::string letters;
    bool waiting = false; // a kept name waits for the board's answer
    std::string refusal;  // the board's reason the last name was refused; empty when none
};
NameEntryLook CurrentNameEntry();

// Once a title frame, before the title's own controls: the panel's keys, while it is up. True
// when it was up as the frame began, so the title's controls are not for this frame.
bool HandleNameEntry();

// Draws the panel over the title, while it is up.
void DrawNameEntry();

// A race has finished: a panel put away is up again while the board still wants the name.
void OfferNameEntryAgain();

// The entry as before start-up: no letters, not put away, nothing waiting.
void ResetNameEntry();
