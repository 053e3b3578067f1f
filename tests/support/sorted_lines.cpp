/*
 * Splits a text at its newlines and sorts the lines by their bytes, keeping duplicates and empty
 * lines; a newline at the very end adds no empty line.
 */
#include "support/sorted_lines.h"

#include <algorithm>
#include <sstream>

std::vector<std::string> SortedLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
    {
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}
