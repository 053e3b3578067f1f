#pragma once

#include <string>
#include <string_view>

// A folder of the benchmark's own under the system's temporary folder, for the maps of one run.
// It goes away with its files however the program ends: by returning or exiting, or when it is
// stopped by SIGINT, SIGTERM or SIGHUP.

// Makes the folder; empty text when it cannot be made.
std::string MakeScratchFolder();

// Writes a file of that name into the folder and returns its path; empty text when the write
// fails.
std::string WriteScratchFile(const std::string &name, std::string_view bytes);

// Removes the folder and its files now.
void RemoveScratchFolder();
