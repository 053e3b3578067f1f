#pragma once

// After each frame is on screen: what the frames to come need, and the writes that should not
// wait for the shutdown.

// The loading left, the records of a race that has just finished in the frame shown (written
// now, so a crash later loses nothing) and the question of the player's board name brought back
// for it, the player's choice of circuit once it has settled, the
// map of a race being started, the next step of the circuits' listing and the title's pictures.
void PrepareNextFrames(bool raceJustFinished);

// Writes the chosen circuit's records to the save file, when the game keeps one, after a race
// just finished is handed to the board in use and kept as a ghost; the shutdown calls it too.
void SaveCircuitRecords();
