// The PostgreSQL backend's answers kept under the clients' request keys (Idempotency-Key).
#include "storage/pg_storage_impl.h"
#include "storage/pg_storage_steps.h"

namespace ReelvaultServer::PgSteps {

// Replays and records answers by user, endpoint and request key, on the connection the caller
// passes in, so both steps belong to whatever transaction is open there. A move without a request
// key skips both.
std::optional<KeptAnswer> FindKeptAnswer(PgConnection& i_db, const MoveRequest& i_move)
{
    if (!i_move.requestKey) return std::nullopt;
    const RequestKey& key = *i_move.requestKey;
    auto rows = i_db.Exec("SELECT body_hash, status, body, entry_id FROM request_keys WHERE user_id = $1 AND "
                          "endpoint = $2 AND request_key = $3 AND created_at >= $4",
                          {i_move.userId, key.endpoint, key.key, Text(i_move.now - key.keepSeconds)});
    if (rows.Empty()) return std::nullopt;
    // The stored body hash is handed back uncompared, so telling a true repeat from a reused key
    // is left to the caller.
    return KeptAnswer{rows.Text(0, 0), {static_cast<int>(rows.Int(0, 1)), rows.Text(0, 2)}, rows.Int(0, 3)};
}

void KeepAnswer(PgConnection& i_db, const MoveRequest& i_move, const MoveOutcome& i_outcome)
{
    if (!i_move.requestKey) return;
    const RequestKey& key = *i_move.requestKey;
    // Deletes exactly the rows FindKeptAnswer ignores: with now 1000 and keepSeconds 100, a row
    // from 900 is still found and one from 899 goes.
    i_db.Exec("DELETE FROM request_keys WHERE user_id = $1 AND endpoint = $2 AND created_at < $3",
              {i_move.userId, key.endpoint, Text(i_move.now - key.keepSeconds)});
    i_db.Exec("INSERT INTO request_keys(user_id, endpoint, request_key, body_hash, created_at, status, body, "
              "entry_id) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
              {i_move.userId, key.endpoint, key.key, key.bodyHash, Text(i_move.now),
               Text(i_outcome.answer.status), i_outcome.answer.body, Text(i_outcome.entryId)});
}

} // namespace ReelvaultServer::PgSteps
