#pragma once

// The SQLite backend's steps of a move that live beside the ledger's own: the answers kept under the
// clients' request keys, and the rewarded-ad reports an impression consumes. They run inside the move's
// savepoint, so they commit or vanish with it.
#include "storage/sqlite_connection.h"
#include "storage/storage.h"

#include <optional>
#include <string>

namespace ReelvaultServer::SqliteSteps {

struct KeptAnswer
{
    std::string bodyHash;
    StoredAnswer answer;
    int64_t entryId = 0;
};

// The answer kept under the move's request key, unless it is older than the key's keep time.
std::optional<KeptAnswer> FindKeptAnswer(SqliteConnection& i_db, const MoveRequest& i_move);
// Keeps the applied move's answer under its key, after dropping the player's answers of that endpoint
// that are past their keep time (an index range, never a scan of the table).
void KeepAnswer(SqliteConnection& i_db, const MoveRequest& i_move, const MoveOutcome& i_outcome);

// The player's oldest report that no impression consumed yet.
std::optional<std::string> OldestUnconsumedAdReport(SqliteConnection& i_db, const std::string& i_userId);
// False when the report was consumed meanwhile (the move must then not apply).
bool ConsumeAdReport(SqliteConnection& i_db, const std::string& i_reportId, int64_t i_entryId);

} // namespace ReelvaultServer::SqliteSteps
