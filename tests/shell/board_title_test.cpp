// The board of times on the title, with the board's record set by hand as its session would set
// it: the row of the circuit's record and the player's rank under the circuit's line, the board's
// circuit following the title's choice, the ghosts offered and the choice among them with Tab or
// the north button, and the keys the bottom line names for them.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "race/race_state.h"
#include "raylib.h"
#include "save/ghost_file.h"
#include "shell/circuit_line.h"
#include "shell/circuit_list.h"
#include "shell/ghost_choice.h"
#include "shell/title_hints.h"
#include "shell/title_picture.h"
#include "shell/title_picture_testing.h"
#include "shell/title_sprites.h"
#include "state/board_state.h"
#include "state/game_state.h"
#include "support/game_stores.h"
#include "support/gl_context.h"
#include "support/raceable_ghost.h"
#include "support/scratch_folder.h"
#include "support/scripted_input.h"
#include "support/text_file.h"
#include "support/web_address.h"

namespace fs = std::filesystem;

namespace
{
const std::string circuitId = "0f1e2d3c4b5a6978";
const std::string otherId = "00000000000000ff";

class BoardTitleTest : public ::testing::Test
{
protected:
    ScratchFolder scratch{"zorvants-board-title"};
    fs::path ghostPath;
    std::string recordPath;
    std::string abovePath;

    // The title showing the shipped circuit under an id of the tests', saving into the scratch
    // folder, with a board in use.
    void SetUp() override
    {
        ASSERT_FALSE(scratch.path.empty());
        ResetGameStores();
        game.saveFileName = (scratch.path / "sav").string();
        game.saveEnabled = true;
        circuitList.entries[circuitList.chosen].read = true;
        circuitList.entries[circuitList.chosen].circuit.id = circuitId;
        ghostPath = scratch.path / "ghosts" / (circuitId + ".ghost");
        recordPath = (scratch.path / "ghosts" / (circuitId + ".ACE.ghost")).string();
        abovePath = (scratch.path / "ghosts" / (circuitId + ".BOB.ghost")).string();
        board.active = true;
        board.address = WebAddress("https", "board.example.org");
    }

