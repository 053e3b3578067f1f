// The real game choosing a circuit of the player's own circuits folder on its title screen, with
// the mouse and the keys, racing it, and choosing it again at its next start.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "game/game_executable.h"
#include "race/circuit_reader.h"
#include "save/circuit_records.h"
#include "save/save_file.h"
#include "shell/circuit_line.h"
#include "shell/circuit_list.h"
#include "state/game_state.h"
#include "support/save_records.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{
// Keys are held for a third of a second, as a player's press.
constexpr long keyFrames = 8;
// Frames enough for the title to list the game's two circuits and the player's one.
constexpr long listingFrames = 12;
// Frames enough for the title to look at the folders again and read a map there: a few seconds.
constexpr long lookAgainFrames = 3 * GameState::framesPerSecond;

class CircuitOfThePlayer : public GameExecutable
{
protected:
    // The player's circuit: the figure eight with its first checkpoint moved, so a layout, and
    // records, of its own, under a name of its own.
    void WriteOwnCircuit(int cp1X = 40)
    {
        const fs::path shipped = fs::path(ZORVANTS_SOURCE_DIR) / "assets/circuits";
        fs::create_directory(folder / "circuits");
        for (const char *file : {"road.tsx", "map_road.png", "map_markers.png"})
        {
            fs::copy_file(shipped / file, folder / "circuits" / file, fs::copy_options::overwrite_existing);
        }
        std::string map = ReadFile(shipped / "figure8.tmx");
        const auto replace = [&map](const std::string &from, const std::string &to)
        {
            const size_t at = map.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            map.replace(at, from.size(), to);
        };
        replace("value=\"FIGURE EIGHT\"", "value=\"My own\"");
        replace("name=\"cp1\" x=\"36\"", "name=\"cp1\" x=\"" + std::to_string(cp1X) + "\"");
        std::ofstream(folder / "circuits/mine.tmx", std::ios::binary) << map;
        std::string reason;
        ASSERT_TRUE(ReadCircuitFile((folder / "circuits/mine.tmx").string(), "", own, reason)) << reason;
    }

    void WaitForTitle()
    {
        Image title = WaitForTitleScreen();
        ASSERT_NE(title.data, nullptr);
        UnloadImage(title);
        ASSERT_TRUE(game.WaitForFrames(listingFrames));
    }

    void Press(const char *key)
    {
        EXPECT_TRUE(game.HoldKey(key, keyFrames)) << key;
    }

    // Enter races the chosen circuit; then the game is closed and its save read.
    std::string RaceAndClose()
    {
        Press("Return");
        Image race = WaitForLapCounterIn(display);
        EXPECT_NE(race.data, nullptr) << "no race after Enter";
        UnloadImage(race);
        EXPECT_TRUE(Signal(SIGTERM));
        EXPECT_EQ(WaitForExit(20s), 0);
        return ReadFile(folder / "sav");
    }

    Circuit own;
};

TEST_F(CircuitOfThePlayer, IsChosenOnTheTitleRacedAndChosenAgainAtTheNextStart)
{
    LinkAssets();
    WriteOwnCircuit();
    ASSERT_EQ(own.title, "MY OWN");
    Start();
    Image title = WaitForTitleScreen();
    ASSERT_NE(title.data, nullptr);
    UnloadImage(title);
    ASSERT_TRUE(game.WaitForFrames(listingFrames));

    // LONG HAUL, FIGURE EIGHT, SAND TRAP, MY OWN: "<" wraps round to the last, Right back to the
    // first, and Left to the last again.
    CircuitLine shipped;
    shipped.shown = true;
    shipped.name = "LONG HAUL";
    const Rectangle previous = PreviousCircuitButton(shipped);
    Click({previous.x + previous.width / 2.0f - 2.0f, previous.y + previous.height / 2.0f - 2.0f});
    Press("Right");
    Press("Left");
    const std::string saved = RaceAndClose();
    // The player's choice was written half a second after its last step, while the race began;
    // the race was the player's circuit: its best went under its key at shutdown. The shipped
    // circuit's "score" was never written.
    EXPECT_EQ(saved, SaveRecordLine(chosenCircuitKey, static_cast<int32_t>(ChoiceBits(own.id))) +
                         SaveRecordLine(own.keys.score, 0));

    // At the next start the circuit is chosen again before any key: Enter races it, and the save
    // stays as it was.
    Start();
    title = WaitForTitleScreen();
    ASSERT_NE(title.data, nullptr);
    UnloadImage(title);
    ASSERT_TRUE(game.WaitForFrames(listingFrames));
    EXPECT_EQ(RaceAndClose(), saved);
}

