#pragma once

#include <httplib.h>

#include "board/board_options.h"
#include "board/board_store.h"

// The largest body the board reads: a ghost of the longest race the game records fits many
// times over. A request that says it is larger is refused before its body is read.
constexpr size_t largestBody = 4u << 20;

// Sets the server's routes, limits and log (one line per request on standard error, which
// never holds a token) over the store.
void SetBoardRoutes(httplib::Server &server, BoardStore &store, const BoardOptions &options);
