#pragma once

// What the title screen shows depends only on its sprites, the best score and which of the two
// buttons the pointer is on, so the picture is drawn once for each pair of hover states and
// every title frame copies one of them whole.

// Which of the title's buttons are drawn hovered.
struct TitleLook
{
    bool playHovered = false;
    bool quitHovered = false;
};

// Draws a picture of the title screen that is missing or out of date (its sprites or the best
// score it shows have changed), one per call. Call it outside any texture mode: it draws into
// render textures of its own.
void PrepareTitlePictures();
// Puts the title screen as it looks on the virtual screen, which the frame loop has just
// cleared to black: the prepared picture when it is up to date, else drawn piece by piece.
void DrawTitlePicture(TitleLook look);
// Releases the pictures.
void UnloadTitlePictures();
