#pragma once

#include <memory>
#include <string>

#include "board/board_sql.h"

// A connection to a SQLite file, made if missing, in write-ahead mode with full syncs: a race
// the board has answered as kept is on the disk, whatever happens to the board or the machine
// after. Throws std::runtime_error when the file cannot be opened.
std::unique_ptr<SqlConnection> OpenSqliteConnection(const std::string &path);
