/*
 * Keeps the board's players, circuits and races in one SQL database, with the same code for SQLite
 * and PostgreSQL. Each public method runs statements named by Sql, a single reading one through
 * Alone and the rest inside Transaction. Both hold the store's mutex until they are done, so a
 * connection serves one caller at a time. The constructor brings the schema up to date before
 * another method can run. OpenBoardStore gives a single store for a SQLite file and a pool of
 * stores for a PostgreSQL address.
 */
#include <functional>
#include <mutex>

#include "board/board_sql.h"
#include "board/board_store.h"
#include "board/board_store_pool.h"
#include "board/storage_postgres.h"
#include "board/storage_sqlite.h"

namespace
{
// Each connection belongs to a SqlBoardStore with its own mutex, so at most eight transactions of
// this pool run at once.
constexpr int postgresConnections = 8;

// Connections hand back each column as text. A null counts as 0, so a caller to whom the
// difference matters must test the column itself, as Circuits does.
int64_t Number(const std::optional<std::string> &value)
{
    return value ? std::stoll(*value) : 0;
}

// The mutex is not recursive: a body given to Transaction must call Run, and never Alone or
// Transaction, or it would wait for itself.
class SqlBoardStore : public BoardStore
{
public:
    explicit SqlBoardStore(std::unique_ptr<SqlConnection> connection) : connection(std::move(connection))
    {
        Migrate();
    }

    std::optional<int64_t> AddPlayer(const std::string &name, const std::string &tokenHash,
                                     const std::string &date) override
    {
        // Filled inside the transaction but returned after it: when the commit fails, Transaction
        // throws and the id never reaches the caller.
        std::optional<int64_t> player;
        Transaction(
            [&]
            {
                const std::vector<SqlRow> rows = Run(Sql::AddPlayer, {name, tokenHash, date});
                if (!rows.empty())
                {
                    player = Number(rows[0][0]);
                }
            });
        return player;
    }

    std::optional<int64_t> FindPlayer(const std::string &tokenHash) override
    {
        const std::vector<SqlRow> rows = Alone(Sql::FindPlayer, {tokenHash});
        return rows.empty() ? std::nullopt : std::optional<int64_t>(Number(rows[0][0]));
    }

    void AddCircuit(const std::string &id, const std::string &name, const std::string &layout,
                    const std::string &date) override
    {
        Transaction([&] { Run(Sql::AddCircuit, {id, name, layout, date}); });
    }

    std::optional<std::string> FindCircuit(const std::string &id) override
    {
        const std::vector<SqlRow> rows = Alone(Sql::FindCircuit, {id});
        // The column is itself optional, so a null layout and an unknown circuit both come back as
        // nullopt.
        return rows.empty() ? std::nullopt : rows[0][0];
    }

    std::optional<RaceStanding> SameRace(const std::string &circuitId, int64_t player,
                                         const std::string &ghostHash) override
    {
        std::optional<RaceStanding> standing;
        Transaction(
            [&]
            {
                const std::vector<SqlRow> rows = Run(Sql::SameRace, {circuitId, player, ghostHash});
                if (!rows.empty())
                {
                    // The rank is worked out in the transaction that found the race, so both
                    // belong to the same state of the board.
                    standing = Standing(circuitId, Number(rows[0][0]), Number(rows[0][1]));
                }
            });
        return standing;
    }

    bool CountRace(int64_t player, const std::string &since, const std::string &date, int limit) override
    {
        bool counted = false;
        Transaction(
            [&]
            {
                // The player's row is locked, so two boards counting their races at once count
                // one after the other.
                Run(Sql::LockPlayer, {player});
                // RaceCount is given only the player, not the date, so the counts from before the
                // period must be gone before it runs.
                Run(Sql::ForgetOldRaceCounts, {player, since});
                // With a limit of 3 and 2 races counted, 2 < 3 adds the third and answers true;
                // the next call finds 3 and answers false without adding one. The check and the
                // insert share the transaction that locked the player.
                if (Number(Run(Sql::RaceCount, {player})[0][0]) < limit)
                {
                    Run(Sql::CountRace, {player, date});
                    counted = true;
                }
            });
        return counted;
    }

