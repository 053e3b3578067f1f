#pragma once

// Once a frame, before the frame's update: the switch between full screen and a window, and on
// the desktop the window kept wholly on the monitor as its frame changes.
void HandleWindowKeys();
