#pragma once

// The checkpoints on the ground, in the world's place under the trucks: each one not yet hit this
// lap as a dashed ring round its reach, a hit one fading out, the next one of an ordered circuit
// as a blinking whole ring, and the finish as a chequered ring once the lap's checkpoints are all
// hit. Rings off the virtual screen are left out.
void DrawCheckpointMarks();

// On an ordered circuit, while the next checkpoint's ring is off the virtual screen, a small arrow
// at the screen's edge pointing at it.
void DrawNextCheckpointArrow();

// Releases the rings' pictures, made on the first frame that draws one; while the window is open.
void UnloadCheckpointMarks();