    RaceStanding KeepRace(const DrivenRace &race) override
    {
        RaceStanding standing;
        Transaction(
            [&]
            {
                if (!Run(Sql::RaceOfAnother, {race.circuitId, race.ghostHash, race.player}).empty())
                {
                    // This return leaves only the lambda: the transaction still commits, with
                    // nothing written, and the caller gets a standing marked as copied.
                    standing.copied = true;
                    return;
                }
                // The new race is stored before it is compared, because KeepBestRace needs its id.
                // SqlValue takes 64-bit integers, hence the widening.
                const int64_t id = Number(Run(
                    Sql::AddRace, {race.circuitId, race.player, int64_t{race.timeHundredths},
                                   int64_t{race.raceFrames}, race.ghostHash, race.ghost, race.date})[0][0]);
                Run(Sql::KeepBestRace, {race.circuitId, race.player, id, int64_t{race.timeHundredths}});
                // The best race is read back, as it may be an earlier one. The standing returned
                // is that of the best race, not necessarily of the one just driven.
                const SqlRow best = Run(Sql::BestRace, {race.circuitId, race.player})[0];
                const int64_t bestId = Number(best[0]);
                // Only each player's best race is kept, with its ghost.
                Run(Sql::DropOtherRaces, {race.circuitId, race.player, bestId});
                standing = Standing(race.circuitId, bestId, Number(best[1]));
            });
        return standing;
    }

    std::vector<BoardEntry> Board(const std::string &circuitId, int64_t from, int64_t count) override
    {
        std::vector<BoardEntry> entries;
        for (const SqlRow &row : Alone(Sql::Board, {circuitId, count, from}))
        {
            BoardEntry entry;
            // The size is taken before the entry is added: with from at 20, the first row gets
            // rank 21 and the second 22.
            entry.rank = from + static_cast<int64_t>(entries.size()) + 1;
            entry.name = row[0].value_or("");
            entry.timeHundredths = static_cast<int32_t>(Number(row[1]));
            entry.date = row[2].value_or("");
            entries.push_back(entry);
        }
        return entries;
    }

    std::optional<std::string> Ghost(const std::string &circuitId, int64_t rank) override
    {
        // Ranks start at 1 and the statement's offset at 0, so rank 1 skips no rows.
        const std::vector<SqlRow> rows = Alone(Sql::Ghost, {circuitId, rank - 1});
        return rows.empty() ? std::nullopt : rows[0][0];
    }

    std::vector<CircuitSummary> Circuits() override
    {
        std::vector<CircuitSummary> circuits;
        for (const SqlRow &row : Alone(Sql::Circuits, {}))
        {
            CircuitSummary circuit;
            circuit.id = row[0].value_or("");
            circuit.name = row[1].value_or("");
            // Without a record the time is null and recordHundredths becomes 0, so hasRecord must
            // be looked at before the time is used.
            circuit.hasRecord = row[2].has_value();
            circuit.recordHundredths = static_cast<int32_t>(Number(row[2]));
            circuit.holder = row[3].value_or("");
            circuits.push_back(circuit);
        }
        return circuits;
    }

    CircuitStanding Standing(const std::string &circuitId, std::optional<int64_t> player) override
    {
        CircuitStanding standing;
        // One transaction, so the figures are of one moment of the board.
        Transaction(
            [&]
            {
                standing.ranked = Number(Run(Sql::RankedCount, {circuitId})[0][0]);
                standing.record = EntryAt(circuitId, 1);
                // The entry to show above the player: someone ranked 5th gets the 4th, and the
                // leader gets none, since 1 - 1 is 0. Without a best race of their own it stays at
                // the last rank, so on a board of 12 the 12th is shown; an empty board gives none.
                int64_t aboveRank = standing.ranked;
                if (player)
                {
                    const std::vector<SqlRow> best = Run(Sql::PlayerBest, {circuitId, *player});
                    if (!best.empty())
                    {
                        const int64_t time = Number(best[0][1]);
                        BoardEntry own;
                        // Values bind by position: the time is passed twice, for the two places
                        // where the statement takes it, and then the race's id.
                        own.rank =
                            Number(Run(Sql::RankOfRace, {circuitId, time, time, Number(best[0][0])})[0][0]);
                        own.timeHundredths = static_cast<int32_t>(time);
                        own.name = best[0][2].value_or("");
                        own.date = best[0][3].value_or("");
                        aboveRank = own.rank - 1;
                        standing.player = own;
                    }
                }
                if (aboveRank >= 1)
                {
                    standing.above = EntryAt(circuitId, aboveRank);
                }
            });
        return standing;
    }

private:
    // The ranked race at that rank, from 1.
    std::optional<BoardEntry> EntryAt(const std::string &circuitId, int64_t rank)
    {
        // Asks for one row after skipping rank - 1. It uses Run, so the caller must already be in
        // a transaction; a rank past the end gives nullopt.
        const std::vector<SqlRow> rows = Run(Sql::Board, {circuitId, int64_t{1}, rank - 1});
        if (rows.empty())
        {
            return std::nullopt;
        }
        BoardEntry entry;
        entry.rank = rank;
        entry.name = rows[0][0].value_or("");
        entry.timeHundredths = static_cast<int32_t>(Number(rows[0][1]));
        entry.date = rows[0][2].value_or("");
        return entry;
    }

