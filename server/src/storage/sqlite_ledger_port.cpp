/*
 * Translates the steps of a ledger move into SQL on one SQLite connection. Each method is a single
 * prepared statement and none begins or commits anything, so the caller's transaction decides
 * whether the steps stay. Searches answer with nullopt or false when no row fits, while a broken
 * constraint or a failed statement throws SqliteError and so ends the move. Rows that refer to a
 * journal entry need the id from InsertEntry, so the entry is written before its postings, claims,
 * payouts and kept answers.
 */
#include "storage/sqlite_ledger_port.h"

namespace ReelvaultServer {

bool SqliteLedgerPort::PlayerExists(const std::string& i_userId)
{
    auto query = db.Prepare("SELECT 1 FROM players WHERE user_id = ?1");
    query.Bind(1, i_userId);
    return query.Step();
}

// A kind without a row keeps the value Balances starts with, so an unknown player is not an error
// here.
Balances SqliteLedgerPort::ReadBalances(const std::string& i_userId)
{
    Balances balances;
    auto query =
        db.Prepare("SELECT kind, balance FROM accounts WHERE owner = ?1 AND kind IN ('vault', 'wallet')");
    query.Bind(1, i_userId);
    while (query.Step())
        (query.Text(0) == "vault" ? balances.vault : balances.wallet) = query.Int(1);
    return balances;
}

// A kept answer created exactly at i_notBefore still counts. The body hash is returned rather than
// compared, which leaves it to the caller to tell a true repeat from a key reused with another
// body.
std::optional<LedgerPort::KeptAnswer>
SqliteLedgerPort::FindAnswer(const std::string& i_userId, const RequestKey& i_key, int64_t i_notBefore)
{
    auto query = db.Prepare("SELECT body_hash, status, body, entry_id FROM request_keys WHERE user_id = ?1 "
                            "AND endpoint = ?2 AND request_key = ?3 AND created_at >= ?4");
    query.Bind(1, i_userId).Bind(2, i_key.endpoint).Bind(3, i_key.key).Bind(4, i_notBefore);
    if (!query.Step()) return std::nullopt;
    return KeptAnswer{query.Text(0), {static_cast<int>(query.Int(1)), query.Text(2)}, query.Int(3)};
}

// Deletes strictly older rows, so with the same time limit a row is either found by FindAnswer or
// dropped here, not both. An aged row still occupies its primary key, so it has to go before
// StoreAnswer can use the same request key again.
void SqliteLedgerPort::PruneAnswers(const std::string& i_userId, const std::string& i_endpoint,
                                    int64_t i_before)
{
    auto prune =
        db.Prepare("DELETE FROM request_keys WHERE user_id = ?1 AND endpoint = ?2 AND created_at < ?3");
    prune.Bind(1, i_userId).Bind(2, i_endpoint).Bind(3, i_before);
    prune.Run();
}

void SqliteLedgerPort::StoreAnswer(const std::string& i_userId, const RequestKey& i_key, int64_t i_now,
                                   const StoredAnswer& i_answer, int64_t i_entryId)
{
    auto insert =
        db.Prepare("INSERT INTO request_keys(user_id, endpoint, request_key, body_hash, created_at, "
                   "status, body, entry_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    insert.Bind(1, i_userId).Bind(2, i_key.endpoint).Bind(3, i_key.key).Bind(4, i_key.bodyHash);
    insert.Bind(5, i_now).Bind(6, int64_t{i_answer.status}).Bind(7, i_answer.body).Bind(8, i_entryId);
    insert.Run();
}

bool SqliteLedgerPort::HasClaim(const std::string& i_userId, const std::string& i_claim)
{
    auto query = db.Prepare("SELECT 1 FROM claims WHERE user_id = ?1 AND claim = ?2");
    query.Bind(1, i_userId).Bind(2, i_claim);
    return query.Step();
}

void SqliteLedgerPort::InsertClaim(const std::string& i_userId, const std::string& i_claim, int64_t i_entryId)
{
    auto query = db.Prepare("INSERT INTO claims(user_id, claim, entry_id) VALUES (?1, ?2, ?3)");
    query.Bind(1, i_userId).Bind(2, i_claim).Bind(3, i_entryId);
    query.Run();
}

bool SqliteLedgerPort::HasPendingPayout(const std::string& i_userId)
{
    auto query = db.Prepare("SELECT 1 FROM payouts WHERE user_id = ?1 AND state = 'pending'");
    query.Bind(1, i_userId);
    return query.Step();
}

// The unique index on pending payouts allows one per player; a second insert throws even if
// HasPendingPayout was not asked first.
void SqliteLedgerPort::InsertPendingPayout(const std::string& i_userId, const PayoutOpening& i_payout,
                                           int64_t i_vouchers, int64_t i_now, int64_t i_entryId)
{
    auto query =
        db.Prepare("INSERT INTO payouts(user_id, option_type, option_id, category_id, vouchers, state, "
                   "created_at, entry_id) VALUES (?1, ?2, ?3, ?4, ?5, 'pending', ?6, ?7)");
    query.Bind(1, i_userId).Bind(2, i_payout.optionType).Bind(3, i_payout.optionId);
    query.Bind(4, i_payout.categoryId).Bind(5, i_vouchers).Bind(6, i_now).Bind(7, i_entryId);
    query.Run();
}

int64_t SqliteLedgerPort::CountEntriesSince(const std::string& i_userId, const std::string& i_reason,
                                            int64_t i_since)
{
    auto query =
        db.Prepare("SELECT COUNT(*) FROM journal WHERE user_id = ?1 AND reason = ?2 AND created_at >= ?3");
    query.Bind(1, i_userId).Bind(2, i_reason).Bind(3, i_since);
    return query.Step() ? query.Int(0) : 0;
}

// Reports received at the same time are ordered by id, so the choice is the same on each run.
std::optional<std::string> SqliteLedgerPort::OldestUnconsumedAdReport(const std::string& i_userId)
{
    auto query = db.Prepare("SELECT report_id FROM ad_reports WHERE user_id = ?1 AND entry_id IS NULL "
                            "ORDER BY received_at, report_id LIMIT 1");
    query.Bind(1, i_userId);
    if (!query.Step()) return std::nullopt;
    return query.Text(0);
}

// The IS NULL test makes a report usable once: the first call changes 1 row and returns true, a
// second changes 0 and returns false, as does an unknown id.
bool SqliteLedgerPort::ConsumeAdReport(const std::string& i_reportId, int64_t i_entryId)
{
    auto update = db.Prepare("UPDATE ad_reports SET entry_id = ?1 WHERE report_id = ?2 AND entry_id IS NULL");
    update.Bind(1, i_entryId).Bind(2, i_reportId);
    update.Run();
    return db.Changes() == 1;
}

std::optional<LedgerPort::AccountRow> SqliteLedgerPort::FindAccount(const AccountRef& i_account)
{
    auto query = db.Prepare("SELECT id, balance FROM accounts WHERE owner = ?1 AND kind = ?2");
    query.Bind(1, i_account.owner).Bind(2, std::string(AccountKindName(i_account.kind)));
    if (!query.Step()) return std::nullopt;
    return AccountRow{query.Int(0), query.Int(1)};
}

int64_t SqliteLedgerPort::InsertEntry(int64_t i_now, const std::string& i_userId, const std::string& i_reason,
                                      const std::string& i_detail)
{
    auto query =
        db.Prepare("INSERT INTO journal(created_at, user_id, reason, detail) VALUES (?1, ?2, ?3, ?4)");
    query.Bind(1, i_now).Bind(2, i_userId).Bind(3, i_reason).Bind(4, i_detail);
    query.Run();
    // Has to be read right after the insert, since the next insert on this connection replaces it.
    return db.LastInsertId();
}

// The table refuses an amount of 0 and a second posting of one entry to the same account, so a
// caller must merge such legs beforehand.
void SqliteLedgerPort::InsertPosting(int64_t i_entryId, int64_t i_accountId, int64_t i_amount)
{
    auto posting = db.Prepare("INSERT INTO postings(entry_id, account_id, amount) VALUES (?1, ?2, ?3)");
    posting.Bind(1, i_entryId).Bind(2, i_accountId).Bind(3, i_amount);
    posting.Run();
}

// i_amount is signed: 500 with -200 becomes 300, while -600 would go below zero and throws for any
// kind but issuance. This does not write the posting; each call needs its InsertPosting, or the
// balance and the journal drift apart.
void SqliteLedgerPort::AddToBalance(int64_t i_accountId, int64_t i_amount)
{
    auto update = db.Prepare("UPDATE accounts SET balance = balance + ?1 WHERE id = ?2");
    update.Bind(1, i_amount).Bind(2, i_accountId);
    update.Run();
}

} // namespace ReelvaultServer
