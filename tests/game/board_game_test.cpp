// The real game on a board of times: with --board and --name it signs up, finishes the instant
// circuit and its race is on the board; a board stopped as the race finishes gets it once it is
// back on its address; and a board that stalls, dribbles or answers garbage costs the game none
// of its frames, and the game still quits at once when asked. The title shows the circuit's record
// and the player's rank, and the record of another player is downloaded, chosen and raced. The token is the
// player's file's alone: it shows in no output and no other file.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "board/board_process.h"
#include "game/game_executable.h"
#include "race/circuit.h"
#include "race/circuit_reader.h"
#include "state/game_state.h"
#include "support/poll.h"
#include "support/screen_text.h"
#include "support/stalling_server.h"
#include "support/web_address.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{
// Frames a key is held: longer than the harness's least, as a player's press is.
constexpr long keyFrames = 8;
// Frames the game must show while a board holds its requests: a game that waited on the board
// would show none over the window.
constexpr long framesFloor = 12;
constexpr auto framesWindow = 4s;
// The size of raylib's font in the circuit's lines on the title.
constexpr int circuitFontSize = 8;

// A race time in hundredths as the race clock shows it.
std::string ClockText(int hundredths)
{
    char text[16] = {};
    std::snprintf(text, sizeof(text), "%02d:%02d.%02d", hundredths / 6000, hundredths / 100 % 60,
                  hundredths % 100);
    return text;
}

class BoardGame : public GameExecutable
{
protected:
    void SetUp() override
    {
        GameExecutable::SetUp();
        LinkAssets();
        circuitPath = CopyInstantCircuit(circuitId);
        ASSERT_FALSE(circuitId.empty());
        fs::create_directories(boardFolder.path);
    }

    void StartBoard()
    {
        std::vector<std::string> options;
        if (boardPort != 0)
        {
            options = {"--listen", "127.0.0.1:" + std::to_string(boardPort)};
        }
        board = std::make_unique<BoardProcess>(boardFolder.path, options);
        ASSERT_TRUE(board->Listening()) << board->Log();
        boardPort = board->Port();
    }

    std::string BoardAddress() const
    {
        return WebAddress("http", "127.0.0.1:") + std::to_string(boardPort);
    }

    void StartOnBoard(const std::string &address, const std::vector<std::string> &more = {})
    {
        Launch launch;
        launch.arguments = {"--circuit", circuitPath, "--board", address};
        launch.arguments.insert(launch.arguments.end(), more.begin(), more.end());
        Start(launch);
        Image title = WaitForTitleScreen();
        ASSERT_NE(title.data, nullptr);
        UnloadImage(title);
    }

    // Races the instant circuit, which ends three frames after GO.
    void Race()
    {
        ASSERT_TRUE(game.HoldKey("Return", keyFrames));
    }

    // What the game shows at this moment, in its 256 x 240 pixels (it runs with --pixel-perfect).
    Image Picture()
    {
        Image shot = game.Screenshot();
        Image picture = VirtualPictureOf(shot);
        UnloadImage(shot);
        return picture;
    }

    bool Shows(const std::function<bool(const Image &)> &check)
    {
        Image picture = Picture();
        const bool shown = check(picture);
        UnloadImage(picture);
        return shown;
    }

    // Whether the game comes to show a text of raylib's font (the clock's lines) or of the pixel font.
    bool ComesToShow(const std::string &text, bool pixelFont, std::chrono::seconds limit)
    {
        return game.CheckEvery(6, limit,
                               [&]
                               {
                                   return Shows(
                                       [&](const Image &picture) {
                                           return pixelFont ? ShowsBitmapText(picture, text)
                                                            : ShowsRaylibText(picture, text, circuitFontSize);
                                       });
                               });
    }

    fs::path WaitingRace() const
    {
        return folder / "board-races" / (circuitId + ".race");
    }

    std::vector<std::string> Names()
    {
        const auto client = board->Client();
        return BoardNames(*client, circuitId);
    }

    bool OnTheBoard(const std::string &name, std::chrono::seconds limit)
    {
        return game.CheckEvery(12, limit,
                               [&]
                               {
                                   const std::vector<std::string> names = Names();
                                   return std::find(names.begin(), names.end(), name) != names.end();
                               });
    }

    // The token the player's file keeps for the board, or empty.
    std::string KeptToken(const std::string &address) const
    {
        const std::string file = ReadFile(folder / "board-player");
        const size_t line = file.find(address + " ");
        const size_t end = file.find('\n', line);
        if (line == std::string::npos || end == std::string::npos)
        {
            return {};
        }
        return file.substr(file.rfind(' ', end) + 1, end - file.rfind(' ', end) - 1);
    }

