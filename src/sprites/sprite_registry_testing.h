#pragma once

#include "sprites/sprite_ids.h"
#include "state/seam_guard.h"

// Test seam: the per-id loader that LoadSprites calls, so a test can put a failing one in its
// place and see that one bad id does not stop the others. nullptr stands for LoadSprite, which
// the guard puts back.
using SpriteLoader = void (*)(SpriteId id);
SeamGuard SetSpriteLoader(SpriteLoader loader);