    // The board's answer for the chosen circuit: ACE's record, BOB above the player's 12th.
    void AnswerStanding()
    {
        FollowTitleChoice();
        board.chosen.answered = true;
        board.chosen.ranked = 340;
        board.chosen.record = {1, "ACE", 8123};
        board.chosen.player = {12, "ME", 9000};
        board.chosen.above = {11, "BOB", 8990};
    }
};

struct RowCase
{
    const char *name;
    bool active;
    bool answered;
    int32_t ranked;
    BoardRacer record;
    BoardRacer player;
    bool ofAnotherCircuit;
    std::string record_text;
    std::string rank_text;
};

TEST_F(BoardTitleTest, TheRowUnderTheCircuitsLineShowsTheRecordAndTheRankOnceTheBoardAnswered)
{
    const BoardRacer ace = {1, "ACE", 8123};
    const std::vector<RowCase> cases = {
        {"no board", false, true, 340, ace, {12, "ME", 9000}, false, "", ""},
        {"the board has not answered yet", true, false, 0, {}, {}, false, "", ""},
        {"no races on the circuit", true, true, 0, {}, {}, false, "NO RACES YET", ""},
        {"the player ranked",
         true,
         true,
         340,
         ace,
         {12, "ME", 9000},
         false,
         "RECORD 01:21.23 ACE",
         "#12 OF 340"},
        {"the player not ranked", true, true, 340, ace, {}, false, "RECORD 01:21.23 ACE", "UNRANKED OF 340"},
        {"the player holds the record",
         true,
         true,
         1,
         {1, "ME", 6000},
         {1, "ME", 6000},
         false,
         "RECORD 01:00.00 ME",
         "#1 OF 1"},
        {"a standing of the circuit chosen before", true, true, 340, ace, {12, "ME", 9000}, true, "", ""},
    };
    for (const RowCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        board = BoardState{};
        board.active = c.active;
        board.chosenCircuit = c.ofAnotherCircuit ? otherId : circuitId;
        board.chosen.answered = c.answered;
        board.chosen.ranked = c.ranked;
        board.chosen.record = c.record;
        board.chosen.player = c.player;
        const CircuitLine line = CurrentCircuitLine();
        EXPECT_EQ(line.board, c.active);
        EXPECT_EQ(line.boardRecord, c.record_text);
        EXPECT_EQ(line.boardRank, c.rank_text);
        // The circuit's own rows stay as they are.
        EXPECT_EQ(line.best, "BEST --:--.--");
    }

    // A refused circuit has no times, on the board neither.
    board.chosenCircuit = circuitId;
    circuitList.entries[circuitList.chosen].refusal = "NOT A MAP";
    const CircuitLine refused = CurrentCircuitLine();
    EXPECT_EQ(refused.boardRecord, "");
    EXPECT_EQ(refused.boardRank, "");
}

// The board's circuit is the title's, from its first frame; a step to another circuit puts away
// what the board said of the one before, which its session fetches anew.
TEST_F(BoardTitleTest, TheBoardsCircuitFollowsTheTitlesChoice)
{
    ListedCircuit other = circuitList.entries[circuitList.chosen];
    other.circuit.id = otherId;
    other.folder = CircuitFolder::Player;
    other.fileName = "other.tmx";
    InsertListedCircuit(other);

    FollowTitleChoice();
    EXPECT_EQ(board.chosenCircuit, circuitId);
    AnswerStanding();
    board.recordGhostPath = recordPath;
    board.aboveGhostPath = abovePath;
    FollowTitleChoice();
    EXPECT_TRUE(board.chosen.answered) << "the same circuit keeps its standing";
    EXPECT_EQ(board.recordGhostPath, recordPath);

    StepCircuitChoice(1);
    FollowTitleChoice();
    EXPECT_EQ(board.chosenCircuit, otherId);
    EXPECT_FALSE(board.chosen.answered);
    EXPECT_EQ(board.chosen.record.name, "");
    EXPECT_EQ(board.recordGhostPath, "");
    EXPECT_EQ(board.aboveGhostPath, "");

    // A title that shows no circuit leaves the board's as it was.
    StepCircuitChoice(1);
    circuitList.awaitedChoice = 7u;
    ASSERT_FALSE(CircuitChoiceShown());
    FollowTitleChoice();
    EXPECT_EQ(board.chosenCircuit, otherId);
}

struct CycleCase
{
    const char *name;
    bool active;
    bool bestFile;
    bool record;
    bool above;
    bool aboveIsRecord;
    // Beside Play as the title opens, then after each of three presses of Tab.
    std::vector<std::string> labels;
    std::string moreKeys;
};

TEST_F(BoardTitleTest, TabStepsThroughTheGhostsThereAre)
{
    const std::vector<CycleCase> cases = {
        {"all three",
         true,
         true,
         true,
         true,
         false,
         {"GHOST BEST", "GHOST RECORD ACE", "GHOST ABOVE BOB", "GHOST BEST"},
         "TAB GHOST  B BOARD"},
        {"no best of the player's",
         true,
         false,
         true,
         true,
         false,
         {"GHOST RECORD ACE", "GHOST ABOVE BOB", "GHOST RECORD ACE", "GHOST ABOVE BOB"},
         "TAB GHOST  B BOARD"},
        {"the race above is the record",
         true,
         true,
         true,
         true,
         true,
         {"GHOST BEST", "GHOST RECORD ACE", "GHOST BEST", "GHOST RECORD ACE"},
         "TAB GHOST  B BOARD"},
        {"the best alone",
         true,
         true,
         false,
         false,
         false,
         {"GHOST BEST", "GHOST BEST", "GHOST BEST", "GHOST BEST"},
         "B BOARD"},
        {"the record alone",
         true,
         false,
         true,
         false,
         false,
         {"GHOST RECORD ACE", "GHOST RECORD ACE"},
         "B BOARD"},
        {"no ghost at all", true, false, false, false, false, {"", ""}, "B BOARD"},
        {"no board: the board's files are not offered",
         false,
         true,
         true,
         true,
         false,
         {"GHOST READY", "GHOST READY", "GHOST READY"},
         ""},
    };
    for (const CycleCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        ScriptedInput input;
        if (c.bestFile)
        {
            WriteWholeFile(ghostPath, GhostText(RaceableGhost(circuitId)));
        }
        else
        {
            fs::remove(ghostPath);
        }
        AnswerStanding();
        board.active = c.active;
        board.recordGhostPath = c.record ? recordPath : "";
        board.aboveGhostPath = c.above ? (c.aboveIsRecord ? recordPath : abovePath) : "";
        if (c.aboveIsRecord)
        {
            board.chosen.above = board.chosen.record;
        }
        for (size_t press = 0; press < c.labels.size(); press++)
        {
            if (press > 0)
            {
                input.Press(KEY_TAB);
                HandleGhostChoice();
                input.EndFrame();
            }
            FollowTitleChoice();
            const TitleHints hints = CurrentTitleHints();
            EXPECT_EQ(hints.ghost, c.labels[press]) << "after " << press << " presses";
            EXPECT_EQ(hints.ghostReady, !c.labels[press].empty());
            EXPECT_EQ(hints.keys, "ENTER PLAY  LEFT RIGHT CIRCUIT");
            EXPECT_EQ(hints.moreKeys, c.moreKeys);
        }
    }
}

// The gamepad's north button steps as Tab does, named on the one line of the gamepad's keys; the
// board's ghosts of another circuit's files, or without a name, are not offered; a hidden ghost
// offers no choice; the longest name leaves the word GHOST out.
TEST_F(BoardTitleTest, TheChoiceOnAGamepadAndWhatIsNotOffered)
{
    ScriptedInput input;
    input.gamepads[0].connected = true;
    WriteWholeFile(ghostPath, GhostText(RaceableGhost(circuitId)));
    AnswerStanding();
    board.recordGhostPath = recordPath;
    board.aboveGhostPath = abovePath;

    input.gamepads[0].pressed = {GAMEPAD_BUTTON_RIGHT_FACE_UP};
    HandleGhostChoice();
    input.EndFrame();
    EXPECT_EQ(board.ghostChoice, GhostChoice::BoardRecord);
    TitleHints hints = CurrentTitleHints();
    EXPECT_EQ(hints.keys, "A PLAY  DPAD CIRCUIT  Y GHOST");
    EXPECT_EQ(hints.moreKeys, "");

    board.chosen.record.name = "ABCDEFGHIJ";
    EXPECT_EQ(CurrentTitleHints().ghost, "RECORD ABCDEFGHIJ");
    board.chosen.record.name = "ABCDEFG";
    EXPECT_EQ(CurrentTitleHints().ghost, "GHOST RECORD ABCDEFG") << "up to the screen's right edge";

    // Hidden with H in a race: nothing beside Play, and the button changes nothing.
    race.ghost.choiceRead = true;
    race.ghost.shown = false;
    hints = CurrentTitleHints();
    EXPECT_EQ(hints.ghost, "");
    EXPECT_EQ(hints.keys, "A PLAY  DPAD CIRCUIT");
    input.gamepads[0].pressed = {GAMEPAD_BUTTON_RIGHT_FACE_UP};
    HandleGhostChoice();
    input.EndFrame();
    EXPECT_EQ(board.ghostChoice, GhostChoice::BoardRecord);
    race.ghost.shown = true;

    struct Unoffered
    {
        const char *name;
        std::string recordPath;
        std::string recordName;
    };
    const Unoffered unoffered[] = {
        {"another circuit's file", (scratch.path / "ghosts" / (otherId + ".ACE.ghost")).string(), "ACE"},
        {"a file named for no circuit", (scratch.path / "ghosts" / "ACE.ghost").string(), "ACE"},
        {"no name for the record", recordPath, ""},
    };
    for (const Unoffered &u : unoffered)
    {
        SCOPED_TRACE(u.name);
        board.aboveGhostPath.clear();
        board.recordGhostPath = u.recordPath;
        board.chosen.record.name = u.recordName;
        board.ghostChoice = GhostChoice::BoardRecord;
        FollowTitleChoice();
        EXPECT_EQ(board.ghostChoice, GhostChoice::PlayerBest) << "the choice settles on one there is";
        EXPECT_EQ(CurrentTitleHints().ghost, "GHOST BEST");
        EXPECT_EQ(OfferedCount(OfferGhosts(circuitId)), 1);
    }
}

// What the board shows is part of what the title's pictures are drawn from: an answer of the
// board puts them out of date, and its row shows under the circuit's medal, in the band of the
// circuit's line, with the keys' two lines below it.
TEST_F(BoardTitleTest, ThePicturesFollowTheBoard)
{
    EnsureGlContext();
    RegisterTitleSprites();
    FollowTitleChoice();
    RenderTexture2D target = LoadRenderTexture(GameState::virtualWidth, GameState::virtualHeight);
    const auto render = [&] { return PreparedTitlePicture(target); };
    const auto count = [](const Image &image, int top, int bottom, Color color)
    {
        return PixelsOfColour(
            image, {0.0f, static_cast<float>(top), 256.0f, static_cast<float>(bottom - top)}, color);
    };
    const Color white = {255, 255, 255, 255};
    const Color orange = {255, 161, 0, 255};

    Image unanswered = render();
    EXPECT_EQ(count(unanswered, 209, 218, white), 0);
    AnswerStanding();
    EXPECT_FALSE(TitlePictureIsCurrent({})) << "the board answered and the picture did not follow";
    Image answered = render();
    EXPECT_GT(count(answered, 209, 218, white), 40) << "the record";
    EXPECT_GT(count(answered, 209, 218, orange), 20) << "the rank";
    // The rows above it, and the band of the keys under it, hold none of its orange.
    EXPECT_EQ(count(answered, 179, 209, orange), 0);
    EXPECT_EQ(count(answered, 218, 240, orange), 0);
    EXPECT_GT(count(answered, 222, 230, white), 100) << "the first line of keys";
    EXPECT_GT(count(answered, 231, 239, white), 50) << "the second line of keys";

    board.chosen.player = {};
    EXPECT_FALSE(TitlePictureIsCurrent({})) << "the rank changed and the picture did not follow";

    UnloadImage(unanswered);
    UnloadImage(answered);
    UnloadRenderTexture(target);
    UnloadTitlePictures();
}
} // namespace
