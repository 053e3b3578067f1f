#pragma once

#include <string>

// The scheme, host and port the page was loaded from, as a browser sends them in Origin, so a page
// served by a board of times can use that board; empty on the desktop.
std::string PageOrigin();
