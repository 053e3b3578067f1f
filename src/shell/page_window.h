#pragma once

// The game's canvas in a page (the web build): the window's stand-ins.

// Sizes the canvas to the largest whole stretch of the virtual screen that fits the browser's
// window, when that has changed since the last frame: the page was resized or went full screen.
void FitWindowToPage();

// Tells the page the game has stopped, so it can say so where the game was.
void ShowGameStopped();