// The choice is written soon after it is made, not only with a race's records or at shutdown: a
// game killed a second after the step, which saves nothing at its end, has kept it, and the next
// start races that circuit.
TEST_F(CircuitOfThePlayer, TheChoiceOutlastsAKillASecondAfterIt)
{
    LinkAssets();
    WriteOwnCircuit();
    Start();
    Image title = WaitForTitleScreen();
    ASSERT_NE(title.data, nullptr);
    UnloadImage(title);
    ASSERT_TRUE(game.WaitForFrames(listingFrames));

    // Left wraps round from LONG HAUL to the last circuit, MY OWN, as the key goes down; a second
    // of frames after that, the game is killed.
    Press("Left");
    ASSERT_TRUE(game.WaitForFrames(GameState::framesPerSecond - keyFrames));
    ASSERT_TRUE(Signal(SIGKILL));
    EXPECT_EQ(WaitForExit(20s), 1000 + SIGKILL);
    const std::string chosen = SaveRecordLine(chosenCircuitKey, static_cast<int32_t>(ChoiceBits(own.id)));
    EXPECT_EQ(ReadFile(folder / "sav"), chosen);

    Start();
    title = WaitForTitleScreen();
    ASSERT_NE(title.data, nullptr);
    UnloadImage(title);
    ASSERT_TRUE(game.WaitForFrames(listingFrames));
    EXPECT_EQ(RaceAndClose(), chosen + SaveRecordLine(own.keys.score, 0));
}

// Enter pressed while the remembered circuit is still being listed never races the shipped
// circuit in its place: the title shows no circuit until then, and Enter waits for it.
TEST_F(CircuitOfThePlayer, EnterDuringTheListingOfTheRememberedCircuitRacesNoOther)
{
    LinkAssets();
    WriteOwnCircuit();
    // Maps the game refuses, before mine.tmx in byte order: the listing looks at one a frame, so
    // the player's circuit is listed some eight seconds after the title first shows.
    constexpr long refusedMaps = 200;
    for (long i = 0; i < refusedMaps; i++)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "circuits/a%03ld.tmx", i);
        std::ofstream(folder / name) << "not a map";
    }
    const std::string chosen = SaveRecordLine(chosenCircuitKey, static_cast<int32_t>(ChoiceBits(own.id)));
    std::ofstream(folder / "sav", std::ios::binary) << chosen;
    Start();
    Image title = WaitForTitleScreen();
    ASSERT_NE(title.data, nullptr);
    UnloadImage(title);

    const long pressedAt = game.Frames();
    Press("Return");
    ASSERT_LT(game.Frames(), refusedMaps) << "Enter came after the listing had reached the circuit";
    // Past the listing of the player's circuit, Enter again: a race begun at the first Enter
    // goes on as it was.
    ASSERT_TRUE(game.WaitForFrame(refusedMaps + listingFrames, 120s));
    EXPECT_EQ(RaceAndClose(), chosen + SaveRecordLine(own.keys.score, 0))
        << "the race was not on the player's circuit (Enter at frame " << pressedAt << ")";
}
// A circuit dropped into the folder while the title shows is listed within a few seconds, without
// a restart: Left wraps round to it, and Enter races it.
TEST_F(CircuitOfThePlayer, DroppedInWhileTheTitleShowsIsListedAndRaced)
{
    LinkAssets();
    Start();
    WaitForTitle();
    WriteOwnCircuit();
    ASSERT_TRUE(game.WaitForFrames(lookAgainFrames));
    Press("Left");
    EXPECT_EQ(RaceAndClose(), SaveRecordLine(chosenCircuitKey, static_cast<int32_t>(ChoiceBits(own.id))) +
                                  SaveRecordLine(own.keys.score, 0));
}

// The chosen circuit saved again with a checkpoint moved, while the title shows, stays chosen as
// the circuit of its new layout: the race is on it, and its records and the choice go under its
// new id.
TEST_F(CircuitOfThePlayer, ChangedWhileTheTitleShowsIsRacedUnderItsNewId)
{
    LinkAssets();
    WriteOwnCircuit();
    const Circuit before = own;
    Start();
    WaitForTitle();
    Press("Left");
    WriteOwnCircuit(44);
    ASSERT_NE(own.id, before.id);
    ASSERT_TRUE(game.WaitForFrames(lookAgainFrames));
    EXPECT_EQ(RaceAndClose(), SaveRecordLine(chosenCircuitKey, static_cast<int32_t>(ChoiceBits(own.id))) +
                                  SaveRecordLine(own.keys.score, 0));
}

} // namespace
