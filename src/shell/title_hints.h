#pragma once

#include <string>

// What the title screen tells the player to press, and whether a ghost waits: at the bottom, the
// controls of Play and of the circuit's choice on the device the player used last ("ENTER PLAY
// LEFT RIGHT CIRCUIT" on the keyboard, "A PLAY  DPAD CIRCUIT" on a gamepad), named from the
// table the game reads its controls from; beside Play, "GHOST READY" when the chosen circuit has
// a ghost the race will show.

struct TitleHints
{
    std::string keys;
    bool ghostReady = false;

    bool operator==(const TitleHints &) const = default;
};

// The hints as the controls, the list and the ghosts' folder stand at this moment. A ghost file
// is read again only when its size or time has changed, so this is cheap for every frame.
TitleHints CurrentTitleHints();

// Draws the hints into the virtual screen.
void DrawTitleHints(const TitleHints &hints);
