/*
 * Wraps one libpq connection: Open connects and sets the session to UTC, and Exec runs a statement
 * and copies its result into PgRows. A failed connect is returned as a Failure, a failed statement
 * is thrown as a PgError with its SQLSTATE.
 */
#include "storage/pg_connection.h"

#include <libpq-fe.h>

namespace ReelvaultServer {

int64_t PgRows::Int(std::size_t i_row, int i_column) const
{
    const auto& value = rows.at(i_row).at(static_cast<std::size_t>(i_column));
    // Null reads as 0, so use IsNull where the two must be told apart. Text that does not start
    // with a number makes std::stoll throw.
    return value ? std::stoll(*value) : 0;
}

const std::string& PgRows::Text(std::size_t i_row, int i_column) const
{
    // The static empty string gives a null column something lasting to return by reference.
    static const std::string none;
    const auto& value = rows.at(i_row).at(static_cast<std::size_t>(i_column));
    return value ? *value : none;
}

bool PgRows::IsNull(std::size_t i_row, int i_column) const
{
    return !rows.at(i_row).at(static_cast<std::size_t>(i_column));
}

Result<std::unique_ptr<PgConnection>> PgConnection::Open(const std::string& i_url)
{
    PGconn* connection = PQconnectdb(i_url.c_str());
    if (PQstatus(connection) != CONNECTION_OK) {
        // libpq's message names the host and the reason, never the password.
        std::string message = std::string("cannot connect to PostgreSQL: ") + PQerrorMessage(connection);
        // libpq hands back a handle even when connecting fails, so it must be released here, after
        // its message has been copied.
        PQfinish(connection);
        return Failure{message, true};
    }
    // Notices ("already exists, skipping") are for a console, not for the server's output.
    PQsetNoticeProcessor(
        connection, [](void*, const char*) {}, nullptr);
    // The handle has an owner before the first statement runs, so it is closed if Exec throws.
    auto opened = std::unique_ptr<PgConnection>(new PgConnection(connection));
    opened->Exec("SET TIME ZONE 'UTC'");
    return opened;
}

PgConnection::~PgConnection()
{
    PQfinish(connection);
}

bool PgConnection::Healthy() const
{
    return PQstatus(connection) == CONNECTION_OK;
}

void PgConnection::Reset()
{
    PQreset(connection);
}

PgRows PgConnection::Exec(const std::string& i_sql, const std::vector<std::string>& i_params)
{
    std::vector<const char*> values;
    values.reserve(i_params.size());
    for (const auto& param : i_params)
        values.push_back(param.c_str());
    // Statements without parameters may be scripts (the migrations); they never carry outside text.
    PGresult* result = values.empty()
                           ? PQexec(connection, i_sql.c_str())
                           : PQexecParams(connection, i_sql.c_str(), static_cast<int>(values.size()), nullptr,
                                          values.data(), nullptr, nullptr, 0);
    auto status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        // The state and the message belong to the result, so both are copied into strings before
        // PQclear frees it.
        const char* field = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        // No state at all means the connection itself broke: worth a new connection, not a retry here.
        std::string state = field ? field : "08000";
        std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(connection);
        PQclear(result);
        throw PgError("PostgreSQL: " + message, state);
    }
    PgRows rows;
    int count = PQntuples(result), columns = PQnfields(result);
    rows.rows.resize(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row)
        for (int column = 0; column < columns; ++column)
            rows.rows[static_cast<std::size_t>(row)].push_back(
                PQgetisnull(result, row, column)
                    ? std::nullopt
                    : std::optional<std::string>(PQgetvalue(result, row, column)));
    const char* affected = PQcmdTuples(result);
    // The count arrives as text and is empty for statements that have none, which std::stoll would
    // reject; an update of three rows gives "3".
    rows.affected = affected && *affected ? std::stoll(affected) : 0;
    PQclear(result);
    return rows;
}

} // namespace ReelvaultServer
