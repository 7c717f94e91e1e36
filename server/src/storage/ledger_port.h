#pragma once

#include "storage/storage.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ReelvaultServer {

// The row operations a move needs, each backend in its own SQL. They run inside the transaction the backend
// opened around the move and fail by throwing the backend's own error, which that transaction turns into a
// rollback, a retry or a failure.
class LedgerPort
{
public:
    struct AccountRow
    {
        int64_t id = 0;
        int64_t balance = 0;
    };

    struct KeptAnswer
    {
        std::string bodyHash;
        StoredAnswer answer;
        int64_t entryId = 0;
    };

    virtual ~LedgerPort() = default;

    virtual bool PlayerExists(const std::string& i_userId) = 0;
    virtual Balances ReadBalances(const std::string& i_userId) = 0;

    // The answer kept under (player, endpoint, key) since i_notBefore.
    virtual std::optional<KeptAnswer> FindAnswer(const std::string& i_userId, const RequestKey& i_key,
                                                 int64_t i_notBefore) = 0;
    // Drops the player's answers of that endpoint kept before i_before.
    virtual void PruneAnswers(const std::string& i_userId, const std::string& i_endpoint,
                              int64_t i_before) = 0;
    virtual void StoreAnswer(const std::string& i_userId, const RequestKey& i_key, int64_t i_now,
                             const StoredAnswer& i_answer, int64_t i_entryId) = 0;

    virtual bool HasClaim(const std::string& i_userId, const std::string& i_claim) = 0;
    virtual void InsertClaim(const std::string& i_userId, const std::string& i_claim, int64_t i_entryId) = 0;
    virtual bool HasPendingPayout(const std::string& i_userId) = 0;
    virtual void InsertPendingPayout(const std::string& i_userId, const PayoutOpening& i_payout,
                                     int64_t i_vouchers, int64_t i_now, int64_t i_entryId) = 0;
    virtual int64_t CountEntriesSince(const std::string& i_userId, const std::string& i_reason,
                                      int64_t i_since) = 0;

    // The player's oldest report that no impression consumed yet.
    virtual std::optional<std::string> OldestUnconsumedAdReport(const std::string& i_userId) = 0;
    // False when the report was consumed meanwhile (the move must then not apply).
    virtual bool ConsumeAdReport(const std::string& i_reportId, int64_t i_entryId) = 0;

    virtual std::optional<AccountRow> FindAccount(const AccountRef& i_account) = 0;
    // The new entry's id.
    virtual int64_t InsertEntry(int64_t i_now, const std::string& i_userId, const std::string& i_reason,
                                const std::string& i_detail) = 0;
    virtual void InsertPosting(int64_t i_entryId, int64_t i_accountId, int64_t i_amount) = 0;
    // Adds i_amount to the balance as it stands in the row, never writes a balance computed elsewhere.
    virtual void AddToBalance(int64_t i_accountId, int64_t i_amount) = 0;
};

} // namespace ReelvaultServer
