#pragma once

// Dust the truck's rear wheels throw up on grass and sand: a few specks of the ground's colours
// left where they were thrown, fading out within a third of a second. Pictures only: they follow
// the race and change nothing of it.

// Once each race frame, after the truck has moved: the specks age, and each rear wheel on grass or
// sand of a moving truck throws one.
void UpdateDustSpecks();

// The live specks, in the world's place over the ground and under the trucks.
void DrawDustSpecks();

// No speck left, as at a race's start.
void ClearDustSpecks();
