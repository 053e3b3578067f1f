#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The board's SQL, one set of statements for both databases: written with "?" for each bound
// value, which PostgreSQL is given as $1, $2... Values are only ever bound, never written into
// the text.
enum class SqlDialect
{
    Sqlite,
    Postgres,
};

enum class Sql
{
    Begin,
    Commit,
    Rollback,
    LockSchema,
    CreateSchemaVersion,
    SchemaVersion,
    SetSchemaVersion,
    AddPlayer,
    FindPlayer,
    LockPlayer,
    AddCircuit,
    FindCircuit,
    SameRace,
    RaceOfAnother,
    ForgetOldRaceCounts,
    RaceCount,
    CountRace,
    AddRace,
    KeepBestRace,
    BestRace,
    DropOtherRaces,
    RankOfRace,
    Board,
    Ghost,
    Circuits,
    RankedCount,
    PlayerBest,
};

using SqlValue = std::variant<int64_t, std::string>;
using SqlRow = std::vector<std::optional<std::string>>;

// The statement's text for the database.
std::string SqlText(Sql statement, SqlDialect dialect);

// The statements of each schema migration, in order: migration 1 makes every table. A board
// applies those its database lacks.
std::vector<std::vector<std::string>> SchemaMigrations(SqlDialect dialect);

// One connection to the database.
class SqlConnection
{
public:
    virtual ~SqlConnection() = default;
    virtual SqlDialect Dialect() const = 0;
    // Runs a statement with its values bound and returns its rows. Throws StoreUnavailable when
    // the database cannot be reached or is busy past the wait, std::runtime_error otherwise.
    virtual std::vector<SqlRow> Run(const std::string &sql, const std::vector<SqlValue> &values) = 0;
};
