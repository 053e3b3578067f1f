/*
 * Checks the ranking rules of a board store through its public calls, on SQLite and on PostgreSQL,
 * so both must give the same results. SetUp opens a new store and registers the circuit and
 * players that the later calls refer to. Keep turns a player's index, a time and a ghost label
 * into a full race and stores it, and Names reads the board back as short strings to compare. The
 * order of the Keep calls matters, since each race is dated after the one before and equal times
 * go to the earlier.
 */
#include <gtest/gtest.h>

#include "board/board_store.h"
#include "support/scratch_folder.h"
#include "support/scratch_postgres.h"

namespace
{
const char *const circuit = "c1";

// A board store on a scratch database of each kind (a SQLite file, a PostgreSQL server of its
// own), with one circuit and five players.
class BoardStoreOrder : public testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.path.empty());
        if (GetParam() == "postgresql")
        {
            postgres = std::make_unique<ScratchPostgres>();
            ASSERT_TRUE(postgres->Start()) << postgres->error;
        }
        // Opened only after the server has started, because Database() gives the PostgreSQL
        // address once postgres is set and the SQLite path otherwise.
        store = OpenBoardStore(Database());
        store->AddCircuit(circuit, "C ONE", "layout", "2027-01-01T00:00:00Z");
        for (const char *name : {"AAA", "BBB", "CCC", "DDD", "EEE"})
        {
            // value() throws when a name is refused, so players never holds a gap and index 0
            // stays AAA, up to 4 for EEE.
            players.push_back(
                store->AddPlayer(name, std::string("hash of ") + name, "2027-01-01T00:00:00Z").value());
        }
    }

    std::string Database() const
    {
        return postgres ? postgres->Uri() : (folder.path / "board.sqlite").string();
    }

    // Stores a race for players[player] and returns the standing it got. A time of 5000 becomes
    // 5000 * 60 / 100 = 3000 frames. The hash follows from the ghost label alone, so reusing a
    // label makes the same race again. The sequence fills one digit of the date's seconds, so a
    // test can keep ten races before the date is malformed.
    RaceStanding Keep(int player, int32_t time, const std::string &ghost)
    {
        DrivenRace race;
        race.circuitId = circuit;
        race.player = players[static_cast<size_t>(player)];
        race.timeHundredths = time;
        race.raceFrames = time * 60 / 100;
        race.ghostHash = "hash " + ghost;
        race.ghost = ghost;
        race.date = "2027-01-02T00:00:0" + std::to_string(sequence++) + "Z";
        return store->KeepRace(race);
    }

    std::vector<std::string> Names(int64_t from = 0, int64_t count = 100)
    {
        std::vector<std::string> names;
        for (const BoardEntry &entry : store->Board(circuit, from, count))
        {
            names.push_back(entry.name + " " + std::to_string(entry.rank) + " " +
                            std::to_string(entry.timeHundredths));
        }
        return names;
    }

    ScratchFolder folder{"board_store"};
    std::unique_ptr<ScratchPostgres> postgres;
    // Declared after postgres and folder so that it is destroyed before them, closing the store
    // while its database still exists.
    std::unique_ptr<BoardStore> store;
    std::vector<int64_t> players;
    int sequence = 0;
};

TEST_P(BoardStoreOrder, RanksByTimeWithTiesToTheEarlierRace)
{
    EXPECT_EQ(Keep(0, 5000, "a1").rank, 1);
    EXPECT_EQ(Keep(1, 4000, "b1").rank, 1);
    // Equal to BBB's time, and later: after BBB.
    EXPECT_EQ(Keep(2, 4000, "c1").rank, 2);
    // Ranks are not shared on a tie: 4000, 4000 and 5000 take 1, 2 and 3, which leaves 4 here.
    EXPECT_EQ(Keep(3, 6000, "d1").rank, 4);
    EXPECT_EQ(Names(), (std::vector<std::string>{"BBB 1 4000", "CCC 2 4000", "AAA 3 5000", "DDD 4 6000"}));
    // A page of the board, and past its end.
    EXPECT_EQ(Names(1, 2), (std::vector<std::string>{"CCC 2 4000", "AAA 3 5000"}));
    // Names counts from zero while ranks count from one, so with four racers an offset of 4 is the
    // first past the end.
    EXPECT_TRUE(Names(4, 10).empty());
    // Ghost takes a rank. The expected "c1" is CCC's ghost label, which only happens to equal the
    // circuit's id.
    EXPECT_EQ(store->Ghost(circuit, 2).value_or(""), "c1");
    EXPECT_FALSE(store->Ghost(circuit, 5).has_value());
    const std::vector<CircuitSummary> circuits = store->Circuits();
    ASSERT_EQ(circuits.size(), 1u);
    EXPECT_TRUE(circuits[0].hasRecord);
    EXPECT_EQ(circuits[0].recordHundredths, 4000);
    EXPECT_EQ(circuits[0].holder, "BBB");
}

