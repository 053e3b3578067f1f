#pragma once

#include <string>

// Why no window of the game could be seen on a real display (X11, Wayland, KMS/DRM), or an
// empty text when one can. Asks the windowing layer without opening a window and leaves it as
// it found it.
std::string NoDisplayReason();
