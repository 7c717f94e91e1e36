// The SQLite backend's answers kept under the clients' request keys (Idempotency-Key).
#include "storage/sqlite_storage_steps.h"

namespace ReelvaultServer::SqliteSteps {

// Gives nothing for a move without a request key. The stored body hash is handed back uncompared,
// so telling a true repeat from a key reused with another body is left to the caller.
std::optional<KeptAnswer> FindKeptAnswer(SqliteConnection& i_db, const MoveRequest& i_move)
{
    if (!i_move.requestKey) return std::nullopt;
    const RequestKey& key = *i_move.requestKey;
    auto query = i_db.Prepare("SELECT body_hash, status, body, entry_id FROM request_keys WHERE user_id = ?1 "
                              "AND endpoint = ?2 AND request_key = ?3 AND created_at >= ?4");
    // With now at 1000 and keepSeconds at 600 the bound is 400: an answer created at 400 is still
    // found, one from 399 is not.
    query.Bind(1, i_move.userId).Bind(2, key.endpoint).Bind(3, key.key).Bind(4, i_move.now - key.keepSeconds);
    if (!query.Step()) return std::nullopt;
    return KeptAnswer{query.Text(0), {static_cast<int>(query.Int(1)), query.Text(2)}, query.Int(3)};
}

void KeepAnswer(SqliteConnection& i_db, const MoveRequest& i_move, const MoveOutcome& i_outcome)
{
    if (!i_move.requestKey) return;
    const RequestKey& key = *i_move.requestKey;
    // The same bound as in FindKeptAnswer with the opposite comparison, so an expired answer under
    // this very key is gone before the new one is inserted.
    auto prune =
        i_db.Prepare("DELETE FROM request_keys WHERE user_id = ?1 AND endpoint = ?2 AND created_at < ?3");
    prune.Bind(1, i_move.userId).Bind(2, key.endpoint).Bind(3, i_move.now - key.keepSeconds);
    prune.Run();
    auto insert =
        i_db.Prepare("INSERT INTO request_keys(user_id, endpoint, request_key, body_hash, created_at, "
                     "status, body, entry_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    insert.Bind(1, i_move.userId).Bind(2, key.endpoint).Bind(3, key.key).Bind(4, key.bodyHash);
    insert.Bind(5, i_move.now).Bind(6, int64_t{i_outcome.answer.status}).Bind(7, i_outcome.answer.body);
    insert.Bind(8, i_outcome.entryId);
    insert.Run();
}

} // namespace ReelvaultServer::SqliteSteps
