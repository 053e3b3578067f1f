#pragma once

#include <string>

// The board of times' address, entered on the title: B opens the entry "BOARD ADDRESS" with the
// address in use in it. Typed characters are added, Ctrl+V adds the clipboard's text, Backspace
// takes the last away, Enter keeps it for the board's session and Escape leaves it as it was. Only
// an http or https address is kept ("NOT AN ADDRESS" under any other); an empty one leaves
// the board. The address is drawn in raylib's font, which has the ':', '/' and '.' the pixel font
// lacks. While the entry is open, the title's own controls do nothing.

// Longer than any board's address, short of a page of text pasted by mistake.
constexpr size_t longestBoardAddress = 255;

// What the entry shows at this moment.
struct BoardAddressLook
{
    bool open = false;
    std::string text;
    bool refused = false; // the text Enter tried to keep is no address
};
BoardAddressLook CurrentBoardAddressEntry();

// Once a title frame, before the title's own controls: the entry's keys, while it is open. True
// when it was open as the frame began, so the title's controls are not for this frame.
bool HandleBoardAddressEntry();
// B on the title opens the entry with the address in use; true when it did.
bool OpenBoardAddressEntry();

// Draws the entry over the title, while it is open.
void DrawBoardAddressEntry();

// The entry as before start-up: closed and empty.
void ResetBoardAddressEntry();
