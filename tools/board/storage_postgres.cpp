/*
 * Runs SQL statements on a PostgreSQL server through libpq and turns each result into rows of
 * optional text. Run connects again first if the connection is known to be lost, sends the values
 * apart from the SQL, and copies the result out before freeing it. Failures become
 * StoreUnavailable when the connection is gone and std::runtime_error when the server refused the
 * statement.
 */
#include "board/storage_postgres.h"

#include <libpq-fe.h>
#include <stdexcept>

#include "board/board_store.h"

namespace
{
// libpq's messages end with a line break, and may hold several lines; the log has one line each.
std::string OneLine(std::string message)
{
    for (char &c : message)
    {
        // "first\nsecond\n" becomes "first second " here, and the loop below takes off the last
        // space.
        c = c == '\n' ? ' ' : c;
    }
    while (!message.empty() && message.back() == ' ')
    {
        message.pop_back();
    }
    return message;
}

// The server's notices ("relation already exists, skipping") are for a person at psql.
void IgnoreNotice(void *, const char *)
{
}

class PostgresConnection : public SqlConnection
{
public:
    explicit PostgresConnection(const std::string &address) : address(address)
    {
        Connect();
    }

    ~PostgresConnection() override
    {
        PQfinish(connection);
    }

    SqlDialect Dialect() const override
    {
        return SqlDialect::Postgres;
    }

    std::vector<SqlRow> Run(const std::string &sql, const std::vector<SqlValue> &values) override
    {
        // A statement during which the connection fails is not sent again: it throws, and the next
        // Run connects anew.
        if (!connection || PQstatus(connection) != CONNECTION_OK)
        {
            Connect();
        }
        std::vector<std::string> texts;
        texts.reserve(values.size());
        for (const SqlValue &value : values)
        {
            const int64_t *number = std::get_if<int64_t>(&value);
            texts.push_back(number ? std::to_string(*number) : std::get<std::string>(value));
        }
        // These point into the strings of texts, so they are taken only once texts is full, and
        // texts must outlive the call.
        std::vector<const char *> pointers;
        for (const std::string &text : texts)
        {
            pointers.push_back(text.c_str());
        }
        // No parameter types are given, so the server infers them; the final 0 asks for results as
        // text.
        PGresult *result = PQexecParams(connection, sql.c_str(), static_cast<int>(pointers.size()), nullptr,
                                        pointers.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        {
            // The message belongs to the result, so it is copied before PQclear. A null result,
            // which counts as a fatal error, leaves only the connection's message.
            const std::string reason = result ? PQresultErrorMessage(result) : PQerrorMessage(connection);
            PQclear(result);
            if (PQstatus(connection) != CONNECTION_OK)
            {
                throw StoreUnavailable("PostgreSQL: " + OneLine(reason));
            }
            throw std::runtime_error("PostgreSQL: " + OneLine(reason));
        }
        std::vector<SqlRow> rows;
        for (int r = 0; r < PQntuples(result); r++)
        {
            SqlRow row;
            for (int c = 0; c < PQnfields(result); c++)
            {
                // PQgetvalue gives an empty string for a null, so nulls must be asked for
                // separately.
                if (PQgetisnull(result, r, c))
                {
                    row.emplace_back();
                }
                else
                {
                    row.emplace_back(std::string(PQgetvalue(result, r, c), PQgetlength(result, r, c)));
                }
            }
            rows.push_back(std::move(row));
        }
        PQclear(result);
        return rows;
    }

private:
    void Connect()
    {
        // Frees the lost connection before a new one is made; on the first call the pointer is
        // null, which PQfinish ignores.
        PQfinish(connection);
        // A server that does not answer holds a request for seconds, not for the system's TCP
        // time-out.
        const char *const keywords[] = {"dbname", "connect_timeout", nullptr};
        // The 1 lets dbname hold a whole address. The time-out stands after it, so it overrides
        // one given in the address.
        const char *const values[] = {address.c_str(), "5", nullptr};
        connection = PQconnectdbParams(keywords, values, 1);
        if (PQstatus(connection) != CONNECTION_OK)
        {
            const std::string reason = connection ? PQerrorMessage(connection) : "out of memory";
            PQfinish(connection);
            // Left null so that neither the destructor nor the next Connect frees it again.
            connection = nullptr;
            throw StoreUnavailable("PostgreSQL: " + OneLine(reason));
        }
        PQsetNoticeProcessor(connection, IgnoreNotice, nullptr);
    }

    std::string address;
    PGconn *connection = nullptr;
};
} // namespace

std::unique_ptr<SqlConnection> OpenPostgresConnection(const std::string &address)
{
    return std::make_unique<PostgresConnection>(address);
}
