#pragma once

#include <memory>
#include <vector>

#include "board/board_store.h"

// Stores that each hold a connection of their own, lent out one call at a time: a board on a
// database server waits on its round trips, and one connection would make every request wait
// for the one before it. A call waits while every store is lent out.
std::unique_ptr<BoardStore> PoolOfStores(std::vector<std::unique_ptr<BoardStore>> stores);
