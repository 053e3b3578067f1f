#pragma once

#include <string>

// The framed dark band across the middle of the title that the board's entries (the player's
// name, the board's address) are drawn in, over whatever the title shows there.
void DrawTitlePanel(const std::string &heading);
