// What the game keeps of the boards of times in the player's folder: the identities, the player's
// alone to read from the moment the file is made, one a board, with a later version's file left
// alone; the remembered board; and the waiting races, the best of each circuit, removed only once
// the race the board answered is still the one waiting.
#include <filesystem>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "save/board_player_file.h"
#include "save/board_race_file.h"
#include "save/board_values.h"
#include "save/save_folder.h"
#include "support/text_file.h"
#include "support/web_address.h"

namespace fs = std::filesystem;

namespace
{
// Runs the calls that keep the boards' data against real files in the test's own folder, and the
// checks and parsers beneath them against plain text. The calls take no path, so the fixture's
// folder decides where files land: board-player, board and board-races. Two builders make a race
// whose time, laps, hits and ghost text agree, and each test then spoils one thing to see it
// refused. Later steps in a test often depend on the file an earlier one left, so their order
// matters.
const std::string circuitId = "0123456789abcdef";
const std::string token = std::string(64, 'f');

// A ghost of version 2 of the circuit, of the given time, as a finished race leaves one.
Ghost RaceOfTime(int32_t time, const std::string &circuit = circuitId)
{
    // The time has to be above 640, since the first two laps take 300 and 340 and the third gets
    // the rest: 2000 gives laps of 300, 340 and 1360, with hits at 300, 640 and 2000.
    Ghost ghost;
    ghost.circuitId = circuit;
    ghost.time = time;
    ghost.laps = {300, 340, time - 640};
    ghost.hits = {300, 640, time};
    // Three frames are the fewest a ghost of three laps may have.
    ghost.frames = {{114.6f, 198.4f, 180.0f}, {112.6f, 198.4f, 176.4f}, {110.0f, 190.0f, 0.0f}};
    // One entry a frame, so that each of the three frames is written with its own inputs.
    ghost.inputs = {{}, {}, {}};
    ghost.inputs[0].accelerate = true;
    return ghost;
}

BoardRace WaitingRace(int32_t time, const std::string &circuit = circuitId)
{
    // The ghost is built from the same time and circuit as the race around it. Equal arguments
    // give equal text, which the removal test relies on to name a race by its ghost.
    BoardRace race;
    race.circuitId = circuit;
    race.circuitName = "LONG HAUL";
    race.layoutText = "zorvants layout 1\nstart 0 0 0\nordered 0\nfinish 0 0\n";
    race.ghostText = GhostText(RaceOfTime(time, circuit));
    race.time = time;
    return race;
}

mode_t ModeOf(const fs::path &path)
{
    struct stat status = {};
    // The mask drops the file type and keeps the permission bits. A file that cannot be looked up
    // gives 0, so a missing file fails a comparison with 0600.
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// The umask for a block: with none, a file made with the usual 0666 would be anyone's to read.
struct Umask
{
    // umask sets the new mask and returns the old one in the same call. The mask belongs to the
    // whole process, so the destructor puts it back even when an ASSERT leaves the test early.
    mode_t before;
    explicit Umask(mode_t mask) : before(umask(mask))
    {
    }
    ~Umask()
    {
        umask(before);
    }
};

class BoardFiles : public SaveFolderTest
{
protected:
    fs::path playerFile() const
    {
        return folder / "board-player";
    }

    // A failed read is recorded with EXPECT, because ASSERT cannot be used in a function that
    // returns a value. The list comes back even then, so callers check its size before indexing.
    std::vector<BoardIdentity> Identities()
    {
        std::vector<BoardIdentity> identities;
        std::string reason;
        EXPECT_EQ(ReadBoardPlayerFile(identities, reason), BoardPlayersRead::Read) << reason;
        return identities;
    }
};

TEST(BoardValues, TakeOnlyAddressesNamesAndCircuitNamesOfTheBoardsForm)
{
    // Slashes at the end are dropped, however many, while a path after the host and the case of
    // the scheme stay as given.
    EXPECT_EQ(BoardAddress(WebAddress("https", "board.example/")), WebAddress("https", "board.example"));
    EXPECT_EQ(BoardAddress(WebAddress("HTTP", "127.0.0.1:8030//")), WebAddress("HTTP", "127.0.0.1:8030"));
    EXPECT_EQ(BoardAddress(WebAddress("http", "b.example/zorvants")),
              WebAddress("http", "b.example/zorvants"));
    // Each lacks a web scheme or a host, or holds a space, a line break or a byte outside ASCII.
    // An identity is one line with spaces between its pieces, so a space or a line break in the
    // address would split it.
    for (const std::string &refused :
         {std::string(), std::string("board.example"), WebAddress("ftp", "b.example"),
          WebAddress("file", "/x"), WebAddress("http", ""), WebAddress("https", "/x"),
          WebAddress("http", "b example"), WebAddress("http", "b.example\r\nX: y"),
          WebAddress("http", "b.ex\xc3\xa9")})
    {
        EXPECT_EQ(BoardAddress(refused), "") << refused;
    }
    // The scheme's own length takes this past the bound.
    EXPECT_EQ(BoardAddress(WebAddress("http", "") + std::string(maxBoardAddressBytes, 'a')), "");
    EXPECT_EQ(BoardPlayerName("ace"), "ACE");
    // Ten characters are the most and three the fewest: AB and ABCDEFGHIJK lie just outside.
    EXPECT_EQ(BoardPlayerName("B0B1234567"), "B0B1234567");
    for (const char *refused : {"AB", "ABCDEFGHIJK", "A CE", "A-CE", "\xc3\x89LAN", ""})
    {
        EXPECT_EQ(BoardPlayerName(refused), "") << refused;
    }
    // Unlike BoardPlayerName, this check does not raise letters: the name must already be in its
    // final form.
    EXPECT_FALSE(IsBoardName("ace"));
    EXPECT_FALSE(IsBoardToken("short"));
    EXPECT_FALSE(IsBoardToken(token + " x"));
    EXPECT_FALSE(IsBoardToken(token + "\r\nX-Header: 1"));
    EXPECT_EQ(BoardCircuitName("LONG HAUL"), "LONG HAUL");
    // Characters outside the board's form become spaces, a run of them becomes one space, and the
    // ends are trimmed. With nothing left the name is empty, and a long one is cut to 24.
    EXPECT_EQ(BoardCircuitName("  <FIGURE-8>  "), "FIGURE 8");
    EXPECT_EQ(BoardCircuitName("a.b..c"), "A B C");
    EXPECT_EQ(BoardCircuitName("<>"), "");
    EXPECT_EQ(BoardCircuitName(std::string(30, 'X')), std::string(24, 'X'));
}

TEST_F(BoardFiles, ReadsOneIdentityABoardAndLeavesOutLinesThatAreNone)
{
    struct Case
    {
        const char *what;
        std::string text;
        BoardPlayersRead read;
        std::vector<std::string> names;
    };
    const std::string header = "zorvants board player 1\n";
    // The pieces are address, number, name and token, closed by a line feed.
    const std::string ace = WebAddress("https", "b.example 12 ACE ") + token + "\n";
    // A bad line is skipped without losing the good one after it, and of two lines for one board
    // the first counts. The line cut short lacks only its line feed, yet is left out: tokens
    // differ in length, so a shortened one could pass for whole. Empty text is a list of none, but
    // text without the header is refused.
    const std::vector<Case> cases = {
        {"none", "", BoardPlayersRead::Read, {}},
        {"one", header + ace, BoardPlayersRead::Read, {"ACE"}},
        {"two boards",
         header + ace + WebAddress("http", "c.example:80 3 B0B ") + token + "\n",
         BoardPlayersRead::Read,
         {"ACE", "B0B"}},
        {"one board twice",
         header + ace + WebAddress("https", "b.example 13 BOB ") + token + "\n",
         BoardPlayersRead::Read,
         {"ACE"}},
        {"lines that are none",
         header + WebAddress("ftp", "b.example 1 BAD ") + token + "\n" +
             WebAddress("https", "c.example 0 BAD ") + token + "\n" +
             WebAddress("https", "c.example/ 4 BAD ") + token + "\n" +
             WebAddress("https", "c.example 4 bad ") + token + "\n" +
             WebAddress("https", "c.example 4 BAD short\n") + WebAddress("https", "c.example 4 BAD ") +
             token + " more\n" + WebAddress("https", "c.example +4 BAD ") + token + "\n" + ace,
         BoardPlayersRead::Read,
         {"ACE"}},
        {"a last line cut short", header + ace.substr(0, ace.size() - 1), BoardPlayersRead::Read, {}},
        {"no header", ace, BoardPlayersRead::Refused, {}},
        {"a later version", "zorvants board player 2\n" + ace, BoardPlayersRead::OtherVersion, {}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<BoardIdentity> identities;
        std::string reason;
        EXPECT_EQ(ParseBoardPlayers(c.text, identities, reason), c.read);
        std::vector<std::string> names;
        for (const BoardIdentity &identity : identities)
        {
            names.push_back(identity.name);
        }
        EXPECT_EQ(names, c.names);
        // The token is a secret, so no reason may quote it, even when its line is refused.
        EXPECT_EQ(reason.find(token), std::string::npos);
    }
}

TEST_F(BoardFiles, KeepsIdentitiesInAFileOnlyThePlayerMayRead)
{
    // With no umask to help, only the mode the writer asks for can give 0600. The object needs a
    // name: an unnamed one would restore the mask at the end of this line.
    const Umask none(0);
    std::string reason;
    ASSERT_TRUE(KeepBoardIdentity({WebAddress("https", "b.example"), 12, "ACE", token}, reason)) << reason;
    EXPECT_EQ(ModeOf(playerFile()), 0600u);
    ASSERT_TRUE(KeepBoardIdentity({WebAddress("http", "c.example"), 3, "B0B", token}, reason)) << reason;
    // Signed up again on the first board: the new identity takes the old one's place.
    ASSERT_TRUE(
        KeepBoardIdentity({WebAddress("https", "b.example"), 14, "ACE2", std::string(20, 'a')}, reason))
        << reason;
    // The replaced identity loses its old line and the new one goes last, so c.example now comes
    // first.
    EXPECT_EQ(ReadWholeFile(playerFile()),
              "zorvants board player 1\n" + WebAddress("http", "c.example 3 B0B ") + token + "\n" +
                  WebAddress("https", "b.example 14 ACE2 ") + std::string(20, 'a') + "\n");
    // A file the player opened to others is theirs alone again after the next change.
    fs::permissions(playerFile(), fs::perms(0644));
    ASSERT_TRUE(DropBoardIdentity(WebAddress("https", "b.example"), reason)) << reason;
    EXPECT_EQ(ModeOf(playerFile()), 0600u);
    ASSERT_EQ(Identities().size(), 1u);
    EXPECT_EQ(Identities()[0].name, "B0B");
    // Nothing but the file is left in the folder.
    std::vector<std::string> files;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder))
    {
        files.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(files, std::vector<std::string>{"board-player"});
}

TEST_F(BoardFiles, LeavesALaterVersionsIdentitiesAlone)
{
    const std::string later = "zorvants board player 2\nsomething of its own\n";
    WriteWholeFile(playerFile(), later);
    std::string reason;
    // Adding an identity rewrites the file, which would lose what this version cannot read. The
    // call fails with a reason instead, and the bytes stay the same.
    EXPECT_FALSE(KeepBoardIdentity({WebAddress("https", "b.example"), 12, "ACE", token}, reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(ReadWholeFile(playerFile()), later);
}

TEST_F(BoardFiles, RemembersTheBoardSetOnTheTitle)
{
    std::string reason;
    // No file yet means no board.
    EXPECT_EQ(ReadBoardAddressFile(reason), "");
    ASSERT_TRUE(KeepBoardAddress(WebAddress("https", "b.example"), reason)) << reason;
    EXPECT_EQ(ReadWholeFile(folder / "board"), WebAddress("https", "b.example\n"));
    EXPECT_EQ(ReadBoardAddressFile(reason), WebAddress("https", "b.example"));
    ASSERT_TRUE(KeepBoardAddress("", reason)) << reason;
    EXPECT_EQ(ReadBoardAddressFile(reason), "");
    WriteWholeFile(folder / "board", WebAddress("ftp", "b.example\n"));
    EXPECT_EQ(ReadBoardAddressFile(reason), "");
    EXPECT_FALSE(reason.empty());
    WriteWholeFile(folder / "board", std::string(maxBoardAddressFileBytes + 1, 'h'));
    // Cleared because it still holds the reason for the ftp address, and the next check must see
    // only this read's.
    reason.clear();
    EXPECT_EQ(ReadBoardAddressFile(reason), "");
    EXPECT_NE(reason.find("larger than"), std::string::npos) << reason;
}

TEST_F(BoardFiles, KeepsTheBestWaitingRaceOfEachCircuit)
{
    const std::string other = "fedcba9876543210";
    struct Step
    {
        BoardRace race;
        BoardRaceWrite outcome;
        int32_t waiting; // the time of the circuit's waiting race after the step
    };
    // Each step meets the file the one before it left. An equal time does not replace the waiting
    // race: the second 2000 is turned away, and only 1900 gets in.
    const std::vector<Step> steps = {
        {WaitingRace(2000), BoardRaceWrite::Written, 2000},
        {WaitingRace(2500), BoardRaceWrite::FasterKept, 2000},
        {WaitingRace(2000), BoardRaceWrite::FasterKept, 2000},
        {WaitingRace(1900), BoardRaceWrite::Written, 1900},
    };
    for (const Step &step : steps)
    {
        std::string reason;
        EXPECT_EQ(WriteBoardRaceIfFaster(step.race, reason), step.outcome) << step.race.time << " " << reason;
        BoardRace waiting;
        ASSERT_EQ(ReadBoardRaceFile(circuitId, waiting, reason), BoardRaceRead::Loaded) << reason;
        EXPECT_EQ(waiting.time, step.waiting);
        EXPECT_EQ(waiting.circuitName, "LONG HAUL");
        EXPECT_EQ(waiting.layoutText, step.race.layoutText);
    }
    std::string reason;
    ASSERT_EQ(WriteBoardRaceIfFaster(WaitingRace(3000, other), reason), BoardRaceWrite::Written) << reason;
    EXPECT_EQ(WaitingBoardRaces(), (std::vector<std::string>{circuitId, other}));
    // The board answered the race of 1900 after one of 1800 took its place: that one still waits.
    const std::string answered = WaitingRace(1900).ghostText;
    ASSERT_EQ(WriteBoardRaceIfFaster(WaitingRace(1800), reason), BoardRaceWrite::Written) << reason;
    // True says a race of this circuit still waits, as the 1800 does here. The next removal names
    // the 1800 by its own ghost text, takes it away and returns false.
    EXPECT_TRUE(RemoveBoardRace(circuitId, answered));
    EXPECT_EQ(WaitingBoardRaces().size(), 2u);
    EXPECT_FALSE(RemoveBoardRace(circuitId, WaitingRace(1800).ghostText));
    EXPECT_EQ(WaitingBoardRaces(), std::vector<std::string>{other});
}

TEST_F(BoardFiles, RefusesAWaitingRaceThatIsDamagedAndWritesOverIt)
{
    const std::string whole = BoardRaceText(WaitingRace(2000));
    struct Case
    {
        const char *what;
        std::string text;
    };
    std::string longer = whole;
    // Puts a 9 before the ghost's count, so that 250 would read 9250 and reach beyond the text
    // there is.
    longer.replace(longer.find("ghost "), std::string("ghost ").size(), "ghost 9");
    const std::vector<Case> cases = {
        {"cut short", whole.substr(0, whole.size() - 10)},
        {"more than it says", whole + "more\n"},
        {"a count past the end", longer},
        {"another circuit's", BoardRaceText(WaitingRace(2000, "fedcba9876543210"))},
        {"a name the board refuses", BoardRaceText(
                                         []
                                         {
                                             BoardRace race = WaitingRace(2000);
                                             // The hyphen is not in the board's form:
                                             // BoardCircuitName would make it a space.
                                             race.circuitName = "LONG-HAUL";
                                             return race;
                                         }())},
        {"a ghost the game would not race", BoardRaceText(
                                                []
                                                {
                                                    BoardRace race = WaitingRace(2000);
                                                    // The new text is as long as the old, so the count
                                                    // still fits and only the times disagree: the laps
                                                    // add up to 2000 and the last hit is at 2000,
                                                    // against a time of 2001.
                                                    race.ghostText.replace(race.ghostText.find("time 2000"),
                                                                           9, "time 2001");
                                                    return race;
                                                }())},
        {"no race at all", "zorvants ghost 2\n"},
    };
    const fs::path path = folder / "board-races" / (circuitId + ".race");
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteWholeFile(path, c.text);
        BoardRace race;
        std::string reason;
        EXPECT_EQ(ReadBoardRaceFile(circuitId, race, reason), BoardRaceRead::Refused);
        EXPECT_FALSE(reason.empty());
        // A slower race still takes its place.
        EXPECT_EQ(WriteBoardRaceIfFaster(WaitingRace(9000), reason), BoardRaceWrite::Written) << reason;
        // The 9000 loads although the damaged text spoke of 2000: a time in a refused file does
        // not compete.
        EXPECT_EQ(ReadBoardRaceFile(circuitId, race, reason), BoardRaceRead::Loaded) << reason;
    }
    // A file past the bound is refused before it is read.
    fs::resize_file(path, maxBoardRaceFileBytes + 1);
    BoardRace race;
    std::string reason;
    EXPECT_EQ(ReadBoardRaceFile(circuitId, race, reason), BoardRaceRead::Refused);
    // The file still begins with the whole race from the last case, and trailing bytes alone would
    // also get it refused. The wording shows that its size was the cause.
    EXPECT_NE(reason.find("larger than"), std::string::npos) << reason;
}
} // namespace
