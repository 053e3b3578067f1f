#pragma once

#include <string>

// SAND TRAP, the third shipped circuit, painted with the kit's tiles: grass verges, sand round the
// outside of every bend, and a wall up the middle of the hairpin inlet, across which a cut over
// the grass would pay.
//
// Writes FOLDER/sandtrap.tmx with copies of kit.tsx and kit.png beside it; false when a write
// fails.
bool WriteSandTrap(const std::string &folder);
