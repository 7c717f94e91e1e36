/*
 * Wraps one SQLite handle and its prepared statements, and turns SQLite's error codes into
 * exceptions. Open configures the library and the handle and reports trouble as a Failure; after
 * that, failed statements throw SqliteError, marked transient when the database was busy or
 * locked. Prepare hands out a short-lived SqliteQuery over a statement the connection keeps, so a
 * query must not outlive its connection. Handles are opened with NOMUTEX, so one connection must
 * not be used by two threads at once.
 */
#include "storage/sqlite_connection.h"

#include <sqlite3.h>

#include <mutex>

namespace ReelvaultServer {
namespace {

// SQLite's memory statistics take one process-wide lock on every allocation, which the handler threads
// otherwise fight over on every read; the server never asks for them. Only possible before the library
// starts, so the first connection does it.
void TurnOffMemoryStatistics()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK) sqlite3_initialize();
    });
}

} // namespace

SqliteQuery::SqliteQuery(SqliteConnection& i_connection, sqlite3_stmt* i_statement)
    : connection(i_connection), statement(i_statement)
{
}

// The reset matters most for a query left before its last row, such as an existence test that
// steps once: until then the statement stays active and holds its read open.
SqliteQuery::~SqliteQuery()
{
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

SqliteQuery& SqliteQuery::Bind(int i_index, int64_t i_value)
{
    if (sqlite3_bind_int64(statement, i_index, i_value) != SQLITE_OK) connection.Fail("bind");
    return *this;
}

SqliteQuery& SqliteQuery::Bind(int i_index, const std::string& i_value)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so callers may bind a temporary string.
    if (sqlite3_bind_text(statement, i_index, i_value.data(), static_cast<int>(i_value.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK)
        connection.Fail("bind");
    return *this;
}

bool SqliteQuery::Step()
{
    int code = sqlite3_step(statement);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    connection.Fail("step");
}

void SqliteQuery::Run()
{
    while (Step()) {
    }
}

int64_t SqliteQuery::Int(int i_column) const
{
    return sqlite3_column_int64(statement, i_column);
}

std::string SqliteQuery::Text(int i_column) const
{
    // The text is fetched before its byte count, since fetching it may convert the value and
    // change the length. NULL reads as an empty string; IsNull tells the two apart.
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i_column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, i_column)))
                : std::string();
}

bool SqliteQuery::IsNull(int i_column) const
{
    return sqlite3_column_type(statement, i_column) == SQLITE_NULL;
}

Result<std::unique_ptr<SqliteConnection>> SqliteConnection::Open(const std::string& i_path,
                                                                 int i_busyTimeoutMs, bool i_readOnly)
{
    TurnOffMemoryStatistics();
    sqlite3* db = nullptr;
    int flags = (i_readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                SQLITE_OPEN_NOMUTEX;
    // SQLite usually hands back a handle even when opening fails; the message is read from it
    // before it is closed.
    if (sqlite3_open_v2(i_path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return Failure{"cannot open database " + i_path + ": " + message};
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, i_busyTimeoutMs);
    std::unique_ptr<SqliteConnection> connection(new SqliteConnection(db));
    try {
        connection->Exec("PRAGMA foreign_keys = ON");
        if (!i_readOnly) {
            connection->Exec("PRAGMA journal_mode = WAL");
            // FULL: in WAL mode NORMAL may lose the last commits on power loss, and every answer we give is
            // a promise that the move is kept.
            connection->Exec("PRAGMA synchronous = FULL");
        }
    } catch (const SqliteError& error) {
        return Failure{std::string("cannot prepare database ") + i_path + ": " + error.what(),
                       error.transient};
    }
    return connection;
}

SqliteConnection::~SqliteConnection()
{
    // The handle cannot close while statements are left, so they are finalized first.
    for (auto& [sql, statement] : statements)
        sqlite3_finalize(statement);
    sqlite3_close(db);
}

void SqliteConnection::Exec(const std::string& i_sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, i_sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        int code = sqlite3_extended_errcode(db);
        // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT, 517, masks
        // to 5, which is SQLITE_BUSY.
        bool transient = (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
        throw SqliteError(text, transient);
    }
}

// The cache compares the pointer, not the text, so i_sql must be a string literal or otherwise
// outlive the connection unchanged. Two live queries from the same literal would share one
// statement and disturb each other; let the first go out of scope before preparing it again.
SqliteQuery SqliteConnection::Prepare(const char* i_sql)
{
    auto found = statements.find(i_sql);
    if (found == statements.end()) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(db, i_sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
            Fail("prepare");
        found = statements.emplace(i_sql, statement).first;
    }
    return SqliteQuery(*this, found->second);
}

int64_t SqliteConnection::Changes() const
{
    return sqlite3_changes64(db);
}

int64_t SqliteConnection::LastInsertId() const
{
    return sqlite3_last_insert_rowid(db);
}

void SqliteConnection::Fail(const std::string& i_what) const
{
    int code = sqlite3_extended_errcode(db);
    bool transient = (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
    throw SqliteError(i_what + ": " + sqlite3_errmsg(db), transient);
}

} // namespace ReelvaultServer
