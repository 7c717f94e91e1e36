#pragma once

#include "core/callback_lists.h"
#include "core/timer_utility.h"
#include "engine/async_lock.h"
#include "engine/task.h"
#include "online/api_keys.h"
#include "online/async_request.h"
#include "online/payout_messages.h"
#include "online/session_api.h"
#include "online/wallet_messages.h"
#include "persistence/save_object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Online {

// The client of the maker's back end: three sessions (user, wallet, payout) on one service root, one
// endpoint object per service function, the last known wallet and vault balances with their change
// notifications, and one asynchronous operation per function. Failures are values (false, none, an
// EndpointError); an operation whose call failed as a whole (an unreadable error answer) faults, which
// callers count as an error. Main thread only.
class OnlineSdk
{
public:
    static constexpr const char* cVaultCurrencyName = "coins";

    // i_deviceSecret is the install's secret that every request carries beside the user id. The sessions
    // share i_http (a new client on the running engine when none is given).
    OnlineSdk(std::string i_userId, std::string i_gaid, ApiKeys i_apiKeys, std::string i_deviceSecret = {},
              std::shared_ptr<Platform::HttpClient> i_http = nullptr);
    ~OnlineSdk();
    OnlineSdk(const OnlineSdk&) = delete;
    OnlineSdk& operator=(const OnlineSdk&) = delete;

    // --- user service
    // The server's time, in UTC; none when the player is barred (403). Other failures are retried by
    // themselves after 1, 3, 7, 15, ... seconds, without limit.
    Engine::Task<std::optional<TimerUtility::DateTime>> GetServerTime();
    Engine::Task<std::optional<TimerUtility::DateTime>> RefreshServerTimeWithDelay(int64_t i_delaySeconds);
    // The stored profile (none when the service's answer could not be read); failures are retried after
    // i_delaySeconds, then 2d+1 seconds, without limit.
    Engine::Task<std::optional<SaveObject>> DownloadUserProfile(int64_t i_delaySeconds);
    // Uploads the record as it is now; true when the service took it.
    Engine::Task<bool> UploadSave(SaveObject& i_saveObject);

    // --- wallet service
    Engine::Task<bool> RefreshVault();
    Engine::Task<bool> RefreshWallet();
    Engine::Task<bool> InitializeWalletSystem();
    // Needs a known vault currency (a vault refresh first); false without sending anything otherwise.
    // One action tried again by its caller passes the same i_idempotencyKey each time, so it moves once.
    Engine::Task<bool> TransferVaultCurrency(int32_t i_amount, std::string i_idempotencyKey = {});
    Engine::Task<bool> PostImpressionCompleted();
    Engine::Task<std::optional<WalletLog>> RetrieveWalletLog();
    // The offerwall play-time rewards not yet collected; none (logged) on any failure or another kind.
    Engine::Task<std::optional<PendingRewards::Entry>> GetPendingAdjoeClientRewards();
    Engine::Task<bool> ConsumeAdjoeRewards();
    // True also when the bonus was already claimed (error code 120).
    Engine::Task<bool> ConsumeWelcomeBonus();

    // --- payout service
    Engine::Task<std::optional<RetrievePayoutProvidersResult>> RetrievePayoutOptions();
    Engine::Task<std::optional<RetrievePayoutListResult>> RetrievePayoutsStatus();
    // The address of the PayPal login (where the service's answer came from); none on error.
    Engine::Task<std::optional<std::string>> AuthPaypal();
    // The service's error, or none on success; the wallet is refreshed afterwards either way.
    Engine::Task<std::optional<EndpointError>> RequestPayout(Online::RequestPayout i_requestPayout);
    Engine::Task<std::optional<EndpointError>> RequestDynamicPayout(Online::RequestDynamicPayout i_request);

    // --- balances
    const std::optional<Balance>& WalletBalance() const { return _walletBalance; }
    const std::optional<Balance>& VaultBalance() const { return _vaultBalance; }
    // Setting always notifies, changed or not.
    void SetWalletBalance(std::optional<Balance> i_balance);
    void SetVaultBalance(std::optional<Balance> i_balance);
    // -1 while unknown.
    int32_t WalletAmount() const { return _walletBalance ? _walletBalance->amount : -1; }
    int32_t VaultAmount() const { return _vaultBalance ? _vaultBalance->amount : -1; }
    const std::string& currency() const { return currencyName; }

