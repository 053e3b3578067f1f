#pragma once

// The player's choice of circuit goes into the save file soon after it is made, not only with a
// race's records and at shutdown: a game that is killed, or a page whose tab is closed, runs no
// shutdown. A burst of steps is written once, when no step has come for half a second; a choice
// the file holds already is not written again.

// Called after each frame is on screen.
void SaveSettledChoice();
