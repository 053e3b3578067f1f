#pragma once

#include <string>

// Why no window of the game could be seen on a real display (X11, Wayland, KMS/DRM), or an
// empty text when one can. Asks the windowing layer without opening a window. When a display
// answers, the windowing layer stays connected to it for the window that follows (closing the
// window ends that connection); otherwise it is left as it was found.
std::string NoDisplayReason();

// Why the display NoDisplayReason found cannot show the game's window for want of an OpenGL
// driver, with the Debian packages that bring one, or an empty text when a driver is there.
// Loads the OpenGL library the window would load and unloads it again, so the window loads it
// as it always does, for the context it asks for. Without a driver the windowing layer is left
// as NoDisplayReason found it.
std::string NoOpenGlReason();

// Why the game's window could not be opened on a display whose OpenGL library loaded: its
// driver could not make the window or the OpenGL context the game draws with. Read right after
// the failed attempt, in the windowing layer's words, with the packages that bring Mesa's driver.
std::string NoOpenGlWindowReason();
