#pragma once

#include <array>

#include "raylib.h"

// The fixed places of the race, in the coordinates of the truck's position: where the truck
// starts, the four checkpoints in the order the road passes them, and the finish, which lies on
// the last checkpoint. The race rules, the title screen's race set-up and the map generator
// all take them from here, so the circles on the map are the ones the race counts.
constexpr Vector2 raceStartPos = {114.6f, 198.4f};
// Facing along -x, the way the road runs from the start.
constexpr float raceStartHeading = 180.0f;
constexpr std::array<Vector2, 4> checkpointPositions = {{
    {-292.0f, 187.0f},
    {-1442.0f, -188.0f},
    {-174.0f, -320.0f},
    {88.0f, 201.0f},
}};
constexpr Vector2 finishPos = checkpointPositions[3];
// A checkpoint or the finish counts as reached closer than this.
constexpr float reachRadius = 30.0f;

// The map pixel under the truck at a race position: the map is drawn shifted by the truck's
// position, with the truck at the centre (128, 120) of the 256 x 240 virtual screen.
constexpr Vector2 MapPointOf(Vector2 racePos)
{
    return {256.0f - racePos.x, 240.0f - racePos.y};
}
