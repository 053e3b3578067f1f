/*
 * Holds text that names a board, a player, a token or a circuit to fixed characters and lengths.
 * The functions that return a string bring the text into its form first and return an empty one
 * when nothing usable is left, while those that return a bool accept only text already in form. No
 * state is kept between calls. ParseBoardRaceText relies on BoardCircuitName leaving its own
 * results unchanged.
 */
#include "save/board_values.h"

#include <algorithm>
#include <cctype>

namespace
{
constexpr size_t shortestName = 3;
constexpr size_t longestName = 10;
constexpr size_t shortestToken = 16;
constexpr size_t longestToken = 512;
constexpr size_t longestCircuitId = 64;
constexpr size_t longestCircuitName = 24;

bool IsCapitalOrDigit(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsVisible(char c)
{
    return c > ' ' && c <= '~';
}

bool StartsWithScheme(std::string_view text, std::string_view scheme)
{
    // Only the text's side is lowered, so the schemes in the table must be in small letters.
    return text.size() >= scheme.size() &&
           std::equal(scheme.begin(), scheme.end(), text.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}
} // namespace

size_t BoardSchemeLength(std::string_view text)
{
    for (const std::string_view scheme : boardSchemes)
    {
        if (StartsWithScheme(text, scheme) && text.substr(scheme.size()).starts_with("://"))
        {
            return scheme.size() + 3;
        }
    }
    return 0;
}

std::string BoardAddress(std::string_view text)
{
    while (!text.empty() && text.back() == '/')
    {
        text.remove_suffix(1);
    }
    if (text.size() > maxBoardAddressBytes || !std::all_of(text.begin(), text.end(), IsVisible))
    {
        return {};
    }
    // A host at the least: something after the scheme that is no path.
    const size_t scheme = BoardSchemeLength(text);
    if (scheme > 0 && text.size() > scheme && text[scheme] != '/')
    {
        return std::string(text);
    }
    return {};
}

std::string BoardPlayerName(std::string_view text)
{
    std::string name;
    for (const char c : text)
    {
        name += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return IsBoardName(name) ? name : std::string();
}

bool IsBoardName(std::string_view name)
{
    return name.size() >= shortestName && name.size() <= longestName &&
           std::all_of(name.begin(), name.end(), IsCapitalOrDigit);
}

bool IsBoardToken(std::string_view token)
{
    return token.size() >= shortestToken && token.size() <= longestToken &&
           std::all_of(token.begin(), token.end(), IsVisible);
}

bool IsCircuitIdText(std::string_view id)
{
    // With no dot allowed, an id ends at the first dot of a file name built from it.
    return !id.empty() && id.size() <= longestCircuitId &&
           std::all_of(id.begin(), id.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

std::string BoardCircuitName(std::string_view title)
{
    std::string name;
    for (const char c : title)
    {
        const char capital = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        if (IsCapitalOrDigit(capital))
        {
            // Only a further letter or digit ends the loop.
            if (name.size() == longestCircuitName)
            {
                break;
            }
            name += capital;
        }
        else if (!name.empty() && name.back() != ' ' && name.size() < longestCircuitName)
        {
            name += ' ';
        }
    }
    // A run of other characters leaves one space, which may be the last thing added: "--Red
    // hill!" gives "RED HILL " before this and "RED HILL" after.
    while (!name.empty() && name.back() == ' ')
    {
        name.pop_back();
    }
    return name;
}
