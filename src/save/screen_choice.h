#pragma once

#include <optional>

// Whether the save file says to show the picture pixel-perfect (any value but 0) or stretched
// over the whole display (0); none without a line, as in every save file before the choice.
std::optional<bool> ReadPixelPerfect();
// Writes the choice, while saving is on.
void SavePixelPerfect(bool pixelPerfect);
