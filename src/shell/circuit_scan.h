#pragma once

// Lists the circuits while the title screen shows. The first step reads the shipped map's name
// and target time, the choice the save file remembers and the names of the maps in
// assets/circuits and circuits; every later step reads one map, so no title frame waits for more
// than one. A map the game would refuse to race is not listed, and one line on standard error
// names it and says why.

// Does the next step; false once the scan is over, after which it does nothing.
bool ScanNextCircuit();

// Whether the scan is over: every circuit there will be is listed.
bool CircuitScanOver();

// The scan as before start-up: nothing looked at yet.
void ResetCircuitScan();
