/*
 * Keeps preferences in an SQLite file with an in-memory copy for reading. Open checks the file in
 * steps, raw header first, then marks, integrity and table layout, and creates the table only in
 * an empty database; it loads the rows into the cache before switching to write-ahead logging.
 * After that, getters read the cache alone, while setters and deletes commit to the database first
 * and touch the cache only if that worked. Helpers report failure by return value plus a reason in
 * o_error, and Open turns such a failure into a null store.
 */
#include "engine/sqlite/sqlite_preferences_store.h"

#include <sqlite3.h>

#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>

namespace Engine {
namespace {

namespace fs = std::filesystem;

// "RVPF" in the header's application id is what makes a file ours.
constexpr int32_t kApplicationId = 0x52565046;
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 5000;
// SQLite's file header is 100 bytes long and holds the application id at offset 68.
constexpr size_t kHeaderSize = 100;
constexpr size_t kApplicationIdOffset = 68;
// Inspect compares this text exactly with what the database recorded, so even a change of spacing
// makes existing files refused. The value column has no declared type, so SQLite keeps integers
// and text as they were bound.
constexpr const char* kCreateTable = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, "
                                     "type INTEGER NOT NULL CHECK (type BETWEEN 0 AND 2), value NOT NULL) "
                                     "WITHOUT ROWID";

// These numbers are stored in the type column and bounded by the table's CHECK, so existing ones
// must keep their meaning.
enum class ValueType : int
{
    Int = 0,
    // The IEEE bit pattern as an integer: an SQLite REAL cannot hold NaN and may lose the sign of zero.
    Float = 1,
    String = 2,
};

enum class Contents
{
    Empty,
    Ours,
};

std::string Message(sqlite3* i_db, int i_code)
{
    // The connection's own message is more specific, but without a handle only the general text
    // for the code is available.
    return i_db ? sqlite3_errmsg(i_db) : sqlite3_errstr(i_code);
}

bool Exec(sqlite3* i_db, const char* i_sql, std::string* o_error)
{
    const int code = sqlite3_exec(i_db, i_sql, nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) return true;
    *o_error = Message(i_db, code);
    return false;
}

// Owns one prepared statement and finalises it on destruction; finalising a null handle does
// nothing, so a failed or skipped Prepare needs no cleanup. Copying is off because two owners
// would finalise the same handle.
class Statement
{
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(handle); }

    bool Prepare(sqlite3* i_db, const char* i_sql, std::string* o_error)
    {
        const int code = sqlite3_prepare_v3(i_db, i_sql, -1, SQLITE_PREPARE_PERSISTENT, &handle, nullptr);
        if (code == SQLITE_OK) return true;
        *o_error = Message(i_db, code);
        return false;
    }

