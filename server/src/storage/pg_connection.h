#pragma once

#include "common/result.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct pg_conn;

namespace ReelvaultServer {

// Raised inside the PostgreSQL backend only; the backend turns it into a Failure (or a retry).
class PgError : public std::runtime_error
{
public:
    PgError(const std::string& i_message, std::string i_sqlState)
        : std::runtime_error(i_message), sqlState(std::move(i_sqlState))
    {
    }
    // 40001 and 40P01: the transaction lost a race and may simply run again.
    bool Retryable() const { return sqlState == "40001" || sqlState == "40P01"; }
    std::string sqlState;
};

// The rows of one statement, copied out of libpq so no libpq type leaves the backend.
class PgRows
{
public:
    std::size_t Size() const { return rows.size(); }
    bool Empty() const { return rows.empty(); }
    int64_t Int(std::size_t i_row, int i_column) const;
    const std::string& Text(std::size_t i_row, int i_column) const;
    bool IsNull(std::size_t i_row, int i_column) const;
    int64_t affected = 0;

    std::vector<std::vector<std::optional<std::string>>> rows;
};

class PgConnection
{
public:
    static Result<std::unique_ptr<PgConnection>> Open(const std::string& i_url);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Parameters travel apart from the statement text ($1, $2, ...), never spliced into it.
    PgRows Exec(const std::string& i_sql, const std::vector<std::string>& i_params = {});
    bool Healthy() const;
    void Reset();

private:
    explicit PgConnection(pg_conn* i_connection) : connection(i_connection) {}
    pg_conn* connection;
};

} // namespace ReelvaultServer
