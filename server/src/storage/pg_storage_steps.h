#pragma once

// The PostgreSQL backend's steps of a move that live beside the ledger's own: the answers kept under the
// clients' request keys, and the rewarded-ad reports an impression consumes. They run inside the move's
// serializable transaction: a repeat racing its first loses the race (40001), runs again and finds it.
#include "storage/pg_connection.h"
#include "storage/storage.h"

#include <optional>
#include <string>

namespace ReelvaultServer::PgSteps {

struct KeptAnswer
{
    std::string bodyHash;
    StoredAnswer answer;
    int64_t entryId = 0;
};

// The answer kept under the move's request key, unless it is older than the key's keep time.
std::optional<KeptAnswer> FindKeptAnswer(PgConnection& i_db, const MoveRequest& i_move);
// Keeps the applied move's answer under its key, after dropping the player's answers of that endpoint
// that are past their keep time: a range of the primary key's (player, endpoint) prefix, never a scan of
// the table. (An index by age made durable transfers about half as fast on PostgreSQL.)
void KeepAnswer(PgConnection& i_db, const MoveRequest& i_move, const MoveOutcome& i_outcome);

// The player's oldest report that no impression consumed yet.
std::optional<std::string> OldestUnconsumedAdReport(PgConnection& i_db, const std::string& i_userId);
// False when the report was consumed meanwhile (the move must then not apply).
bool ConsumeAdReport(PgConnection& i_db, const std::string& i_reportId, int64_t i_entryId);

} // namespace ReelvaultServer::PgSteps