    sqlite3_stmt* handle = nullptr;
};

std::string ColumnText(sqlite3_stmt* i_row, int i_column)
{
    // The text is fetched before its length, because fetching may convert the value and change the
    // byte count. Using the length keeps any zero bytes inside the text; NULL becomes an empty
    // string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(i_row, i_column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(i_row, i_column)))
                : std::string();
}

// The first column of the first row, read as an integer or as text.
std::optional<int64_t> QueryInt(sqlite3* i_db, const char* i_sql, std::string* o_error)
{
    Statement query;
    if (!query.Prepare(i_db, i_sql, o_error)) return std::nullopt;
    // Finishing without a row is no SQLite error, so the connection would have no useful message;
    // that case gets its own text.
    const int code = sqlite3_step(query.handle);
    if (code == SQLITE_ROW) return sqlite3_column_int64(query.handle, 0);
    *o_error = code == SQLITE_DONE ? std::string("no answer to ") + i_sql : Message(i_db, code);
    return std::nullopt;
}

std::optional<std::string> QueryText(sqlite3* i_db, const char* i_sql, std::string* o_error)
{
    Statement query;
    if (!query.Prepare(i_db, i_sql, o_error)) return std::nullopt;
    const int code = sqlite3_step(query.handle);
    if (code == SQLITE_ROW) return ColumnText(query.handle, 0);
    *o_error = code == SQLITE_DONE ? std::string("no answer to ") + i_sql : Message(i_db, code);
    return std::nullopt;
}

// Refuses what SQLite should not be handed at all: anything without an SQLite header, and databases marked
// as another application's. An empty or missing file is a new store.
bool PeekHeader(const fs::path& i_file, std::string* o_error)
{
    std::error_code error;
    const fs::file_status status = fs::status(i_file, error);
    // Tested before error, since a missing file may set the error code as well.
    if (status.type() == fs::file_type::not_found) return true;
    if (error) {
        *o_error = "cannot be inspected: " + error.message();
        return false;
    }
    if (!fs::is_regular_file(status)) {
        *o_error = "is not a regular file";
        return false;
    }
    std::ifstream in(i_file, std::ios::binary);
    if (!in) {
        *o_error = "cannot be read";
        return false;
    }
    std::array<char, kHeaderSize> header{};
    in.read(header.data(), header.size());
    const auto length = static_cast<size_t>(in.gcount());
    if (length == 0) return true;
    static constexpr char kMagic[] = "SQLite format 3";
    // sizeof counts the terminating zero, which belongs to SQLite's signature, so 16 bytes are
    // compared.
    if (length < sizeof(kMagic) || std::memcmp(header.data(), kMagic, sizeof(kMagic)) != 0) {
        *o_error = "is not an SQLite database";
        return false;
    }
    if (length < kHeaderSize) {
        *o_error = "is damaged: only " + std::to_string(length) + " bytes";
        return false;
    }
    uint32_t applicationId = 0;
    // The id is stored big-endian: bytes 52 56 50 46 in hex build up to 0x52565046.
    for (size_t i = 0; i < 4; ++i)
        applicationId = (applicationId << 8) | static_cast<unsigned char>(header[kApplicationIdOffset + i]);
    // Zero means unmarked and passes here; Inspect later accepts it only for a database with
    // nothing in it.
    if (applicationId != 0 && applicationId != static_cast<uint32_t>(kApplicationId)) {
        *o_error = "is the SQLite database of another application (application id " +
                   std::to_string(applicationId) + ")";
        return false;
    }
    return true;
}

// Decides whether the open file is a new store or one of ours in good order, reading only.
std::optional<Contents> Inspect(sqlite3* i_db, std::string* o_error)
{
    std::string error;
    const auto fail = [&](std::string i_reason) {
        *o_error = std::move(i_reason);
        return std::nullopt;
    };
    // Opening a database does not yet read it, so this first query is where an unreadable file
    // shows up.
    const std::optional<int64_t> objects = QueryInt(i_db, "SELECT count(*) FROM sqlite_master", &error);
    if (!objects) return fail("cannot be read as a database: " + error);
    const std::optional<int64_t> applicationId = QueryInt(i_db, "PRAGMA application_id", &error);
    const std::optional<int64_t> version = QueryInt(i_db, "PRAGMA user_version", &error);
    if (!applicationId || !version) return fail("cannot be read as a database: " + error);
    // All three must be zero. An unmarked database that already has tables falls through and is
    // refused by the next test.
    if (*objects == 0 && *applicationId == 0 && *version == 0) return Contents::Empty;
    if (*applicationId != kApplicationId) return fail("is an SQLite database of another application");
    // The version is judged after the application id, since another application's number would
    // mean nothing here.
    if (*version > kSchemaVersion)
        return fail("was written by a newer version of the game (schema " + std::to_string(*version) +
                    ", this build reads up to " + std::to_string(kSchemaVersion) + ")");
    if (*version != kSchemaVersion) return fail("has an unknown schema version " + std::to_string(*version));

    // The limit of 1 stops at the first problem, and a sound database answers with the single row
    // "ok".
    const std::optional<std::string> integrity = QueryText(i_db, "PRAGMA integrity_check(1)", &error);
    if (!integrity) return fail("is damaged: " + error);
    if (*integrity != "ok") return fail("is damaged: " + *integrity);
    // Text is stored as given; another encoding would convert it on the way in and out.
    const std::optional<std::string> encoding = QueryText(i_db, "PRAGMA encoding", &error);
    if (!encoding || *encoding != "UTF-8") return fail("is not in UTF-8");
    // Only our table, so no trigger or view of someone else's runs on our writes.
    const std::optional<std::string> layout = QueryText(
        i_db, "SELECT group_concat(sql, ';') FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
        &error);
    // The query joins the SQL of each object that is not SQLite's own, so an extra index, view or
    // trigger makes the text differ. A missing table gives an empty text, which differs too. The
    // escape makes the underscore literal instead of a wildcard.
    if (!layout) return fail("is damaged: " + error);
    if (*layout != kCreateTable)
        return fail("does not have the layout of schema " + std::to_string(kSchemaVersion));
    return Contents::Ours;
}

bool Create(sqlite3* i_db, std::string* o_error)
{
    // IMMEDIATE takes the write lock at once instead of at the first write, waiting up to the busy
    // timeout for another process.
    if (!Exec(i_db, "BEGIN IMMEDIATE", o_error)) return false;
    // Another process may have created the store between the first look and this write lock.
    const std::optional<Contents> contents = Inspect(i_db, o_error);
    // If another process finished the store first, Inspect answers Ours, nothing is written and
    // the COMMIT merely ends the transaction. If it refuses the file, its reason is already in
    // o_error.
    bool created = contents.has_value();
    if (contents == Contents::Empty) {
        const std::string stamp = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                                  "; PRAGMA user_version = " + std::to_string(kSchemaVersion);
        // Table and marks are written in one transaction, so no other process sees a table without
        // its marks.
        created = Exec(i_db, kCreateTable, o_error) && Exec(i_db, stamp.c_str(), o_error);
    }
    if (created && Exec(i_db, "COMMIT", o_error)) return true;
    // An error from the rollback is thrown away so that o_error keeps the original cause.
    std::string ignored;
    Exec(i_db, "ROLLBACK", &ignored);
    return false;
}

bool BindKey(sqlite3_stmt* i_statement, const std::string& i_key)
{
    // SQLITE_STATIC means SQLite keeps the pointer without copying, so i_key has to stay alive
    // until Run has cleared the bindings.
    return sqlite3_bind_text64(i_statement, 1, i_key.data(), i_key.size(), SQLITE_STATIC, SQLITE_UTF8) ==
           SQLITE_OK;
}

// Fills i_cache with every row, refusing any whose value does not fit its type.
bool LoadRows(sqlite3* i_db, MemoryPreferencesStore& i_cache, std::string* o_error)
{
    // One bad row fails the whole load. The cache may be partly filled by then, and Open discards
    // it.
    Statement rows;
    if (!rows.Prepare(i_db, "SELECT key, type, value FROM prefs", o_error)) {
        *o_error = "cannot be read: " + *o_error;
        return false;
    }
    sqlite3_stmt* row = rows.handle;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(row)) == SQLITE_ROW) {
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT) {
            *o_error = "is damaged: a key is not text";
            return false;
        }
        const std::string key = ColumnText(row, 0);
        // Storage types are read before ColumnText touches the same column, because a conversion
        // would make the reported type unreliable.
        const int storage = sqlite3_column_type(row, 2);
        const int64_t type = sqlite3_column_int64(row, 1);
        bool valid = false;
        if (type == static_cast<int>(ValueType::String)) {
            valid = storage == SQLITE_TEXT;
            if (valid) i_cache.SetString(key, ColumnText(row, 2));
        } else if (storage == SQLITE_INTEGER) {
            const int64_t integer = sqlite3_column_int64(row, 2);
            // Checked before narrowing, so a stored 2147483648 is refused instead of wrapping to a
            // negative int.
            if (type == static_cast<int>(ValueType::Int) && integer >= INT_MIN && integer <= INT_MAX) {
                valid = true;
                i_cache.SetInt(key, static_cast<int>(integer));
            } else if (type == static_cast<int>(ValueType::Float) && integer >= 0 && integer <= UINT32_MAX) {
                valid = true;
                // The range test above guarantees that the integer fits 32 bits, so the cast loses
                // nothing and the float comes back bit for bit.
                i_cache.SetFloat(key, std::bit_cast<float>(static_cast<uint32_t>(integer)));
            }
        }
        if (!valid) {
            *o_error = "is damaged: the value of \"" + key + "\" does not match its type";
            return false;
        }
    }
    // The loop also ends on an error, and only SQLITE_DONE says that all the rows were read.
    if (step == SQLITE_DONE) return true;
    *o_error = "is damaged: " + Message(i_db, step);
    return false;
}

