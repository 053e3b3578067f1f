/*
 * Runs SQL statements on a SQLite file and returns rows of optional text. Run takes a compiled
 * statement from Prepared, binds the values, steps through the rows and resets the statement for
 * its next use. Fail turns error codes into StoreUnavailable or std::runtime_error. The connection
 * is opened without SQLite's own mutex, so callers must use it from one thread at a time.
 */
#include "board/storage_sqlite.h"

#include <sqlite3.h>
#include <stdexcept>
#include <unordered_map>

#include "board/board_store.h"

namespace
{
class SqliteConnection : public SqlConnection
{
public:
    explicit SqliteConnection(const std::string &path)
    {
        if (sqlite3_open_v2(path.c_str(), &database,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
        {
            // A failed open still leaves a handle, which holds the message and must be closed; it
            // is null only when memory ran out.
            const std::string reason = database ? sqlite3_errmsg(database) : "out of memory";
            sqlite3_close(database);
            throw std::runtime_error("cannot open " + path + ": " + reason);
        }
        // Another board on the same file may hold the write lock for a moment.
        sqlite3_busy_timeout(database, 5000);
        // Foreign keys are a setting of the connection, not of the file, so they are turned on at
        // each opening. The busy time-out is set first, so these statements wait for locks too.
        for (const char *pragma :
             {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL", "PRAGMA foreign_keys = ON"})
        {
            Run(pragma, {});
        }
    }

    ~SqliteConnection() override
    {
        // sqlite3_close refuses to close a database that still has statements, so they are
        // finalized first.
        for (const auto &[sql, statement] : statements)
        {
            sqlite3_finalize(statement);
        }
        sqlite3_close(database);
    }

    SqlDialect Dialect() const override
    {
        return SqlDialect::Sqlite;
    }

    std::vector<SqlRow> Run(const std::string &sql, const std::vector<SqlValue> &values) override
    {
        sqlite3_stmt *statement = Prepared(sql);
        // Reset for its next run however this one ends.
        const struct Reset
        {
            sqlite3_stmt *statement;
            ~Reset()
            {
                // The destructor runs on a return and on a throw alike. Without the reset the
                // statement could keep its lock and would refuse new values. On a throw it runs
                // after Fail has read the error message.
                sqlite3_reset(statement);
                sqlite3_clear_bindings(statement);
            }
        } reset{statement};
        std::vector<SqlRow> rows;
        // Carries the state through both loops: a failed bind ends the first, skips the second and
        // reaches Fail with its own code.
        int step = SQLITE_OK;
        for (size_t i = 0; i < values.size() && step == SQLITE_OK; i++)
        {
            // SQLite numbers parameters from 1, so values[0] goes to parameter 1.
            const int index = static_cast<int>(i + 1);
            if (const int64_t *number = std::get_if<int64_t>(&values[i]))
            {
                step = sqlite3_bind_int64(statement, index, *number);
            }
            else
            {
                const std::string &text = std::get<std::string>(values[i]);
                step = sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                           SQLITE_UTF8);
            }
        }
        while (step == SQLITE_OK || step == SQLITE_ROW)
        {
            step = sqlite3_step(statement);
            if (step == SQLITE_ROW)
            {
                SqlRow row;
                for (int column = 0; column < sqlite3_column_count(statement); column++)
                {
                    // Numbers are converted to text here, and a null pointer stands for a null.
                    // The length is asked for afterwards, so that it is the length of the
                    // converted text.
                    const unsigned char *text = sqlite3_column_text(statement, column);
                    if (text)
                    {
                        row.emplace_back(std::string(reinterpret_cast<const char *>(text),
                                                     sqlite3_column_bytes(statement, column)));
                    }
                    else
                    {
                        row.emplace_back();
                    }
                }
                rows.push_back(std::move(row));
            }
        }
        if (step != SQLITE_DONE)
        {
            Fail(step);
        }
        return rows;
    }

private:
    // The board runs a few statements over and over: each is compiled once and kept.
    sqlite3_stmt *Prepared(const std::string &sql)
    {
        // The whole SQL text is the key. Values are bound and not written into the text, so
        // repeated statements find the same entry.
        const auto kept = statements.find(sql);
        if (kept != statements.end())
        {
            return kept->second;
        }
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v3(database, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                               &statement, nullptr) != SQLITE_OK)
        {
            Fail(sqlite3_errcode(database));
        }
        statements.emplace(sql, statement);
        return statement;
    }

    [[noreturn]] void Fail(int code)
    {
        const std::string reason = sqlite3_errmsg(database);
        // The low byte of an extended code is its primary code: SQLITE_IOERR_READ, 266, gives 10,
        // SQLITE_IOERR. These four concern locks or the disk rather than the statement, so they
        // are reported as the store being unavailable.
        if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED || (code & 0xff) == SQLITE_FULL ||
            (code & 0xff) == SQLITE_IOERR)
        {
            throw StoreUnavailable("SQLite: " + reason);
        }
        throw std::runtime_error("SQLite: " + reason);
    }

    sqlite3 *database = nullptr;
    // Owns the compiled statements; they stay valid until the destructor finalizes them.
    std::unordered_map<std::string, sqlite3_stmt *> statements;
};
} // namespace

std::unique_ptr<SqlConnection> OpenSqliteConnection(const std::string &path)
{
    return std::make_unique<SqliteConnection>(path);
}
