/*
 * Reads and rewrites two small files in the player's folder: a versioned list of identities, one a
 * board, and the address of the board that is set. The Parse functions work on text alone; the
 * Read functions fetch a file with a size limit and hand its content on to them. Changes to the
 * list go through ChangeIdentities, which parses the current text, applies the change and gives
 * back the whole list as new text within one ChangePrivateFileDurably call. Identities are matched
 * by comparing addresses exactly, so they must be in the form BoardAddress gives.
 */
#include "save/board_player_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/stat.h>

#include "save/board_values.h"
#include "save/durable_file.h"
#include "save/player_folder.h"
#include "save/text_lines.h"

namespace
{
const char *const playerFileName = "board-player";
const char *const addressFileName = "board";
const std::string_view header = "zorvants board player ";
constexpr int64_t fileVersion = 1;

// Splits a line at single spaces; false when it has another count of fields or an empty one.
bool SplitFields(std::string_view line, std::string_view (&fields)[4])
{
    for (size_t field = 0; field < 3; field++)
    {
        const size_t space = line.find(' ');
        // A space at position 0 means an empty field, from a leading space or two in a row.
        if (space == 0 || space == std::string_view::npos)
        {
            return false;
        }
        fields[field] = line.substr(0, space);
        line.remove_prefix(space + 1);
    }
    // The rest of the line is the fourth field, so a further space in it means a fifth field and
    // fails the line.
    fields[3] = line;
    return !line.empty() && line.find(' ') == std::string_view::npos;
}

// The number must take up the whole text: "12" is read, while "12x", an empty text or a value too
// large for int64_t is refused.
bool ReadNumber(std::string_view text, int64_t &number)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

std::optional<BoardIdentity> IdentityOf(std::string_view line)
{
    std::string_view fields[4];
    BoardIdentity identity;
    if (!SplitFields(line, fields) || !ReadNumber(fields[1], identity.player) || identity.player < 1 ||
        fields[1].front() == '+')
    {
        return std::nullopt;
    }
    identity.address = BoardAddress(fields[0]);
    identity.name = std::string(fields[2]);
    identity.token = std::string(fields[3]);
    // The address as it is kept, so two lines of one board are found as one.
    if (identity.address != fields[0] || !IsBoardName(identity.name) || !IsBoardToken(identity.token))
    {
        return std::nullopt;
    }
    return identity;
}

// The text is built from the parsed identities alone, so a line that ParseBoardPlayers left out is
// gone from the file after the next change.
std::string PlayersText(const std::vector<BoardIdentity> &identities)
{
    std::string text = std::string(header) + std::to_string(fileVersion) + "\n";
    for (const BoardIdentity &identity : identities)
    {
        text += identity.address + " " + std::to_string(identity.player) + " " + identity.name + " " +
                identity.token + "\n";
    }
    return text;
}

std::string Why(int error)
{
    return std::strerror(error);
}

// Changes the file's identities; false with why when the change was not kept.
bool ChangeIdentities(const std::function<void(std::vector<BoardIdentity> &)> &change, std::string &reason)
{
    // The callback can only return text, so it reports a file of another version through this
    // flag.
    bool otherVersion = false;
    const WriteResult written = ChangePrivateFileDurably(
        PlayerFolderPath(playerFileName),
        [&](const std::string &old)
        {
            std::vector<BoardIdentity> identities;
            std::string ignored;
            // A refused text is not stopped here: it leaves the list empty, and the change then
            // starts a new file in its place.
            if (ParseBoardPlayers(old, identities, ignored) == BoardPlayersRead::OtherVersion)
            {
                otherVersion = true;
                // Handing back the old text unchanged keeps the other version's content as it was.
                return old;
            }
            change(identities);
            return PlayersText(identities);
        });
    // Tested before the outcome, because writing the old text back may itself count as a success
    // although the change was not made.
    if (otherVersion)
    {
        reason = "the file there is of another version of the game";
        return false;
    }
    switch (written.outcome)
    {
        case WriteOutcome::Replaced:
        case WriteOutcome::RewrittenInPlace:
            return true;
        case WriteOutcome::LeftLocked:
            reason = "another program kept the file locked";
            return false;
        default:
            reason = Why(written.error);
            return false;
    }
}
} // namespace

