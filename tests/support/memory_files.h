#pragma once

#include <map>
#include <string>

#include "state/seam_guard.h"

// Serves the map reader's file reads from memory while the guard lives: the text of each path in
// files, which must outlive the guard; a path not in it cannot be read. The reader has its files
// back when the guard goes.
SeamGuard ServeFilesFrom(const std::map<std::string, std::string> &files);
