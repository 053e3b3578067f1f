#pragma once

// Test seam: the race's map as before start-up, none taken for loaded and maps not loading yet.
// Leaves the map itself to the map renderer's own reset.
void ResetRaceMap();
