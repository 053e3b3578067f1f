#pragma once

#include "raylib.h"

// A point of monitor 0 in virtual-screen pixels: the virtual screen is stretched over the whole
// monitor, so each axis is scaled on its own.
Vector2 MonitorToVirtual(Vector2 monitorPoint);
