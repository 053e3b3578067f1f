#pragma once

#include <memory>
#include <string>

#include "board/board_sql.h"

// A connection to a PostgreSQL server (a postgresql:// address, as libpq reads it). A lost
// connection is made again at the next statement. Throws StoreUnavailable when the server
// cannot be reached at first.
std::unique_ptr<SqlConnection> OpenPostgresConnection(const std::string &address);
