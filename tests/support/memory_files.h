#pragma once

#include <map>
#include <string>

// Serves the map reader's file reads from memory: the text of each path in files, which must
// outlive the serving; a path not in it cannot be read. StopServingFiles gives the reader its
// files back.
void ServeFilesFrom(const std::map<std::string, std::string> &files);
void StopServingFiles();