TEST_P(BoardStoreOrder, KeepsEachPlayersBestRace)
{
    Keep(0, 5000, "a1");
    Keep(1, 4500, "b1");
    // Slower, then as fast: the first race stays, with its ghost and its place.
    RaceStanding slower = Keep(0, 5200, "a2");
    EXPECT_EQ(slower.bestHundredths, 5000);
    EXPECT_EQ(slower.rank, 2);
    Keep(2, 5000, "c1");
    RaceStanding equal = Keep(0, 5000, "a3");
    // CCC's 5000 came between AAA's two races of 5000. Had the later one replaced the first, AAA
    // would now stand behind CCC at rank 3.
    EXPECT_EQ(equal.rank, 2);
    EXPECT_EQ(store->Ghost(circuit, 2).value_or(""), "a1");
    // Faster: it takes the record, and the player is on the board once.
    RaceStanding faster = Keep(0, 4400, "a4");
    EXPECT_EQ(faster.bestHundredths, 4400);
    EXPECT_EQ(faster.rank, 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"AAA 1 4400", "BBB 2 4500", "CCC 3 5000"}));
    EXPECT_EQ(store->Ghost(circuit, 1).value_or(""), "a4");
    // The same race again is known, and another's kept race is a copy.
    EXPECT_EQ(store->SameRace(circuit, players[0], "hash a4").value_or(RaceStanding{}).rank, 1);
    // Only the race now kept is known again: a4 took the place of a1.
    EXPECT_FALSE(store->SameRace(circuit, players[0], "hash a1").has_value());
    EXPECT_TRUE(Keep(3, 4500, "b1").copied);
}

TEST_P(BoardStoreOrder, KeepsNamesUniqueAndCountsRacesInTheHour)
{
    // The hash is new, so it is the name alone that gets this refused.
    EXPECT_FALSE(store->AddPlayer("AAA", "another hash", "2027-01-01T00:00:00Z").has_value());
    EXPECT_EQ(store->FindPlayer("hash of CCC"), players[2]);
    EXPECT_FALSE(store->FindPlayer("CCC").has_value());
    const std::string hourAgo = "2027-01-02T09:00:00Z";
    // If this race counted, the one at 09:40 would be the third and be refused under the limit of
    // 2.
    EXPECT_TRUE(store->CountRace(players[0], hourAgo, "2027-01-02T08:59:00Z", 2)); // before the hour
    EXPECT_TRUE(store->CountRace(players[0], hourAgo, "2027-01-02T09:30:00Z", 2));
    EXPECT_TRUE(store->CountRace(players[0], hourAgo, "2027-01-02T09:40:00Z", 2));
    EXPECT_FALSE(store->CountRace(players[0], hourAgo, "2027-01-02T09:50:00Z", 2));
    // The count is each player's own, so AAA's full hour does not stop BBB.
    EXPECT_TRUE(store->CountRace(players[1], hourAgo, "2027-01-02T09:50:00Z", 2));
}

// The standing on both databases: the player's rank among equal times, the race above it, and
// the last ranked race for a player without one.
TEST_P(BoardStoreOrder, GivesThePlayersStandingWithTheRaceAbove)
{
    const auto shown = [](const std::optional<BoardEntry> &entry)
    {
        return entry ? entry->name + " " + std::to_string(entry->rank) + " " +
                           std::to_string(entry->timeHundredths)
                     : std::string("none");
    };
    const CircuitStanding empty = store->Standing(circuit, players[0]);
    EXPECT_EQ(empty.ranked, 0);
    EXPECT_EQ(shown(empty.record) + shown(empty.player) + shown(empty.above), "nonenonenone");
    Keep(0, 5000, "a1");
    Keep(1, 4000, "b1");
    Keep(2, 4000, "c1");
    // The order is BBB, CCC, AAA, so the race above CCC's is BBB's although their times are equal.
    const CircuitStanding tied = store->Standing(circuit, players[2]);
    EXPECT_EQ(tied.ranked, 3);
    EXPECT_EQ(shown(tied.record), "BBB 1 4000");
    EXPECT_EQ(shown(tied.player), "CCC 2 4000");
    EXPECT_EQ(shown(tied.above), "BBB 1 4000");
    const CircuitStanding unranked = store->Standing(circuit, players[4]);
    EXPECT_EQ(shown(unranked.player), "none");
    EXPECT_EQ(shown(unranked.above), "AAA 3 5000");
    EXPECT_EQ(shown(store->Standing(circuit, players[1]).above), "none");
    // Without a player the race above is the last ranked, as for EEE, who has no race.
    EXPECT_EQ(shown(store->Standing(circuit, std::nullopt).above), "AAA 3 5000");
}

TEST_P(BoardStoreOrder, OpensItsOwnDatabaseAgainWithEverythingKept)
{
    Keep(0, 5000, "a1");
    // Reset first, because the assignment alone would open the second store before closing the old
    // one.
    store.reset();
    store = OpenBoardStore(Database());
    EXPECT_EQ(Names(), (std::vector<std::string>{"AAA 1 5000"}));
    EXPECT_EQ(store->FindCircuit(circuit).value_or(""), "layout");
}
INSTANTIATE_TEST_SUITE_P(Databases, BoardStoreOrder, testing::Values("sqlite", "postgresql"));
} // namespace
