#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Thrown by a store whose database cannot be reached; the board answers 503 and the store tries
// to reconnect at the next request.
struct StoreUnavailable : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

struct BoardEntry
{
    int64_t rank = 0;
    std::string name;
    int32_t timeHundredths = 0;
    std::string date;
};

struct CircuitSummary
{
    std::string id;
    std::string name;
    bool hasRecord = false;
    int32_t recordHundredths = 0;
    std::string holder;
};

// A race the re-drive accepted, as the board keeps it.
struct DrivenRace
{
    std::string circuitId;
    int64_t player = 0;
    int32_t timeHundredths = 0;
    int32_t raceFrames = 0;
    std::string ghostHash;
    std::string ghost;
    std::string date;
};

// What became of a race sent to the board: the player's best on the circuit afterwards and its
// rank.
struct RaceStanding
{
    int32_t bestHundredths = 0;
    int64_t rank = 0;
    // The same race is on the board already as another player's: a copy of their ghost.
    bool copied = false;
};

// Where a circuit's races stand for one player: how many players are ranked, the record, the
// player's best when ranked, and the race just above it (the last ranked race while the player
// is unranked; none while the player holds the record).
struct CircuitStanding
{
    int64_t ranked = 0;
    std::optional<BoardEntry> record;
    std::optional<BoardEntry> player;
    std::optional<BoardEntry> above;
};

// The board's storage. Every call is one transaction, safe to make from several threads, and
// from several boards on one database.
class BoardStore
{
public:
    virtual ~BoardStore() = default;

    // The new player's id, or nothing when the name is taken.
    virtual std::optional<int64_t> AddPlayer(const std::string &name, const std::string &tokenHash,
                                             const std::string &date) = 0;
    // The player whose token has that hash.
    virtual std::optional<int64_t> FindPlayer(const std::string &tokenHash) = 0;

    // Keeps the circuit unless one of that id is kept already (the id is the hash of what is
    // raced, so both are the same circuit).
    virtual void AddCircuit(const std::string &id, const std::string &name, const std::string &layout,
                            const std::string &date) = 0;
    // The layout text of the circuit.
    virtual std::optional<std::string> FindCircuit(const std::string &id) = 0;

    // Where the player stands on the circuit when their best race there has this ghost's hash:
    // the same race sent again.
    virtual std::optional<RaceStanding> SameRace(const std::string &circuitId, int64_t player,
                                                 const std::string &ghostHash) = 0;
    // Counts a race the player sent to be driven since `since`, and counts this one; false when
    // they had sent `limit` already.
    virtual bool CountRace(int64_t player, const std::string &since, const std::string &date, int limit) = 0;
    // Keeps the race when it is the player's best on the circuit (an equal time keeps the
    // earlier one) and gives where they stand.
    virtual RaceStanding KeepRace(const DrivenRace &race) = 0;

    virtual std::vector<BoardEntry> Board(const std::string &circuitId, int64_t from, int64_t count) = 0;
    // The ghost of the race at that rank.
    virtual std::optional<std::string> Ghost(const std::string &circuitId, int64_t rank) = 0;
    virtual std::vector<CircuitSummary> Circuits() = 0;
    // The circuit's standing for the player, or for no one.
    virtual CircuitStanding Standing(const std::string &circuitId, std::optional<int64_t> player) = 0;
};

// The store of the database option: a SQLite file, or a PostgreSQL server. Its schema is made or
// brought up to date; throws std::runtime_error with the reason when that fails.
std::unique_ptr<BoardStore> OpenBoardStore(const std::string &database);
