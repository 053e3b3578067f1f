#pragma once

// Opens one hidden raylib window for the whole test process (the tests run on a private X
// display), so textures can be loaded, drawn and read back. Safe to call from every test.
void EnsureGlContext();
