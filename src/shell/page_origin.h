#pragma once

#include <string>

// The scheme, host and port the page was loaded from ("https://board.example.org"), so a page
// served by a board of times can use that board; empty on the desktop.
std::string PageOrigin();
