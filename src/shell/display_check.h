#pragma once

#include <string>

// Why no window of the game could be seen on a real display (X11, Wayland, KMS/DRM), or an
// empty text when one can. Asks the windowing layer without opening a window. When a display
// answers, the windowing layer stays connected to it for the window that follows (closing the
// window ends that connection); otherwise it is left as it was found.
std::string NoDisplayReason();
