#pragma once

#include "storage/ledger_port.h"
#include "storage/pg_connection.h"

namespace ReelvaultServer {

// The ledger's rows in PostgreSQL, inside the move's serializable transaction: a repeat racing its first
// loses the race (40001), runs again and finds the first one's answer.
class PgLedgerPort final : public LedgerPort
{
public:
    explicit PgLedgerPort(PgConnection& i_db) : db(i_db) {}

    bool PlayerExists(const std::string& i_userId) override;
    Balances ReadBalances(const std::string& i_userId) override;
    std::optional<KeptAnswer> FindAnswer(const std::string& i_userId, const RequestKey& i_key,
                                         int64_t i_notBefore) override;
    // A range of the primary key's (player, endpoint) prefix, never a scan of the table. (An index by age
    // made durable transfers about half as fast on PostgreSQL.)
    void PruneAnswers(const std::string& i_userId, const std::string& i_endpoint, int64_t i_before) override;
    void StoreAnswer(const std::string& i_userId, const RequestKey& i_key, int64_t i_now,
                     const StoredAnswer& i_answer, int64_t i_entryId) override;
    bool HasClaim(const std::string& i_userId, const std::string& i_claim) override;
    void InsertClaim(const std::string& i_userId, const std::string& i_claim, int64_t i_entryId) override;
    bool HasPendingPayout(const std::string& i_userId) override;
    void InsertPendingPayout(const std::string& i_userId, const PayoutOpening& i_payout, int64_t i_vouchers,
                             int64_t i_now, int64_t i_entryId) override;
    int64_t CountEntriesSince(const std::string& i_userId, const std::string& i_reason,
                              int64_t i_since) override;
    std::optional<std::string> OldestUnconsumedAdReport(const std::string& i_userId) override;
    bool ConsumeAdReport(const std::string& i_reportId, int64_t i_entryId) override;
    std::optional<AccountRow> FindAccount(const AccountRef& i_account) override;
    int64_t InsertEntry(int64_t i_now, const std::string& i_userId, const std::string& i_reason,
                        const std::string& i_detail) override;
    void InsertPosting(int64_t i_entryId, int64_t i_accountId, int64_t i_amount) override;
    void AddToBalance(int64_t i_accountId, int64_t i_amount) override;

private:
    PgConnection& db;
};

} // namespace ReelvaultServer