class Database
{
public:
    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    // SQLite accepts a null handle here, which covers a connection that was never opened.
    ~Database() { sqlite3_close_v2(handle); }

    sqlite3* handle = nullptr;
};

} // namespace

// Holds the open database and the three writes prepared by Open, and runs them for the store's
// setters and deletes. Put binds a row and hands it to Run, which steps the statement, collects
// the error and makes it ready for reuse.
struct SqlitePreferencesStore::Connection
{
    // Runs one prepared write as its own transaction; the statement is left reset for the next use.
    bool Run(sqlite3_stmt* i_statement, bool i_bound, std::string* o_error)
    {
        // A failed bind (a key or value over SQLite's size limit) leaves its reason in the connection.
        const int code = i_bound ? sqlite3_step(i_statement) : SQLITE_ERROR;
        // Copied before the reset and any rollback, which could replace the connection's current
        // message.
        if (code != SQLITE_DONE) *o_error = Message(database.handle, code);
        sqlite3_reset(i_statement);
        // Drops the pointers to the caller's strings, which were bound without copying and may be
        // gone after this call.
        sqlite3_clear_bindings(i_statement);
        // SQLite ends a failed statement's transaction itself; this only guards later writes against one left
        // open, which would keep them from ever committing.
        if (!sqlite3_get_autocommit(database.handle)) {
            std::string ignored;
            Exec(database.handle, "ROLLBACK", &ignored);
        }
        // Outside an explicit transaction the step also commits, so SQLITE_DONE means the write
        // has been committed.
        return code == SQLITE_DONE;
    }

