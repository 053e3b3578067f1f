/*
 * Turns a statement's enum value into text that one database can run, and gives the schema's
 * migrations the same way. Each text is held once, with a word in braces where SQLite and
 * PostgreSQL differ; ForDialect puts in the database's own words and then, for PostgreSQL, numbers
 * the placeholders. Nothing here runs SQL or keeps state that changes, so a caller gets a fresh
 * string and binds the values itself, in the order in which the question marks stand in the text.
 */
#include "board/board_sql.h"

#include <array>
#include <utility>

namespace
{
// One row of the table below. SqlText finds a row by its enum value and not by its place, so the
// rows may stand in any order.
struct Statement
{
    Sql statement;
    const char *text;
};

// Both databases read these the same way (ON CONFLICT upserts and RETURNING are in SQLite since
// 3.35); where they differ the text has a word for each in braces.
const std::array statements = {
    Statement{Sql::Begin, "{begin}"},
    Statement{Sql::Commit, "COMMIT"},
    Statement{Sql::Rollback, "ROLLBACK"},
    Statement{Sql::LockSchema, "{lock schema}"},
    Statement{Sql::CreateSchemaVersion,
              "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"},
    Statement{Sql::SchemaVersion, "SELECT COALESCE(MAX(version), 0) FROM schema_version"},
    Statement{Sql::SetSchemaVersion, "INSERT INTO schema_version (version) VALUES (?)"},
    Statement{Sql::AddPlayer, "INSERT INTO players (name, token_hash, joined_at) VALUES (?, ?, ?) "
                              "ON CONFLICT (name) DO NOTHING RETURNING id"},
    Statement{Sql::FindPlayer, "SELECT id FROM players WHERE token_hash = ?"},
    Statement{Sql::LockPlayer, "SELECT id FROM players WHERE id = ?{for update}"},
    Statement{Sql::AddCircuit, "INSERT INTO circuits (id, name, layout, added_at) VALUES (?, ?, ?, ?) "
                               "ON CONFLICT (id) DO NOTHING"},
    Statement{Sql::FindCircuit, "SELECT layout FROM circuits WHERE id = ?"},
    Statement{Sql::SameRace,
              "SELECT b.race_id, b.time_hundredths FROM best_races b JOIN races r ON r.id = b.race_id "
              "WHERE b.circuit_id = ? AND b.player_id = ? AND r.ghost_hash = ?"},
    Statement{Sql::RaceOfAnother,
              "SELECT id FROM races WHERE circuit_id = ? AND ghost_hash = ? AND player_id <> ?"},
    Statement{Sql::ForgetOldRaceCounts, "DELETE FROM race_counts WHERE player_id = ? AND sent_at < ?"},
    Statement{Sql::RaceCount, "SELECT COUNT(*) FROM race_counts WHERE player_id = ?"},
    Statement{Sql::CountRace, "INSERT INTO race_counts (player_id, sent_at) VALUES (?, ?)"},
    Statement{Sql::AddRace,
              "INSERT INTO races (circuit_id, player_id, time_hundredths, race_frames, ghost_hash, "
              "ghost, driven_at) VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id"},
    // An equal time keeps the race kept already, the earlier one.
    Statement{Sql::KeepBestRace,
              "INSERT INTO best_races (circuit_id, player_id, race_id, time_hundredths) VALUES (?, ?, ?, ?) "
              "ON CONFLICT (circuit_id, player_id) DO UPDATE SET race_id = excluded.race_id, "
              "time_hundredths = excluded.time_hundredths "
              "WHERE excluded.time_hundredths < best_races.time_hundredths"},
    Statement{Sql::BestRace,
              "SELECT race_id, time_hundredths FROM best_races WHERE circuit_id = ? AND player_id = ?"},
    Statement{Sql::DropOtherRaces, "DELETE FROM races WHERE circuit_id = ? AND player_id = ? AND id <> ?"},
    // Races are ranked by time, and races of equal time by the order they came in.
    Statement{Sql::RankOfRace, "SELECT COUNT(*) + 1 FROM best_races WHERE circuit_id = ? "
                               "AND (time_hundredths < ? OR (time_hundredths = ? AND race_id < ?))"},
    Statement{Sql::Board, "SELECT p.name, b.time_hundredths, r.driven_at FROM best_races b "
                          "JOIN players p ON p.id = b.player_id JOIN races r ON r.id = b.race_id "
                          "WHERE b.circuit_id = ? ORDER BY b.time_hundredths, b.race_id LIMIT ? OFFSET ?"},
    Statement{Sql::Ghost, "SELECT r.ghost FROM best_races b JOIN races r ON r.id = b.race_id "
                          "WHERE b.circuit_id = ? ORDER BY b.time_hundredths, b.race_id LIMIT 1 OFFSET ?"},
    Statement{
        Sql::Circuits,
        "SELECT c.id, c.name, b.time_hundredths, p.name FROM circuits c "
        "LEFT JOIN best_races b ON b.circuit_id = c.id AND b.race_id = (SELECT f.race_id FROM best_races f "
        "WHERE f.circuit_id = c.id ORDER BY f.time_hundredths, f.race_id LIMIT 1) "
        "LEFT JOIN players p ON p.id = b.player_id ORDER BY c.name, c.id"},
    Statement{Sql::RankedCount, "SELECT COUNT(*) FROM best_races WHERE circuit_id = ?"},
    Statement{Sql::PlayerBest, "SELECT b.race_id, b.time_hundredths, p.name, r.driven_at FROM best_races b "
                               "JOIN players p ON p.id = b.player_id JOIN races r ON r.id = b.race_id "
                               "WHERE b.circuit_id = ? AND b.player_id = ?"},
};

// Migration 1: the players (a token is kept as its hash only), the circuits with their layout
// text, each player's best race on each circuit with its ghost, and when each player's recent
// races were sent.
const std::vector<std::string> firstMigration = {
    "CREATE TABLE players (id {key}, name TEXT NOT NULL UNIQUE, token_hash TEXT NOT NULL UNIQUE, "
    "joined_at TEXT NOT NULL)",
    "CREATE TABLE circuits (id TEXT PRIMARY KEY, name TEXT NOT NULL, layout TEXT NOT NULL, added_at TEXT NOT "
    "NULL)",
    "CREATE TABLE races (id {key}, circuit_id TEXT NOT NULL REFERENCES circuits (id), "
    "player_id BIGINT NOT NULL REFERENCES players (id), time_hundredths INTEGER NOT NULL, "
    "race_frames INTEGER NOT NULL, ghost_hash TEXT NOT NULL, ghost TEXT NOT NULL, driven_at TEXT NOT NULL)",
    "CREATE INDEX races_ghost ON races (circuit_id, ghost_hash)",
    "CREATE TABLE best_races (circuit_id TEXT NOT NULL REFERENCES circuits (id), "
    "player_id BIGINT NOT NULL REFERENCES players (id), race_id BIGINT NOT NULL, "
    "time_hundredths INTEGER NOT NULL, PRIMARY KEY (circuit_id, player_id))",
    "CREATE INDEX best_races_order ON best_races (circuit_id, time_hundredths, race_id)",
    "CREATE TABLE race_counts (player_id BIGINT NOT NULL REFERENCES players (id), sent_at TEXT NOT NULL)",
    "CREATE INDEX race_counts_player ON race_counts (player_id, sent_at)",
};

// The first form of each pair is SQLite's and the second PostgreSQL's. No form holds a question
// mark or another row's word, so the order of the rows does not matter. "SELECT 1" gives SQLite a
// harmless statement to run where PostgreSQL takes its lock, which lasts until the transaction
// ends and so has to be taken inside one. The form " FOR UPDATE" brings its own leading space,
// since its word follows the question mark directly.
const std::array<std::pair<const char *, std::pair<const char *, const char *>>, 4> dialectWords = {{
    // BEGIN IMMEDIATE takes SQLite's write lock at once, so two boards on one file never both
    // read and then both wait to write.
    {"{begin}", {"BEGIN IMMEDIATE", "BEGIN"}},
    // Two boards starting at once on one PostgreSQL database migrate it one after the other.
    {"{lock schema}", {"SELECT 1", "SELECT pg_advisory_xact_lock(7207262534)"}},
    {"{for update}", {"", " FOR UPDATE"}},
    {"{key}", {"INTEGER PRIMARY KEY", "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"}},
}};

// Works on its own copy of the text, words first and placeholders second. LockPlayer's "WHERE id =
// ?{for update}" becomes "WHERE id = $1 FOR UPDATE" for PostgreSQL and "WHERE id = ?" for SQLite.
std::string ForDialect(std::string text, SqlDialect dialect)
{
    for (const auto &[word, forms] : dialectWords)
    {
        const std::string form = dialect == SqlDialect::Sqlite ? forms.first : forms.second;
        // The search goes on behind the form just put in, so a form is never searched again. An
        // empty form still moves on, because the word itself is gone from the text.
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + form.size()))
        {
            text.replace(at, std::string(word).size(), form);
        }
    }
    // SQLite takes the question marks as they are. For PostgreSQL each one is replaced, even one
    // inside a quoted literal, so a text may use the character for bound values only.
    if (dialect == SqlDialect::Postgres)
    {
        int number = 0;
        // Numbers run from left to right, so $n is the nth value bound. RankOfRace has four marks
        // and names the time in two of them: it becomes $2 and $3, and the caller has to bind the
        // time twice.
        for (size_t at = text.find('?'); at != std::string::npos; at = text.find('?', at))
        {
            const std::string placeholder = "$" + std::to_string(++number);
            text.replace(at, 1, placeholder);
            at += placeholder.size();
        }
    }
    return text;
}
} // namespace

std::string SqlText(Sql statement, SqlDialect dialect)
{
    for (const Statement &row : statements)
    {
        if (row.statement == statement)
        {
            return ForDialect(row.text, dialect);
        }
    }
    // Reached only by an enum value without a row. The compiler does not check this, so a new
    // value in Sql needs its row added to the table as well.
    return {};
}

// The place in the outer list gives the migration's number: index 0 is migration 1. A later change
// of the schema belongs in a further list behind this one, since a database that has migration 1
// already would not see an edit to it.
std::vector<std::vector<std::string>> SchemaMigrations(SqlDialect dialect)
{
    std::vector<std::string> first;
    // The order is kept because later statements lean on earlier ones: races refers to circuits
    // and players, and each index needs its table.
    for (const std::string &text : firstMigration)
    {
        first.push_back(ForDialect(text, dialect));
    }
    return {first};
}
