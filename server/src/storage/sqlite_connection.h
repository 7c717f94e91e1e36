#pragma once

#include "common/result.h"

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace ReelvaultServer {

// Raised inside the SQLite backend only, to leave a transaction body on the first failed statement; the
// backend turns it into a Failure before anything leaves storage.
class SqliteError : public std::runtime_error
{
public:
    SqliteError(const std::string& i_message, bool i_transient)
        : std::runtime_error(i_message), transient(i_transient)
    {
    }
    bool transient;
};

class SqliteConnection;

// One use of a cached prepared statement; reset and unbound when it goes out of scope.
class SqliteQuery
{
public:
    SqliteQuery(SqliteConnection& i_connection, sqlite3_stmt* i_statement);
    ~SqliteQuery();
    SqliteQuery(const SqliteQuery&) = delete;
    SqliteQuery& operator=(const SqliteQuery&) = delete;

    SqliteQuery& Bind(int i_index, int64_t i_value);
    SqliteQuery& Bind(int i_index, const std::string& i_value);
    // True while there is a row to read; false when the statement is done.
    bool Step();
    void Run(); // steps to the end, ignoring rows

    int64_t Int(int i_column) const;
    std::string Text(int i_column) const;
    bool IsNull(int i_column) const;

private:
    SqliteConnection& connection;
    sqlite3_stmt* statement;
};

class SqliteConnection
{
public:
    static Result<std::unique_ptr<SqliteConnection>> Open(const std::string& i_path, int i_busyTimeoutMs,
                                                          bool i_readOnly);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    void Exec(const std::string& i_sql);
    SqliteQuery Prepare(const char* i_sql);
    int64_t LastInsertId() const;
    int64_t Changes() const; // rows changed by the last statement
    [[noreturn]] void Fail(const std::string& i_what) const;

private:
    explicit SqliteConnection(sqlite3* i_db) : db(i_db) {}

    sqlite3* db;
    std::map<const char*, sqlite3_stmt*> statements; // keyed by the literal's address: one per call site
};

} // namespace ReelvaultServer