BoardPlayersRead ParseBoardPlayers(std::string_view text, std::vector<BoardIdentity> &identities,
                                   std::string &reason)
{
    identities.clear();
    // An empty text has no header to check and counts as a list without identities, which lets the
    // first identity be added to a new file.
    if (text.empty())
    {
        return BoardPlayersRead::Read;
    }
    TextLines lines{text};
    std::string_view first;
    int64_t version = 0;
    // The order of these tests matters: the start must match the header before the rest is cut off
    // after it, since substr throws when its start lies beyond the end of the text. A first line
    // ending in "player 1" gives version 1.
    if (!lines.Next(first) || first.substr(0, header.size()) != header ||
        !ReadNumber(first.substr(header.size()), version) || version < 1)
    {
        reason = "no file of board players";
        return BoardPlayersRead::Refused;
    }
    if (version != fileVersion)
    {
        reason = "a file of another version of the game";
        return BoardPlayersRead::OtherVersion;
    }
    std::string_view line;
    while (lines.Next(line))
    {
        const std::optional<BoardIdentity> identity = IdentityOf(line);
        if (!identity)
        {
            // One bad line costs only its own board; the lines after it are still read.
            continue;
        }
        // One identity a board: a later line of the same board is a mistake, not a second player.
        const bool known =
            std::any_of(identities.begin(), identities.end(),
                        [&](const BoardIdentity &kept) { return kept.address == identity->address; });
        // The first line of a board wins, so the order of the lines in the file decides between
        // duplicates.
        if (!known)
        {
            identities.push_back(*identity);
        }
    }
    return BoardPlayersRead::Read;
}

BoardPlayersRead ReadBoardPlayerFile(std::vector<BoardIdentity> &identities, std::string &reason)
{
    // Cleared here as well as in the parser, because a failed read returns before the parser runs
    // and must not leave the caller's old identities behind.
    identities.clear();
    const ReadResult read = ReadKeptFile(PlayerFolderPath(playerFileName), maxBoardPlayerFileBytes);
    if (read.error != 0)
    {
        reason = read.error == EFBIG ? "larger than " + std::to_string(maxBoardPlayerFileBytes) + " bytes"
                                     : "cannot be read: " + Why(read.error);
        return BoardPlayersRead::Refused;
    }
    return ParseBoardPlayers(read.content, identities, reason);
}

bool KeepBoardIdentity(const BoardIdentity &identity, std::string &reason)
{
    return ChangeIdentities(
        [&](std::vector<BoardIdentity> &identities)
        {
            // Removing before adding keeps one identity a board. The new one goes to the end of
            // the list, even when it replaces an earlier line.
            std::erase_if(identities,
                          [&](const BoardIdentity &kept) { return kept.address == identity.address; });
            identities.push_back(identity);
        },
        reason);
}

bool DropBoardIdentity(const std::string &address, std::string &reason)
{
    // An address that is not in the list changes nothing and still counts as a success if the file
    // is written.
    return ChangeIdentities(
        [&](std::vector<BoardIdentity> &identities)
        { std::erase_if(identities, [&](const BoardIdentity &kept) { return kept.address == address; }); },
        reason);
}

std::string ParseBoardAddressFile(std::string_view text, std::string &reason)
{
    // Only the first line counts. Without a line break find gives npos, and substr then takes the
    // whole text.
    const std::string_view line = text.substr(0, text.find('\n'));
    if (line.empty())
    {
        // No address is set, which is no mistake, so the reason is left untouched. Callers can
        // tell this from a bad address, which also comes back empty but with a reason.
        return {};
    }
    const std::string address = BoardAddress(line);
    if (address.empty())
    {
        reason = "no board's address (http or https)";
    }
    return address;
}

std::string ReadBoardAddressFile(std::string &reason)
{
    const ReadResult read = ReadKeptFile(PlayerFolderPath(addressFileName), maxBoardAddressFileBytes);
    if (read.error != 0)
    {
        reason = read.error == EFBIG ? "larger than " + std::to_string(maxBoardAddressFileBytes) + " bytes"
                                     : "cannot be read: " + Why(read.error);
        return {};
    }
    return ParseBoardAddressFile(read.content, reason);
}

bool KeepBoardAddress(const std::string &address, std::string &reason)
{
    const std::string path = PlayerFolderPath(addressFileName);
    // No board is an empty file rather than none, so the page keeps the change as it keeps any.
    struct stat status = {};
    // Clearing an address that was never kept needs no file, so none is made. When stat fails for
    // a reason other than ENOENT, the write below is still tried and reports its own error.
    if (address.empty() && stat(path.c_str(), &status) != 0 && errno == ENOENT)
    {
        return true;
    }
    // The old content is ignored, as the file holds one address and is replaced whole.
    // ParseBoardAddressFile cuts the line break off again.
    const WriteResult written = ChangeFileDurably(
        path, [&](const std::string &) { return address.empty() ? std::string() : address + "\n"; });
    if (written.outcome == WriteOutcome::Replaced || written.outcome == WriteOutcome::RewrittenInPlace)
    {
        return true;
    }
    reason = written.outcome == WriteOutcome::LeftLocked ? "another program kept the file locked"
                                                         : Why(written.error);
    return false;
}
