#pragma once

// A logout or Ctrl-C asks the game to close like the window's close control does, so the
// normal shutdown runs and the best score is saved.

// From now on SIGTERM and SIGINT ask the game to close instead of ending it.
void HandleCloseSignals();
// Whether one of them has come since.
bool CloseRequested();