    // Takes no lock: the caller must hold the mutex, through Alone or Transaction.
    std::vector<SqlRow> Run(Sql statement, const std::vector<SqlValue> &values)
    {
        return connection->Run(SqlText(statement, connection->Dialect()), values);
    }

    // One reading statement, which is a transaction of its own.
    std::vector<SqlRow> Alone(Sql statement, const std::vector<SqlValue> &values)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return Run(statement, values);
    }

    // Runs the body between Begin and Commit under the mutex. A failure in the body or in the
    // commit is rolled back and then thrown on to the caller; a failing Begin is thrown as it is,
    // since there is nothing to undo.
    void Transaction(const std::function<void()> &body)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        Run(Sql::Begin, {});
        try
        {
            body();
            Run(Sql::Commit, {});
        }
        catch (...)
        {
            try
            {
                Run(Sql::Rollback, {});
            }
            catch (...)
            {
                // A lost connection has rolled back already.
            }
            // Rethrows the body's own exception, not one from the rollback, so the caller learns
            // the first cause.
            throw;
        }
    }

    // Ranks one race by its time and id. It uses Run, so it belongs inside a transaction body.
    RaceStanding Standing(const std::string &circuitId, int64_t raceId, int64_t time)
    {
        RaceStanding standing;
        standing.bestHundredths = static_cast<int32_t>(time);
        standing.rank = Number(Run(Sql::RankOfRace, {circuitId, time, time, raceId})[0][0]);
        return standing;
    }

    // Entry i of the migrations takes the schema from version i to i + 1. At version 2 with 4
    // entries, entries 2 and 3 run and versions 3 and 4 are recorded. All of it is one
    // transaction, so a failing statement leaves the old version in place.
    void Migrate()
    {
        const std::vector<std::vector<std::string>> migrations = SchemaMigrations(connection->Dialect());
        Transaction(
            [&]
            {
                // The lock comes before the version is read, so that of two boards starting
                // together the second sees what the first has done.
                Run(Sql::LockSchema, {});
                Run(Sql::CreateSchemaVersion, {});
                const int64_t version = Number(Run(Sql::SchemaVersion, {})[0][0]);
                if (version > static_cast<int64_t>(migrations.size()))
                {
                    throw std::runtime_error("the database's schema is version " + std::to_string(version) +
                                             ", newer than this board's");
                }
                for (size_t i = static_cast<size_t>(version); i < migrations.size(); i++)
                {
                    for (const std::string &statement : migrations[i])
                    {
                        // Migrations are already text in the connection's dialect, so they go
                        // straight to the connection without SqlText.
                        connection->Run(statement, {});
                    }
                    Run(Sql::SetSchemaVersion, {static_cast<int64_t>(i + 1)});
                }
            });
    }

    std::unique_ptr<SqlConnection> connection;
    std::mutex mutex;
};
} // namespace

std::unique_ptr<BoardStore> OpenBoardStore(const std::string &database)
{
    // A search from the end limited to position 0 tests for a prefix. Whatever has neither prefix
    // is taken as the path of a SQLite file.
    const bool postgres = database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
    if (!postgres)
    {
        // SQLite writes one transaction at a time whatever the connections, and a read of one
        // file is a few microseconds: one connection.
        return std::make_unique<SqlBoardStore>(OpenSqliteConnection(database));
    }
    // A race is a few transactions of round trips to the server: connections enough that the
    // board's requests do not queue behind each other's.
    std::vector<std::unique_ptr<BoardStore>> stores;
    // The stores are made one after another and each checks the schema: the first migrates it, and
    // the others find it up to date.
    for (int i = 0; i < postgresConnections; i++)
    {
        stores.push_back(std::make_unique<SqlBoardStore>(OpenPostgresConnection(database)));
    }
    return PoolOfStores(std::move(stores));
}
