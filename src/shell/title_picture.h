#pragma once

#include "raylib.h"

// What the title screen shows depends only on its sprites, the best score, the chosen circuit's
// line, the last race, the hints and which of the two buttons the pointer is on, so the picture is
// drawn once for each pair of hover states and every title frame copies one of them whole, with
// the medal tally drawn over it.

// Where the buttons "Play" and "Quit" answer the pointer; each label is drawn from the top-left
// corner of its button.
constexpr Rectangle playButton = {55.0f, 50.0f, 30.0f, 10.0f};
constexpr Rectangle quitButton = {55.0f, 75.0f, 30.0f, 10.0f};

// Whether a button is under the pointer: a 4 x 4 square from the pointer's position that
// overlaps the button's area.
bool PointerOn(Rectangle button, Vector2 pointer);

// Which of the title's buttons are drawn hovered.
struct TitleLook
{
    bool playHovered = false;
    bool quitHovered = false;
};

// Draws a picture of the title screen that is missing or out of date (its sprites, the best
// score, the circuit's line, the last race or the medals it shows have changed), one per call. Call it
// outside any texture mode: it draws into render textures of its own.
void PrepareTitlePictures();
// Puts the title screen as it looks on the virtual screen, which the frame loop has just
// cleared to black: the prepared picture when it is up to date, else drawn piece by piece.
void DrawTitlePicture(TitleLook look);
// Releases the pictures.
void UnloadTitlePictures();
