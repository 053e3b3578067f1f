#include "shell/refusal_text.h"

#include <algorithm>
#include <vector>

#include "sprites/glyph_layout.h"

namespace
{
// The words of the clause as the font can draw them.
std::vector<std::string> FontWords(const std::string &clause)
{
    std::vector<std::string> words(1);
    for (const char c : clause)
    {
        // "the map's layers" reads better as MAPS than as MAP S.
        if (c == '\'' || c == '"')
        {
            continue;
        }
        if (c == ' ' || FindGlyphPlace(c) == nullptr)
        {
            if (!words.back().empty())
            {
                words.emplace_back();
            }
            continue;
        }
        words.back() += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    if (words.back().empty())
    {
        words.pop_back();
    }
    return words;
}
} // namespace

std::string ShortRefusal(const std::string &reason)
{
    std::vector<std::string> lines;
    for (std::string word : FontWords(reason.substr(0, reason.find_first_of(":;"))))
    {
        word.resize(std::min(word.size(), maxRefusalLineLength));
        if (!lines.empty() && lines.back().size() + 1 + word.size() <= maxRefusalLineLength)
        {
            lines.back() += " " + word;
            continue;
        }
        if (lines.size() == maxRefusalLines)
        {
            break;
        }
        lines.push_back(word);
    }
    std::string text;
    for (const std::string &line : lines)
    {
        text += (text.empty() ? "" : "\n") + line;
    }
    return text;
}
