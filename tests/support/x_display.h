#pragma once

#include <string>
#include <vector>

// Keys, the pointer and screenshots of an X display, straight from the test's own process: input
// goes through the XTEST extension as xdotool sends it, and the screen is read as xwd reads it,
// without starting a program for each press. Every call opens its own connection to the display
// and closes it, so nothing outlives the display; an empty name means the test's own DISPLAY.
// Xlib's names stay in the source file, as some of them clash with raylib's.

// Presses (down) or lets go of a key by xdotool's name: a keysym ("Return", "F11", "w",
// "Shift_L") or several joined with "+" ("alt+F4"), pressed in order and let go in reverse.
// False when the display cannot be reached or a name has no key on its keyboard.
bool SendKey(const std::string &display, const std::string &keys, bool down);

// Moves the pointer to a point of the display's screen.
bool MovePointerTo(const std::string &display, int x, int y);

// Presses or lets go of a pointer button (1 is the left one).
bool SendButton(const std::string &display, int button, bool down);

// The size of the display's screen; false when it cannot be reached.
bool ScreenSize(const std::string &display, int &width, int &height);

// The whole screen as its server shows it, four bytes a pixel (red, green, blue, 255), top row
// first; false when it could not be read.
bool ReadScreen(const std::string &display, int &width, int &height, std::vector<unsigned char> &pixels);