    bool Put(const std::string& i_key, ValueType i_type, int64_t i_integer, const std::string* i_text,
             std::string* o_error)
    {
        sqlite3_stmt* statement = upsert.handle;
        // A failed bind stops the chain but still goes on to Run, which reports it and resets the
        // statement.
        bool bound = BindKey(statement, i_key) &&
                     sqlite3_bind_int(statement, 2, static_cast<int>(i_type)) == SQLITE_OK;
        // A given i_text takes the place of i_integer, which is then ignored.
        if (bound && i_text)
            bound = sqlite3_bind_text64(statement, 3, i_text->data(), i_text->size(), SQLITE_STATIC,
                                        SQLITE_UTF8) == SQLITE_OK;
        else if (bound)
            bound = sqlite3_bind_int64(statement, 3, i_integer) == SQLITE_OK;
        return Run(statement, bound, o_error);
    }

    // The statements come after the database so that they are finalised before it closes.
    Database database;
    Statement upsert;
    Statement remove;
    Statement removeAll;
};

std::unique_ptr<SqlitePreferencesStore> SqlitePreferencesStore::Open(const std::filesystem::path& i_file,
                                                                     std::string* o_error)
{
    std::string error;
    const auto fail = [&](std::string i_reason) {
        // The caller may pass no o_error; the reason is then dropped and only the null result
        // tells of the failure.
        if (o_error) *o_error = std::move(i_reason);
        return nullptr;
    };
    if (i_file.empty()) return fail("no preferences file was given");
    // Absolute, so that SQLite never reads a name such as ":memory:" as anything but a file.
    std::error_code pathError;
    const fs::path path = fs::absolute(i_file, pathError);
    if (pathError) return fail("cannot be located: " + pathError.message());
    const fs::path folder = path.parent_path();
    fs::create_directories(folder, pathError);
    // The error code is tested and not the return value, which is false when the folder already
    // exists.
    if (pathError) return fail("cannot create the folder " + folder.string() + ": " + pathError.message());
    // Runs before the open below, which would create a missing file and leave a refused one in
    // SQLite's hands.
    if (!PeekHeader(path, &error)) return fail(error);

    auto connection = std::make_unique<Connection>();
    const int code = sqlite3_open_v2(path.c_str(), &connection->database.handle,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite usually hands back a handle even when opening fails. The connection already owns it,
    // so it supplies the message and is closed on return.
    if (code != SQLITE_OK) return fail("cannot be opened: " + Message(connection->database.handle, code));
    sqlite3* db = connection->database.handle;
    sqlite3_extended_result_codes(db, 1);
    // Another process holding a lock is waited for, up to five seconds, before a call fails as
    // busy.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Defensive mode refuses SQL features that can corrupt the file, and with the trusted schema
    // off, the file's schema may not call functions that could have side effects.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // Until the path proves ours, closing must not fold a write-ahead log found beside it into it. Without
    // one, closing may tidy away the empty log and index that reading a WAL-mode path creates.
    std::error_code logError;
    // For a missing log file_size returns the largest possible value and sets the error, so the
    // size test alone would wrongly find one.
    const bool foundLog = fs::file_size(fs::path(path) += "-wal", logError) > 0 && !logError;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, foundLog ? 1 : 0, nullptr);
    // FULL syncs at each commit, in the rollback-journal mode used for creation and in the
    // write-ahead mode set below.
    if (!Exec(db, "PRAGMA synchronous = FULL", &error)) return fail("cannot be configured: " + error);

    const std::optional<Contents> contents = Inspect(db, &error);
    if (!contents) return fail(error);
    // Created in rollback-journal mode, so the header that marks the path ours is in the path itself.
    if (*contents == Contents::Empty && !Create(db, &error)) return fail("cannot be created: " + error);
    MemoryPreferencesStore cache;
    if (!LoadRows(db, cache, &error)) return fail(error);

    // Only now that the path has proved ours may its header change.
    const std::optional<std::string> mode = QueryText(db, "PRAGMA journal_mode = WAL", &error);
    if (!mode) return fail("cannot switch to write-ahead logging: " + error);
    // SQLite answers with the mode now in force and need not report an error when it cannot
    // switch, so the answer itself is compared.
    if (*mode != "wal") return fail("cannot switch to write-ahead logging (the mode stays " + *mode + ")");
    // The file has been accepted, so closing may again fold the log into it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // Prepared once and reused for each write. The upsert keeps one row per key and replaces the
    // type along with the value, so a key that held an int can become a string.
    if (!connection->upsert.Prepare(
            db,
            "INSERT INTO prefs(key, type, value) VALUES (?1, ?2, ?3) "
            "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
            &error) ||
        !connection->remove.Prepare(db, "DELETE FROM prefs WHERE key = ?1", &error) ||
        !connection->removeAll.Prepare(db, "DELETE FROM prefs", &error))
        return fail("cannot prepare its statements: " + error);

    // Ownership of the connection passes to the store here; on each earlier return it was still
    // local and closed itself.
    return std::unique_ptr<SqlitePreferencesStore>(
        new SqlitePreferencesStore(path, std::move(connection), std::move(cache)));
}

