#pragma once

#include <cstddef>
#include <string_view>

// Walks a text line by line; every line must end in LF, so a file cut short shows as such. The
// readers of the game's text files (ghosts, circuit layouts) say where a fault is by `number`.
struct TextLines
{
    std::string_view text;
    size_t position = 0;
    int number = 0; // of the line last taken, from 1

    bool AtEnd() const
    {
        return position >= text.size();
    }

    // The next whole line without its LF; false when the text ends before one.
    bool Next(std::string_view &line)
    {
        const size_t end = text.find('\n', position);
        if (end == std::string_view::npos)
        {
            return false;
        }
        line = text.substr(position, end - position);
        position = end + 1;
        number++;
        return true;
    }
};