    // The token shows in nothing the game wrote but the player's file.
    void ExpectTokenKept(const std::string &token)
    {
        ASSERT_GE(token.size(), 16u) << ReadFile(folder / "board-player");
        struct stat status = {};
        ASSERT_EQ(stat((folder / "board-player").c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        EXPECT_EQ(game.Output().find(token), std::string::npos);
        EXPECT_EQ(game.Errors().find(token), std::string::npos);
        for (const fs::directory_entry &entry : fs::recursive_directory_iterator(folder))
        {
            if (!entry.is_symlink() && entry.is_regular_file() && entry.path().filename() != "board-player")
            {
                EXPECT_EQ(ReadFile(entry.path()).find(token), std::string::npos) << entry.path();
            }
        }
    }

    ScratchFolder boardFolder{"board_game"};
    std::unique_ptr<BoardProcess> board;
    int boardPort = 0;
    std::string circuitPath;
    std::string circuitId;
};

TEST_F(BoardGame, SignsUpAndItsFinishedRaceIsOnTheBoard)
{
    StartBoard();
    StartOnBoard(BoardAddress(), {"--name", "ace", "--pixel-perfect"});
    EXPECT_TRUE(ComesToShow("NO RACES YET", false, 30s))
        << "the title did not show the board's empty circuit";
    Race();
    EXPECT_TRUE(OnTheBoard("ACE", 60s)) << board->Log();
    EXPECT_TRUE(game.CheckEvery(2, 20s, [&] { return !fs::exists(WaitingRace()); }));
    // Back on the title: the record, its holder and the player's place under the circuit's line,
    // and the race's rank in the last race's panel.
    EXPECT_TRUE(ComesToShow("RECORD 00:00.12 ACE", false, 30s));
    EXPECT_TRUE(ComesToShow("#1 OF 1", false, 10s));
    EXPECT_TRUE(ComesToShow("BOARD #1 OF 1", false, 10s));
    ASSERT_TRUE(Signal(SIGTERM));
    EXPECT_EQ(WaitForExit(20s), 0);
    // The board was given only to this run: it is not remembered.
    EXPECT_FALSE(fs::exists(folder / "board"));
    ExpectTokenKept(KeptToken(BoardAddress()));
}

TEST_F(BoardGame, ARaceFinishedWhileTheBoardIsDownGoesOnceItIsBack)
{
    StartBoard();
    StartOnBoard(BoardAddress(), {"--name", "ace"});
    ASSERT_TRUE(game.CheckEvery(2, 30s, [&] { return !KeptToken(BoardAddress()).empty(); })) << board->Log();
    ASSERT_EQ(board->Stop(), 0);
    Race();
    ASSERT_TRUE(game.CheckEvery(2, 30s, [&] { return fs::exists(WaitingRace()); }));
    // Tried, and failed, at least once before the board is back on its address.
    ASSERT_TRUE(game.WaitForFrames(48));
    EXPECT_TRUE(fs::exists(WaitingRace()));
    StartBoard();
    EXPECT_TRUE(OnTheBoard("ACE", 90s)) << board->Log();
    EXPECT_TRUE(game.CheckEvery(2, 20s, [&] { return !fs::exists(WaitingRace()); }));
    ASSERT_TRUE(Signal(SIGTERM));
    EXPECT_EQ(WaitForExit(20s), 0);
    ExpectTokenKept(KeptToken(BoardAddress()));
}

// The record of another player is downloaded with the standing of the chosen circuit, chosen on
// the title with Tab, and raced: its name and time in the race's corner, its truck drawn where
// the player's is not (H hides it and the picture changes off the heads-up display).
TEST_F(BoardGame, RacesTheRecordsGhostDownloadedFromTheBoard)
{
    StartBoard();
    const TestCircuit longHaul = ShippedCircuit("map1.tmx");
    ASSERT_FALSE(longHaul.id.empty());
    int recordTime = 0;
    {
        const auto client = board->Client();
        const std::string token = SignUp(*client, "BOB");
        ASSERT_FALSE(token.empty());
        ASSERT_EQ(
            client
                ->Put("/api/circuits/" + longHaul.id + "?name=LONG%20HAUL", longHaul.layoutText, "text/plain")
                ->status,
            200);
        const httplib::Result sent =
            client->Post("/api/circuits/" + longHaul.id + "/races", {{"Authorization", "Bearer " + token}},
                         RaceOf(longHaul), "text/plain");
        ASSERT_TRUE(sent);
        ASSERT_EQ(sent->status, 200) << sent->body;
        recordTime = nlohmann::json::parse(sent->body).at("time").get<int>();
    }
    Launch launch;
    launch.arguments = {"--board", BoardAddress(), "--name", "ace", "--pixel-perfect"};
    Start(launch);
    Image title = WaitForTitleScreen();
    ASSERT_NE(title.data, nullptr);
    UnloadImage(title);

    const fs::path kept = folder / "ghosts" / (longHaul.id + ".BOB.ghost");
    ASSERT_TRUE(game.CheckEvery(6, 60s, [&] { return fs::exists(kept); })) << board->Log();
    EXPECT_EQ(ReadFile(kept), RaceOf(longHaul));
    EXPECT_TRUE(ComesToShow("RECORD " + ClockText(recordTime) + " BOB", false, 30s));
    EXPECT_TRUE(ComesToShow("UNRANKED OF 1", false, 10s));

    // The player has no ghost of their own here: the record is the ghost chosen, and the only one
    // Tab offers.
    ASSERT_TRUE(ComesToShow("RECORD BOB", true, 20s)) << "the record's ghost is not the one chosen";
    ASSERT_TRUE(game.HoldKey("Tab", keyFrames));
    ASSERT_TRUE(game.WaitForFrames(4));
    EXPECT_TRUE(Shows([](const Image &picture) { return ShowsBitmapText(picture, "RECORD BOB"); }));

    Race();
    // The start count and a few frames of the race: the ghost has driven off the start, not yet
    // out of sight.
    ASSERT_TRUE(ComesToShow("BOB", true, 30s)) << "the race shows no ghost's name";
    ASSERT_TRUE(game.WaitForFrames(GameState::startCountLength + 10));
    Image shown = Picture();
    ASSERT_NE(shown.data, nullptr);
    EXPECT_TRUE(ShowsBitmapText(shown, "BOB"));
    ASSERT_TRUE(game.HoldKey("h", keyFrames));
    ASSERT_TRUE(game.WaitForFrames(4));
    Image hidden = Picture();
    ASSERT_NE(hidden.data, nullptr);
    EXPECT_FALSE(ShowsBitmapText(hidden, "BOB")) << "H did not hide the ghost's name";
    // Below the heads-up display only the ghost's truck can change: the player's stands still.
    int changed = 0;
    for (int y = 72; y < shown.height; y++)
    {
        for (int x = 0; x < shown.width; x++)
        {
            const Color a = GetImageColor(shown, x, y);
            const Color b = GetImageColor(hidden, x, y);
            changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24 ? 1 : 0;
        }
    }
    EXPECT_GE(changed, 20) << "no ghost's truck was drawn";
    UnloadImage(shown);
    UnloadImage(hidden);
    ASSERT_TRUE(Signal(SIGTERM));
    EXPECT_EQ(WaitForExit(20s), 0);
    ExpectTokenKept(KeptToken(BoardAddress()));
}

TEST_F(BoardGame, ABoardThatStallsOrAnswersGarbageCostsNoFrames)
{
    const std::vector<std::pair<const char *, StallingServer::Kind>> kinds = {
        {"silent", StallingServer::Kind::Silent},
        {"dribbling", StallingServer::Kind::Dribble},
        {"garbage", StallingServer::Kind::Garbage},
    };
    for (const auto &[what, kind] : kinds)
    {
        SCOPED_TRACE(what);
        StallingServer server(kind);
        ASSERT_NE(server.Port(), 0);
        const std::string address = WebAddress("http", "127.0.0.1:") + std::to_string(server.Port());
        // A player signed up there already, so the race goes as soon as it is finished.
        const std::string token(64, 'c');
        fs::remove_all(folder / "board-races");
        std::ofstream(folder / "board-player", std::ios::binary)
            << "zorvants board player 1\n" + address + " 4 ACE " + token + "\n";
        fs::permissions(folder / "board-player", fs::perms(0600));
        StartOnBoard(address);
        Race();
        // The race is sent in the frame it is kept in, and the window starts as it is kept, by
        // the clock: a game waiting on the board would show no frame to count by.
        ASSERT_TRUE(PollUntil(
            30s, [&] { return fs::exists(WaitingRace()); }, 5ms));
        const long before = game.Frames();
        std::this_thread::sleep_for(framesWindow);
        const long shown = game.Frames() - before;
        EXPECT_GE(shown, framesFloor)
            << "frames in " << framesWindow.count() << " s while the board held the race";
        EXPECT_GT(server.Connections(), 0) << "the race was never sent";
        RecordProperty(std::string(what) + "Frames", static_cast<int>(shown));
        ASSERT_TRUE(Signal(SIGTERM));
        EXPECT_EQ(WaitForExit(20s), 0);
        // The race waits for the next start.
        EXPECT_TRUE(fs::exists(WaitingRace()));
        ExpectTokenKept(token);
        Kill();
    }
}
} // namespace
