#pragma once

#include "storage/storage.h"

#include <memory>

namespace ReelvaultServer {

// The embedded backend: one WAL database file. Writes go through one writer thread that commits every
// batch of waiting requests in one durable transaction (each request in its own savepoint), so many
// durable moves share one fsync; reads use a pool of their own connections.
class SqliteStorage final : public Storage
{
public:
    static constexpr int SchemaVersion = 4;

    static Result<std::unique_ptr<SqliteStorage>> Open(const std::string& i_path, int i_busyTimeoutMs);
    ~SqliteStorage() override;

    Result<Done> CreatePlayer(const PlayerRecord& i_player) override;
    Result<std::optional<PlayerRecord>> FindPlayer(const std::string& i_userId) override;
    Result<bool> SetBarred(const std::string& i_userId, bool i_barred) override;
    Result<std::optional<std::string>> LoadProfile(const std::string& i_userId) override;
    Result<Done> SaveProfile(const std::string& i_userId, const std::string& i_profile) override;
    Result<Balances> GetBalances(const std::string& i_userId) override;
    Result<MoveOutcome> Move(const MoveRequest& i_move) override;
    Result<std::vector<JournalEntry>>
    Journal(const std::string& i_userId, std::optional<AccountKind> i_onlyAccount, int64_t i_limit) override;
    Result<OfferwallAggregate> ReadOfferwall(const std::string& i_userId, bool i_markSeen,
                                             int64_t i_now) override;
    Result<Done> AcknowledgeOfferwall(const std::string& i_userId, int64_t i_now) override;
    Result<AdReportStatus> StoreAdReport(const AdReport& i_report) override;
    Result<std::vector<PayoutRecord>> ListPayouts(const std::string& i_userId, int64_t i_limit) override;
    Result<SettleOutcome> SettlePayout(int64_t i_payoutId, PayoutState i_to, int64_t i_now) override;
    Result<Done> CreateLogin(const LoginTicket& i_ticket) override;
    Result<LoginLookup> FindLogin(const std::string& i_tokenHash, int64_t i_now) override;
    Result<LoginLookup> FinishLogin(const std::string& i_tokenHash, int64_t i_now,
                                    const std::string& i_account) override;
    Result<std::vector<bool>> StoreEvents(const std::string& i_appId,
                                          const std::vector<AnalyticsEvent>& i_events) override;
    Result<std::vector<AnalyticsEvent>> ListEvents(const std::string& i_userId, int64_t i_limit) override;
    Result<InvariantReport> CheckInvariants() override;
    // sqlite_storage_support.cpp: login tries and support's relink.
    Result<LoginTry> RefuseLogin(const std::string& i_tokenHash, int64_t i_now, int64_t i_maxTries) override;
    Result<RelinkOutcome> Relink(const RelinkRequest& i_request) override;
    Result<std::vector<RelinkRecord>> ListRelinks(const std::string& i_userId) override;

    struct Impl;

private:
    explicit SqliteStorage(std::unique_ptr<Impl> i_impl);
    std::unique_ptr<Impl> impl;
};

} // namespace ReelvaultServer