    CallbackGenerics::EmptyVoidDelegate OnWalletBalanceChanged;
    CallbackGenerics::EmptyVoidDelegate OnVaultBalanceChanged;

    const std::string userId;
    const std::string advertisingId;
    const ApiKeys apiKeys;

    AsyncRequest<EmptyRequest, TimeResponse> getTimeAsyncRequest{"/time", ApiMethodType::GET, false};
    AsyncRequest<EmptyRequest, SaveObject> getProfileAsyncRequest{"/profile", ApiMethodType::GET, false};
    AsyncRequest<SaveObject, EmptyResponse> uploadProfileAsyncRequest{"/profile/edit?view=none",
                                                                      ApiMethodType::POST, false};
    AsyncRequest<EmptyRequest, Balance> retrieveWalletAsyncRequest{"/wallet/v1/wallet/balance",
                                                                   ApiMethodType::GET, false};
    AsyncRequest<EmptyRequest, Balance> retrieveVaultAsyncRequest{"/wallet/v1/vault/balance",
                                                                  ApiMethodType::GET, false};
    AsyncRequest<VaultTransferRequest, VaultTransferResponse> transferVaultBalanceAsyncRequest{
        "/wallet/v1/vault/transfer", ApiMethodType::POST, false};
    AsyncRequest<EmptyRequest, Balance> postImpressionToVaultAsyncRequest{"/reward/v1/impression",
                                                                          ApiMethodType::POST, false};
    AsyncRequest<EmptyRequest, PendingRewards::Entry> getPendingRewards{
        "/wallet/v1/aggregate/last-seen/adjoePlaytime?originalValue=true&acknowledge=true",
        ApiMethodType::GET, false};
    AsyncRequest<EmptyRequest, EmptyResponse> consumeAdjoeReward{
        "/wallet/v1/aggregate/last-seen/acknowledge/adjoePlaytime", ApiMethodType::GET, false};
    AsyncRequest<EmptyRequest, EmptyResponse> consumeWelcomeBonus{"/reward/v1/welcome-bonus",
                                                                  ApiMethodType::POST, false};
    AsyncRequest<EmptyRequest, WalletLog> retrieveWalletLogRequest{"/wallet/v1/wallet/entries",
                                                                   ApiMethodType::GET, true};
    AsyncRequest<EmptyRequest, RetrievePayoutProvidersResult> retrievePayoutProvidersRequest{
        "/options", ApiMethodType::GET, true};
    AsyncRequest<EmptyRequest, EmptyResponse> paypalAuthRequest{"/paypal/auth", ApiMethodType::GET, false,
                                                                RedirectAnswer::LoginPage};
    AsyncRequest<Online::RequestPayout, EmptyResponse> requestPayoutRequest{"/request", ApiMethodType::POST,
                                                                            false};
    AsyncRequest<EmptyRequest, RetrievePayoutListResult> listPayoutsRequest{"/payouts", ApiMethodType::GET,
                                                                            true};
    AsyncRequest<Online::RequestDynamicPayout, EmptyResponse> requestDynamicPayoutRequest{
        "/request/dynamic", ApiMethodType::POST, false};

    Engine::AsyncLock payoutSemaphore;
    Engine::AsyncLock refreshTimeSemaphore;
    Engine::AsyncLock uploadProfileSemaphore;
    Engine::AsyncLock walletSemaphore;
    Engine::AsyncLock vaultLogSemaphore;

    std::shared_ptr<SessionApi> userSession;
    std::shared_ptr<SessionApi> walletSession;
    std::shared_ptr<SessionApi> payoutSession;

private:
    // Operations still running when the client is destroyed stop at their next step instead of touching it.
    std::weak_ptr<char> Alive() const { return lifetime; }

    // One call of an endpoint while holding one of the groups' locks; none when the client went meanwhile.
    template <class TRequest, class TResult>
    Engine::Task<std::optional<AsyncResponse<TResult>>>
    CallHolding(Engine::AsyncLock& i_lock, AsyncRequest<TRequest, TResult>& i_endpoint,
                std::optional<TRequest> i_request = std::nullopt, std::string i_idempotencyKey = {});

    template <class TResult>
    Engine::Task<std::optional<EndpointError>>
    RequestPayoutAndRefresh(AsyncRequest<TResult, EmptyResponse>& i_endpoint, TResult i_request);

    std::optional<Balance> _walletBalance;
    std::optional<Balance> _vaultBalance;
    std::string currencyName;
    std::shared_ptr<char> lifetime = std::make_shared<char>();
};

} // namespace Online
