#pragma once

#include <string>

// What the title screen tells the player to press, and which ghost waits: at the bottom, the
// controls of Play and of the circuit's choice on the device the player used last ("ENTER PLAY
// LEFT RIGHT CIRCUIT" on the keyboard, "A PLAY  DPAD CIRCUIT" on a gamepad), named from the
// table the game reads its controls from; beside Play, "GHOST READY" when the chosen circuit has
// a ghost the race will show. With a board of times the band holds the keys of the ghost's
// choice too, while there is one, and on the keyboard the board's address key, on a line of
// their own ("TAB GHOST  B BOARD"; "A PLAY  DPAD CIRCUIT  Y GHOST" on a gamepad), and beside
// Play the ghost chosen: "GHOST BEST", "GHOST RECORD ACE", "GHOST ABOVE BOB".

struct TitleHints
{
    std::string keys;
    std::string moreKeys; // the second line, with a board on the keyboard; else empty
    bool board = false;   // the band is laid out for a board's lines
    bool ghostReady = false;
    std::string ghost; // what shows beside Play; empty unless a ghost is ready

    bool operator==(const TitleHints &) const = default;
};

// The hints as the controls, the list, the board and the ghosts' folder stand at this moment. A
// ghost file is read again only when its size or time has changed, so this is cheap for every
// frame.
TitleHints CurrentTitleHints();

// Draws the hints into the virtual screen.
void DrawTitleHints(const TitleHints &hints);
