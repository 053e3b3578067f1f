#pragma once

// Lists the circuits while the title screen shows, and keeps the list as the folders are. The
// first step reads the shipped map's name and target time, the choice the save file remembers
// and the names of the maps in assets/circuits and circuits; every later step reads one map, so
// no title frame waits for more than one. After that the folders are looked at again every
// couple of seconds (their names, sizes and modification times only): a map that is new or
// whose size or time changed is read again, one a frame, and a map gone is taken off the list.
// A map the game would refuse to race is listed greyed with why, and one line on standard error
// names it and gives the whole reason.

// The scan's step of this title frame.
void ScanNextCircuit();

// Whether the first scan is over: every circuit there was at start-up is listed.
bool CircuitScanOver();

// The scan as before start-up: nothing looked at yet.
void ResetCircuitScan();