SqlitePreferencesStore::SqlitePreferencesStore(std::filesystem::path i_file,
                                               std::unique_ptr<Connection> i_connection,
                                               MemoryPreferencesStore i_cache)
    : file(std::move(i_file)), connection(std::move(i_connection)), cache(std::move(i_cache))
{
}

SqlitePreferencesStore::~SqlitePreferencesStore() = default;

bool SqlitePreferencesStore::SetInt(const std::string& i_key, int i_value)
{
    // Database first, cache second: after a failed write the getters still return the old value,
    // matching the file. lastError is written only on failure, so a later success leaves the
    // earlier reason in place.
    if (!connection->Put(i_key, ValueType::Int, i_value, nullptr, &lastError)) return false;
    return cache.SetInt(i_key, i_value);
}

bool SqlitePreferencesStore::SetFloat(const std::string& i_key, float i_value)
{
    // The bits pass through an unsigned 32-bit integer, so they stay non-negative when widened, as
    // LoadRows expects. 1.0f is stored as 1065353216 and -0.0f as 2147483648.
    if (!connection->Put(i_key, ValueType::Float, std::bit_cast<uint32_t>(i_value), nullptr, &lastError))
        return false;
    return cache.SetFloat(i_key, i_value);
}

bool SqlitePreferencesStore::SetString(const std::string& i_key, const std::string& i_value)
{
    // The 0 is a filler: Put ignores the integer when it is given text.
    if (!connection->Put(i_key, ValueType::String, 0, &i_value, &lastError)) return false;
    return cache.SetString(i_key, i_value);
}

int SqlitePreferencesStore::GetInt(const std::string& i_key, int i_defaultValue) const
{
    // Getters do not query the database, so they cannot fail on it, and changes made by another
    // process after Open are not seen.
    return cache.GetInt(i_key, i_defaultValue);
}

float SqlitePreferencesStore::GetFloat(const std::string& i_key, float i_defaultValue) const
{
    return cache.GetFloat(i_key, i_defaultValue);
}

std::string SqlitePreferencesStore::GetString(const std::string& i_key,
                                              const std::string& i_defaultValue) const
{
    return cache.GetString(i_key, i_defaultValue);
}

bool SqlitePreferencesStore::HasKey(const std::string& i_key) const
{
    return cache.HasKey(i_key);
}

bool SqlitePreferencesStore::DeleteKey(const std::string& i_key)
{
    sqlite3_stmt* statement = connection->remove.handle;
    // Deleting a key that has no row still ends in SQLITE_DONE, so for the database that is a
    // success; the result then comes from the cache.
    if (!connection->Run(statement, BindKey(statement, i_key), &lastError)) return false;
    return cache.DeleteKey(i_key);
}

bool SqlitePreferencesStore::DeleteAll()
{
    // This statement has no parameters, so it counts as bound from the start.
    if (!connection->Run(connection->removeAll.handle, true, &lastError)) return false;
    return cache.DeleteAll();
}

} // namespace Engine
