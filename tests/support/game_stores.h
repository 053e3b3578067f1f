#pragma once

#include <string>
#include <vector>

// Every test starts from the game as it is before start-up: the test programs' main resets all
// of the game's stores and gives every seam its default before each test, so a test that
// forgets one cannot leak into the next test of its program.

// Empties or releases every store of the game, each as it is before start-up: the game state,
// the message log, the display area, the sprites and their tiles, the sounds and music, the map
// and its camera, the checkpoints, the dust specks, the race's record, times and ghost, the
// circuit, the list of circuits and its scan, the board's session and what it shares, the title's
// entries of the board, the race ground, what the ground tile was found to be, the title's pictures
// and the frame loop's virtual screen, loading and map. Textures are released while the window that
// made them is open. Seams are left alone, so a test that holds one can start a case afresh with it.
void ResetGameStores();

// Gives every seam its default, whatever guard was lost track of.
void RestoreSeams();

// The lines of the message log, oldest first, taken out of it: the next take holds only what was
// posted after this one.
std::vector<std::string> TakeMessages();
