#include "board/player_names.h"

#include "sprites/glyph_layout.h"

namespace
{
// The text in the font's capitals, or empty when it has a character besides its letters and
// digits (and spaces, when allowed).
std::string InFont(const std::string &text, bool spaces)
{
    std::string capitals;
    for (const char c : text)
    {
        const bool letterOrDigit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        // The font's signs ("<", ">") are for the game's own screens, not for names.
        if (!(letterOrDigit && FindGlyphPlace(c)) && !(spaces && c == ' '))
        {
            return {};
        }
        capitals += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return capitals;
}
} // namespace

std::string BoardName(const std::string &name, std::string &reason)
{
    if (name.size() < 3 || name.size() > 10)
    {
        reason = "a name has 3 to 10 letters and digits";
        return {};
    }
    const std::string capitals = InFont(name, false);
    if (capitals.empty())
    {
        reason = "a name has only the letters A to Z and the digits 0 to 9";
    }
    return capitals;
}

std::string CircuitTitle(const std::string &title, std::string &reason)
{
    const std::string capitals = InFont(title, true);
    if (title.empty() || title.size() > 24 || capitals.empty() || title.front() == ' ' || title.back() == ' ')
    {
        reason = "a circuit's name has 1 to 24 letters, digits and spaces";
        return {};
    }
    return capitals;
}
