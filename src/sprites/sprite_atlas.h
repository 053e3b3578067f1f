#pragma once

#include "raylib.h"
#include "sprites/sprite_registry.h"

// The 8 x 8 source cell of a sprite on its sheet; the zero rectangle for ids without a cell.
Rectangle GetSpriteSourceRect(SpriteId id);
