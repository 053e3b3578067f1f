#include "shell/refusal_text.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "sprites/glyph_layout.h"

namespace
{
// The circuit reader's words before the map reader's own reason.
constexpr std::string_view byMapReader = "the game's map reader does not load it: ";

// Reasons the readers give that read in a few words, by how they start.
struct ShortReason
{
    std::string_view start;
    const char *shown;
};

constexpr std::array<ShortReason, 9> shortReasons = {{
    {"out of memory", "OUT OF MEMORY"},
    {"no map element", "NOT A TILED MAP"},
    {"it holds no tileset", "NO TILESET"},
    {"the map's orientation is ", "MAP NOT ORTHOGONAL"},
    {"its file name holds ", "BAD FILE NAME"},
    {"no object group named ", "NO OBJECT GROUP NAMED\nCHECKPOINTS"},
    {"\"start\" has the heading ", "BAD START HEADING"},
    {"the map's targetTime is ", "BAD TARGET TIME"},
    {"the map's ordered is ", "ORDERED NOT TRUE OR FALSE"},
}};

// What the map's own file, or a separate tileset's, is said to be after its name.
constexpr std::string_view notXml = " is not XML: ";
constexpr std::string_view atByte = " at byte ";
constexpr std::string_view cannotBeRead = " cannot be read";
constexpr std::string_view notRegular = " is not a regular file";
constexpr std::string_view tooLarge = " is too large to read";
// strerror's words for a file that is not there, or under a name that is not a folder.
constexpr std::array<std::string_view, 2> missingWords = {{"No such file or directory", "Not a directory"}};

bool StartsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

// The words of the text as the font can draw them.
std::vector<std::string> FontWords(std::string_view text)
{
    std::vector<std::string> words(1);
    for (const char c : text)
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

// The text's words in at most `most` lines of the title's width, joined by '\n'.
std::string FitLines(std::string_view text, size_t most)
{
    std::vector<std::string> lines;
    for (std::string word : FontWords(text))
    {
        word.resize(std::min(word.size(), maxRefusalLineLength));
        if (!lines.empty() && lines.back().size() + 1 + word.size() <= maxRefusalLineLength)
        {
            lines.back() += " " + word;
            continue;
        }
        if (lines.size() == most)
        {
            break;
        }
        lines.push_back(word);
    }
    std::string fitted;
    for (const std::string &line : lines)
    {
        fitted += (fitted.empty() ? "" : "\n") + line;
    }
    return fitted;
}

std::string WithDetail(const std::string &head, std::string_view detail)
{
    const std::string second = FitLines(detail, 1);
    return second.empty() ? head : head + "\n" + second;
}

// A file that did not read, the map's or a tileset's: what is wrong with it, after its name.
std::string FileFailure(bool tileset, std::string_view said)
{
    const std::string kind = tileset ? "TILESET" : "MAP";
    size_t at = said.find(notXml);
    if (at != std::string_view::npos)
    {
        const size_t byte = said.rfind(atByte);
        const std::string where = byte != std::string_view::npos && byte > at
                                      ? "AT BYTE " + std::string(said.substr(byte + atByte.size()))
                                      : "";
        return tileset ? WithDetail("TILESET NOT XML", where) : WithDetail("NOT A MAP", "NOT XML " + where);
    }
    if ((at = said.find(cannotBeRead)) != std::string_view::npos)
    {
        std::string_view why = said.substr(at + cannotBeRead.size());
        why = StartsWith(why, ": ") ? why.substr(2) : std::string_view();
        if (std::find(missingWords.begin(), missingWords.end(), why) != missingWords.end())
        {
            return kind + " MISSING";
        }
        return WithDetail(kind + " UNREADABLE", why);
    }
    if (said.find(notRegular) != std::string_view::npos)
    {
        return kind + " NOT A FILE";
    }
    if (said.find(tooLarge) != std::string_view::npos)
    {
        return kind + " TOO LARGE";
    }
    return "";
}

// The few words for a reason the readers give; empty for any other.
std::string KnownShortReason(std::string_view reason)
{
    for (const ShortReason &known : shortReasons)
    {
        if (StartsWith(reason, known.start))
        {
            return known.shown;
        }
    }
    if (StartsWith(reason, "the file "))
    {
        return FileFailure(false, reason.substr(std::string_view("the file").size()));
    }
    if (StartsWith(reason, "its tileset file "))
    {
        return FileFailure(true, reason.substr(std::string_view("its tileset file").size()));
    }
    return "";
}
} // namespace

std::string ShortRefusal(const std::string &reason)
{
    std::string_view said = reason;
    if (StartsWith(said, byMapReader))
    {
        said.remove_prefix(byMapReader.size());
    }
    const std::string known = KnownShortReason(said);
    return !known.empty() ? known : FitLines(said.substr(0, said.find_first_of(":;")), maxRefusalLines);
}
