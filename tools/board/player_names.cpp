#include "board/player_names.h"

#include "sprites/glyph_layout.h"

std::string BoardName(const std::string &name, std::string &reason)
{
    if (name.size() < 3 || name.size() > 10)
    {
        reason = "a name has 3 to 10 letters and digits";
        return {};
    }
    std::string capitals;
    for (const char c : name)
    {
        const bool letterOrDigit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        // The font's signs ("<", ">") are for the game's own screens, not for names.
        if (!letterOrDigit || !FindGlyphPlace(c))
        {
            reason = "a name has only the letters A to Z and the digits 0 to 9";
            return {};
        }
        capitals += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return capitals;
}
