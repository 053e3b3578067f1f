#pragma once

// Test seam: the loading as before start-up, nothing left to load for the race.
void ResetGameLoading();
