#pragma once

#include "shell/title_picture.h"

// Test seam: the title screen drawn piece by piece into whatever is being drawn to (the
// background cells, their pattern, the band, the title, the labels, the leaderboard, the last
// race and the chosen circuit's line), as every title frame drew it before its pictures were
// prepared. Tests hold the prepared pictures to it pixel for pixel; the game itself only calls
// the functions of title_picture.h.
void DrawTitlePieces(TitleLook look);

// Whether the prepared picture of the look is there and drawn from the sprites, best score,
// circuit's line and last race of this moment, so that DrawTitlePicture copies it instead of
// drawing the pieces.
bool TitlePictureIsCurrent(TitleLook look);
