#pragma once

#include <string>
#include <vector>

// The lines of a text without their newlines, sorted: what a file holds when the order of its
// lines depends on which of several writers came first.
std::vector<std::string> SortedLines(const std::string &text);
