#pragma once

// The map the race is driven on: the chosen circuit's, loaded once a race on it starts. Maps
// load only once the start-up's loaders have come as far as the map: after an exception skipped
// the loaders, every race goes without one.

// The loaders have come as far as the map: loads the chosen circuit's, and from now on
// LoadRaceMap loads each race's.
void LoadFirstRaceMap();
// Loads the chosen circuit's map in place of the one loaded, if it is another; an exception's
// message becomes a log line. Nothing before LoadFirstRaceMap.
void LoadRaceMap();
