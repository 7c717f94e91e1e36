/*
 * Carries out the ledger's row operations as single PostgreSQL statements on a borrowed
 * connection. It opens no transaction and catches no error, so a failed statement reaches whoever
 * opened the transaction around the move. The order of calls comes from ApplyMove; the tables'
 * keys and checks back up what it tested before writing.
 */
#include "storage/pg_ledger_port.h"

#include "storage/pg_storage_impl.h"

namespace ReelvaultServer {

bool PgLedgerPort::PlayerExists(const std::string& i_userId)
{
    return !db.Exec("SELECT 1 FROM players WHERE user_id = $1", {i_userId}).Empty();
}

Balances PgLedgerPort::ReadBalances(const std::string& i_userId)
{
    Balances balances;
    auto rows = db.Exec("SELECT kind, balance FROM accounts WHERE owner = $1 AND kind IN ('vault', 'wallet')",
                        {i_userId});
    // The query admits two kinds, so a row that is not the vault is the wallet. A kind without a
    // row keeps its initial value.
    for (std::size_t i = 0; i < rows.Size(); ++i)
        (rows.Text(i, 0) == "vault" ? balances.vault : balances.wallet) = rows.Int(i, 1);
    return balances;
}

std::optional<LedgerPort::KeptAnswer> PgLedgerPort::FindAnswer(const std::string& i_userId,
                                                               const RequestKey& i_key, int64_t i_notBefore)
{
    // The lower bound is inclusive and PruneAnswers deletes strictly below its own, so with the
    // same cutoff a row is either found or pruned, never both.
    auto rows = db.Exec("SELECT body_hash, status, body, entry_id FROM request_keys WHERE user_id = $1 AND "
                        "endpoint = $2 AND request_key = $3 AND created_at >= $4",
                        {i_userId, i_key.endpoint, i_key.key, Param(i_notBefore)});
    if (rows.Empty()) return std::nullopt;
    return KeptAnswer{rows.Text(0, 0), {static_cast<int>(rows.Int(0, 1)), rows.Text(0, 2)}, rows.Int(0, 3)};
}

void PgLedgerPort::PruneAnswers(const std::string& i_userId, const std::string& i_endpoint, int64_t i_before)
{
    db.Exec("DELETE FROM request_keys WHERE user_id = $1 AND endpoint = $2 AND created_at < $3",
            {i_userId, i_endpoint, Param(i_before)});
}

void PgLedgerPort::StoreAnswer(const std::string& i_userId, const RequestKey& i_key, int64_t i_now,
                               const StoredAnswer& i_answer, int64_t i_entryId)
{
    // There is no conflict clause: a second answer under the same player, endpoint and key raises
    // an error instead of replacing the first.
    db.Exec("INSERT INTO request_keys(user_id, endpoint, request_key, body_hash, created_at, status, body, "
            "entry_id) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
            {i_userId, i_key.endpoint, i_key.key, i_key.bodyHash, Param(i_now), Param(i_answer.status),
             i_answer.body, Param(i_entryId)});
}

bool PgLedgerPort::HasClaim(const std::string& i_userId, const std::string& i_claim)
{
    return !db.Exec("SELECT 1 FROM claims WHERE user_id = $1 AND claim = $2", {i_userId, i_claim}).Empty();
}

// The primary key on player and claim refuses a second claim even if both moves passed HasClaim.
void PgLedgerPort::InsertClaim(const std::string& i_userId, const std::string& i_claim, int64_t i_entryId)
{
    db.Exec("INSERT INTO claims(user_id, claim, entry_id) VALUES ($1, $2, $3)",
            {i_userId, i_claim, Param(i_entryId)});
}

// The partial unique index payouts_one_pending enforces the same rule when the row is inserted.
bool PgLedgerPort::HasPendingPayout(const std::string& i_userId)
{
    return !db.Exec("SELECT 1 FROM payouts WHERE user_id = $1 AND state = 'pending'", {i_userId}).Empty();
}

void PgLedgerPort::InsertPendingPayout(const std::string& i_userId, const PayoutOpening& i_payout,
                                       int64_t i_vouchers, int64_t i_now, int64_t i_entryId)
{
    db.Exec("INSERT INTO payouts(user_id, option_type, option_id, category_id, vouchers, state, created_at, "
            "entry_id) VALUES ($1, $2, $3, $4, $5, 'pending', $6, $7)",
            {i_userId, i_payout.optionType, Param(i_payout.optionId), Param(i_payout.categoryId),
             Param(i_vouchers), Param(i_now), Param(i_entryId)});
}

int64_t PgLedgerPort::CountEntriesSince(const std::string& i_userId, const std::string& i_reason,
                                        int64_t i_since)
{
    // COUNT without grouping returns one row even when nothing matches, so reading the first cell
    // needs no test. The index journal_by_reason covers the three conditions in this order.
    return db
        .Exec("SELECT COUNT(*) FROM journal WHERE user_id = $1 AND reason = $2 AND created_at >= $3",
              {i_userId, i_reason, Param(i_since)})
        .Int(0, 0);
}

std::optional<std::string> PgLedgerPort::OldestUnconsumedAdReport(const std::string& i_userId)
{
    // The report id breaks ties between reports received at the same time, so the choice is
    // repeatable.
    auto rows = db.Exec("SELECT report_id FROM ad_reports WHERE user_id = $1 AND entry_id IS NULL ORDER BY "
                        "received_at, report_id LIMIT 1",
                        {i_userId});
    if (rows.Empty()) return std::nullopt;
    return rows.Text(0, 0);
}

bool PgLedgerPort::ConsumeAdReport(const std::string& i_reportId, int64_t i_entryId)
{
    // The condition on entry_id is tested again at the moment of writing. If another move took the
    // report, no row changes and the caller refuses the move.
    auto rows = db.Exec("UPDATE ad_reports SET entry_id = $1 WHERE report_id = $2 AND entry_id IS NULL",
                        {Param(i_entryId), i_reportId});
    return rows.affected == 1;
}

std::optional<LedgerPort::AccountRow> PgLedgerPort::FindAccount(const AccountRef& i_account)
{
    auto rows = db.Exec("SELECT id, balance FROM accounts WHERE owner = $1 AND kind = $2",
                        {i_account.owner, AccountKindName(i_account.kind)});
    if (rows.Empty()) return std::nullopt;
    return AccountRow{rows.Int(0, 0), rows.Int(0, 1)};
}

int64_t PgLedgerPort::InsertEntry(int64_t i_now, const std::string& i_userId, const std::string& i_reason,
                                  const std::string& i_detail)
{
    // RETURNING hands back the generated id in the same statement, and the postings then refer to
    // it.
    return db
        .Exec("INSERT INTO journal(created_at, user_id, reason, detail) VALUES ($1, $2, $3, $4) RETURNING id",
              {Param(i_now), i_userId, i_reason, i_detail})
        .Int(0, 0);
}

// The table refuses an amount of 0 and a second posting of the same entry to the same account.
void PgLedgerPort::InsertPosting(int64_t i_entryId, int64_t i_accountId, int64_t i_amount)
{
    db.Exec("INSERT INTO postings(entry_id, account_id, amount) VALUES ($1, $2, $3)",
            {Param(i_entryId), Param(i_accountId), Param(i_amount)});
}

// The accounts table's check raises an error if this would take an account other than issuance
// below zero.
void PgLedgerPort::AddToBalance(int64_t i_accountId, int64_t i_amount)
{
    db.Exec("UPDATE accounts SET balance = balance + $1 WHERE id = $2", {Param(i_amount), Param(i_accountId)});
}

} // namespace ReelvaultServer
