/*
 * Talks to the user, wallet and payout services through three sessions built in the constructor,
 * and keeps the last known vault and wallet balances. Calls made through CallHolding queue on a
 * lock, one for each group of requests; the server time handles its own lock, and the profile
 * download and reward calls take none. New balances go through two setters that tell the
 * listeners. The client can be destroyed while a call is suspended, so methods that need its
 * members after an await take Alive() first and test it before touching them.
 */
#include "online/online_sdk.h"

#include "engine/debug.h"
#include "engine/runtime.h"
#include "online/date_time_text.h"

namespace Online {
namespace {

constexpr const char* kTransferReason = "transfer";
constexpr const char* kOfferwallRewardType = "adjoePlaytime";
constexpr int32_t kWelcomeBonusAlreadyClaimed = 120;
constexpr int32_t kBarred = 403;

// An answer without an error may still lack a payload, so callers that need one test for it
// separately.
template <class TResult> bool HasError(const std::optional<AsyncResponse<TResult>>& i_response)
{
    // No response at all (no session) counts as a failure.
    return !i_response || i_response->error.has_value();
}

// From 0 this gives 1, 3, 7, 15, ... seconds; the added one is what gets the wait away from 0.
int64_t NextDelay(int64_t i_delaySeconds)
{
    return i_delaySeconds * 2 + 1;
}

} // namespace

template <class TRequest, class TResult>
Engine::Task<std::optional<AsyncResponse<TResult>>>
OnlineSdk::CallHolding(Engine::AsyncLock& i_lock, AsyncRequest<TRequest, TResult>& i_endpoint,
                       std::optional<TRequest> i_request, std::string i_idempotencyKey)
{
    const std::weak_ptr<char> alive = Alive();
    Engine::Task<Engine::AsyncLock::Releaser> locking = i_lock.LockAsync();
    // held stays in the coroutine's frame until the call has ended, so calls that share a lock do
    // not overlap.
    Engine::AsyncLock::Releaser held = co_await locking;
    // The client may have been destroyed while this call queued, and i_endpoint, one of its
    // members, must not be touched then. The caller gets nullopt, which HasError counts as a
    // failure.
    if (alive.expired()) co_return std::nullopt;
    Engine::Task<std::optional<AsyncResponse<TResult>>> call = i_endpoint.MakeApiCall(std::move(i_request), std::move(i_idempotencyKey));
    co_return co_await call;
}

OnlineSdk::OnlineSdk(std::string i_userId, std::string i_gaid, ApiKeys i_apiKeys, std::string i_deviceSecret,
                     std::shared_ptr<Platform::HttpClient> i_http)
    : userId(std::move(i_userId)), advertisingId(std::move(i_gaid)), apiKeys(std::move(i_apiKeys))
{
    // Without a given HTTP client one is made here; the three sessions share it either way.
    if (!i_http) i_http = std::make_shared<Platform::HttpClient>(Engine::Runtime::Get());
    // Read from the member, since i_apiKeys was moved into it; the same goes for userId and
    // advertisingId below.
    const std::string& root = apiKeys.serviceRootUrl;
    userSession = std::make_shared<SessionApi>(userId, advertisingId, root + "/user/v1", apiKeys,
                                               i_deviceSecret, i_http);
    walletSession =
        std::make_shared<SessionApi>(userId, advertisingId, root, apiKeys, i_deviceSecret, i_http);
    payoutSession = std::make_shared<SessionApi>(userId, advertisingId, root + "/payout/v1", apiKeys,
                                                 i_deviceSecret, i_http);

    getTimeAsyncRequest.SetUserSession(userSession);
    getProfileAsyncRequest.SetUserSession(userSession);
    uploadProfileAsyncRequest.SetUserSession(userSession);
    for (auto* balance :
         {&retrieveWalletAsyncRequest, &retrieveVaultAsyncRequest, &postImpressionToVaultAsyncRequest})
        balance->SetUserSession(walletSession);
    transferVaultBalanceAsyncRequest.SetUserSession(walletSession);
    getPendingRewards.SetUserSession(walletSession);
    consumeAdjoeReward.SetUserSession(walletSession);
    consumeWelcomeBonus.SetUserSession(walletSession);
    retrieveWalletLogRequest.SetUserSession(walletSession);
    retrievePayoutProvidersRequest.SetUserSession(payoutSession);
    paypalAuthRequest.SetUserSession(payoutSession);
    requestPayoutRequest.SetUserSession(payoutSession);
    listPayoutsRequest.SetUserSession(payoutSession);
    requestDynamicPayoutRequest.SetUserSession(payoutSession);
}

OnlineSdk::~OnlineSdk() = default;

void OnlineSdk::SetWalletBalance(std::optional<Balance> i_balance)
{
    // Stored before the notification, so listeners read the new balance. They are told even when
    // the value is unchanged or nullopt.
    _walletBalance = std::move(i_balance);
    OnWalletBalanceChanged.NotifyAction();
}

void OnlineSdk::SetVaultBalance(std::optional<Balance> i_balance)
{
    _vaultBalance = std::move(i_balance);
    OnVaultBalanceChanged.NotifyAction();
}

// --- user service -------------------------------------------------------------------------------

Engine::Task<std::optional<TimerUtility::DateTime>> OnlineSdk::GetServerTime()
{
    return RefreshServerTimeWithDelay(0);
}

Engine::Task<std::optional<TimerUtility::DateTime>>
OnlineSdk::RefreshServerTimeWithDelay(int64_t i_delaySeconds)
{
    const std::weak_ptr<char> alive = Alive();
    // Ends with a readable time, with a barred player or with the client gone; any other outcome
    // goes round again after a longer wait.
    for (int64_t delay = i_delaySeconds;; delay = NextDelay(delay)) {
        std::optional<AsyncResponse<TimeResponse>> response;
        bool completed = false;
        {
            // The lock is held through both the wait and the call, so a second refresh queues
            // behind this try. It is let go at the end of the block, which gives the other one its
            // turn between tries.
            Engine::Task<Engine::AsyncLock::Releaser> locking = refreshTimeSemaphore.LockAsync();
            Engine::AsyncLock::Releaser held = co_await locking;
            if (alive.expired()) co_return std::nullopt;
            if (delay > 0) {
                Engine::Task<void> waiting = Engine::Delay(static_cast<double>(delay));
                co_await waiting;
                if (alive.expired()) co_return std::nullopt;
            }
            // After a throw completed stays false, so the checks below are passed by and the loop
            // tries again.
            try {
                Engine::Task<std::optional<AsyncResponse<TimeResponse>>> call =
                    getTimeAsyncRequest.MakeApiCall();
                response = co_await call;
                completed = true;
            } catch (const std::exception& error) {
                Engine::Debug::LogError(std::string("[Online] Server time call failed: ") + error.what());
            }
            if (alive.expired()) co_return std::nullopt;
        }
        if (completed && response && response->payload) {
            if (auto time = ParseDateTimeText(response->payload->time)) co_return time;
            Engine::Debug::LogError("[Online] The server time is not a date-time");
        }
        // For a living client nullopt means barred, and RefreshServerTimeRoutine turns it into
        // UserIsBanned. Other errors are retried.
        if (completed && response && response->error && response->error->code == kBarred)
            co_return std::nullopt;
    }
}

Engine::Task<std::optional<SaveObject>> OnlineSdk::DownloadUserProfile(int64_t i_delaySeconds)
{
    const std::weak_ptr<char> alive = Alive();
    // The loop retries errors and thrown failures. An answer without an error but with no payload
    // ends it with nullopt, and LoadProfile then asks again with a longer i_delaySeconds. Called
    // with 3, the tries here wait 3, 7, 15, ... s.
    for (int64_t delay = i_delaySeconds;; delay = NextDelay(delay)) {
        if (delay > 0) {
            Engine::Task<void> waiting = Engine::Delay(static_cast<double>(delay));
            co_await waiting;
        }
        // Tested after the wait and before the request member is used; after the call no member is
        // touched until the next pass gets here.
        if (alive.expired()) co_return std::nullopt;
        try {
            Engine::Task<std::optional<AsyncResponse<SaveObject>>> call =
                getProfileAsyncRequest.MakeApiCall();
            std::optional<AsyncResponse<SaveObject>> response = co_await call;
            if (!HasError(response)) co_return std::move(response->payload);
        } catch (const std::exception& error) {
            Engine::Debug::LogError(std::string("[Online] Profile download failed: ") + error.what());
        }
    }
}

Engine::Task<bool> OnlineSdk::UploadSave(SaveObject& i_saveObject)
{
    // A copy of the record as it is now: the call outlives this instant, and later changes go with the
    // next upload.
    std::string reason;
    // The copy goes through JSON, so a record that does not read back is refused here, with the
    // reason in the log, and nothing is sent.
    std::optional<SaveObject> snapshot = SaveObject::FromJson(i_saveObject.ToJson(), &reason);
    if (!snapshot) {
        Engine::Debug::LogError("[Online] The profile cannot be uploaded: " + reason);
        co_return false;
    }
    Engine::Task<std::optional<AsyncResponse<EmptyResponse>>> call =
        CallHolding(uploadProfileSemaphore, uploadProfileAsyncRequest, std::move(snapshot));
    const std::optional<AsyncResponse<EmptyResponse>> response = co_await call;
    co_return !HasError(response);
}

// --- wallet service -----------------------------------------------------------------------------

Engine::Task<bool> OnlineSdk::RefreshVault()
{
    const std::weak_ptr<char> alive = Alive();
    Engine::Task<std::optional<AsyncResponse<Balance>>> call =
        CallHolding(walletSemaphore, retrieveVaultAsyncRequest);
    const std::optional<AsyncResponse<Balance>> response = co_await call;
    // On failure the last known balance stays instead of being replaced by an empty one.
    if (alive.expired() || HasError(response)) co_return false;
    // An answer that could not be read is an empty vault in the default currency; both steps notify.
    SetVaultBalance(response->payload);
    if (!response->payload) {
        currencyName = cVaultCurrencyName;
        Balance empty;
        empty.currency = currencyName;
        SetVaultBalance(empty);
    } else {
        // Kept for later transfers, which must name the currency.
        currencyName = response->payload->currency;
    }
    co_return true;
}

Engine::Task<bool> OnlineSdk::RefreshWallet()
{
    const std::weak_ptr<char> alive = Alive();
    Engine::Task<std::optional<AsyncResponse<Balance>>> call =
        CallHolding(walletSemaphore, retrieveWalletAsyncRequest);
    const std::optional<AsyncResponse<Balance>> response = co_await call;
    if (alive.expired() || HasError(response)) co_return false;
    SetWalletBalance(response->payload);
    if (!response->payload) {
        // Unlike in RefreshVault, a currency already known is kept; the default only fills a gap.
        if (currencyName.empty()) currencyName = cVaultCurrencyName;
        Balance empty;
        empty.currency = currencyName;
        SetWalletBalance(empty);
    }
    co_return true;
}

Engine::Task<bool> OnlineSdk::InitializeWalletSystem()
{
    const std::weak_ptr<char> alive = Alive();
    Engine::Task<bool> vault = RefreshVault();
    // The vault goes first because it sets the currency that an unreadable wallet answer falls
    // back on. If it fails, the wallet is not asked.
    if (!co_await vault || alive.expired()) co_return false;
    Engine::Task<bool> wallet = RefreshWallet();
    co_return co_await wallet;
}

Engine::Task<bool> OnlineSdk::TransferVaultCurrency(int32_t i_amount, std::string i_idempotencyKey)
{
    // The currency is learned from the balance refreshes; until then nothing is sent.
    if (currencyName.empty()) co_return false;
    const std::weak_ptr<char> alive = Alive();
    VaultTransferRequest request;
    request.reason = kTransferReason;
    request.value.amount = i_amount;
    request.value.currency = currencyName;
    Engine::Task<std::optional<AsyncResponse<VaultTransferResponse>>> call =
        CallHolding(walletSemaphore, transferVaultBalanceAsyncRequest, std::optional(std::move(request)),
                    std::move(i_idempotencyKey));
    const std::optional<AsyncResponse<VaultTransferResponse>> response = co_await call;
    if (alive.expired() || HasError(response) || !response->payload) co_return false;
    // The answer carries both balances, so they are taken from it without asking the service
    // again.
    SetVaultBalance(response->payload->vaultBalance);
    SetWalletBalance(response->payload->walletBalance);
    co_return true;
}

Engine::Task<bool> OnlineSdk::PostImpressionCompleted()
{
    const std::weak_ptr<char> alive = Alive();
    Engine::Task<std::optional<AsyncResponse<Balance>>> call =
        CallHolding(walletSemaphore, postImpressionToVaultAsyncRequest);
    const std::optional<AsyncResponse<Balance>> response = co_await call;
    // Unlike in RefreshVault, an answer without a payload is a failure here, and the vault balance
    // stays as it was.
    if (alive.expired() || HasError(response) || !response->payload) co_return false;
    SetVaultBalance(response->payload);
    co_return true;
}

Engine::Task<std::optional<WalletLog>> OnlineSdk::RetrieveWalletLog()
{
    Engine::Task<std::optional<AsyncResponse<WalletLog>>> call =
        CallHolding(vaultLogSemaphore, retrieveWalletLogRequest);
    std::optional<AsyncResponse<WalletLog>> response = co_await call;
    if (!response) co_return std::nullopt;
    co_return std::move(response->payload);
}

// Each way of ending empty logs its own line, since the caller just sees nullopt and cannot tell a
// thrown failure from an error, a missing payload or a reward of another type.
Engine::Task<std::optional<PendingRewards::Entry>> OnlineSdk::GetPendingAdjoeClientRewards()
{
    std::optional<AsyncResponse<PendingRewards::Entry>> response;
    try {
        Engine::Task<std::optional<AsyncResponse<PendingRewards::Entry>>> call =
            getPendingRewards.MakeApiCall();
        response = co_await call;
    } catch (const std::exception&) {
        Engine::Debug::LogError("[Online] pendingRewardsTask faulted");
        co_return std::nullopt;
    }
    if (!response) {
        Engine::Debug::LogError("[Online] GetPendingRewards: task result is null");
        co_return std::nullopt;
    }
    if (response->error) {
        Engine::Debug::LogError("[Online] Get pending rewards failed: " + response->error->err);
        co_return std::nullopt;
    }
    if (!response->payload) {
        Engine::Debug::LogError("[Online] GetPendingRewards: payload is null");
        co_return std::nullopt;
    }
    // A substring test, so a longer type that contains adjoePlaytime is accepted as well.
    if (response->payload->type.find(kOfferwallRewardType) == std::string::npos) {
        Engine::Debug::LogError("[Online] We're only implementing adjoePlaytime at the moment not " +
                                response->payload->type);
        co_return std::nullopt;
    }
    co_return std::move(response->payload);
}

Engine::Task<bool> OnlineSdk::ConsumeAdjoeRewards()
{
    // Nothing is caught here, so a thrown failure passes on to whoever awaits this task.
    Engine::Task<std::optional<AsyncResponse<EmptyResponse>>> call = consumeAdjoeReward.MakeApiCall();
    const std::optional<AsyncResponse<EmptyResponse>> response = co_await call;
    co_return !HasError(response);
}

Engine::Task<bool> OnlineSdk::ConsumeWelcomeBonus()
{
    Engine::Task<std::optional<AsyncResponse<EmptyResponse>>> call = consumeWelcomeBonus.MakeApiCall();
    const std::optional<AsyncResponse<EmptyResponse>> response = co_await call;
    if (!HasError(response)) co_return true;
    // A bonus claimed before counts as success, so repeating the claim does no harm: code 120
    // gives true, another code false. The test of response comes first because HasError is also
    // true without one.
    co_return response && response->error->code == kWelcomeBonusAlreadyClaimed;
}

// --- payout service -----------------------------------------------------------------------------

Engine::Task<std::optional<RetrievePayoutProvidersResult>> OnlineSdk::RetrievePayoutOptions()
{
    // Shares payoutSemaphore with the status list, the PayPal sign-in and the payout requests, so
    // these run one after another.
    Engine::Task<std::optional<AsyncResponse<RetrievePayoutProvidersResult>>> call =
        CallHolding(payoutSemaphore, retrievePayoutProvidersRequest);
    std::optional<AsyncResponse<RetrievePayoutProvidersResult>> response = co_await call;
    if (!response) co_return std::nullopt;
    co_return std::move(response->payload);
}

Engine::Task<std::optional<RetrievePayoutListResult>> OnlineSdk::RetrievePayoutsStatus()
{
    Engine::Task<std::optional<AsyncResponse<RetrievePayoutListResult>>> call =
        CallHolding(payoutSemaphore, listPayoutsRequest);
    std::optional<AsyncResponse<RetrievePayoutListResult>> response = co_await call;
    if (!response) co_return std::nullopt;
    co_return std::move(response->payload);
}

Engine::Task<std::optional<std::string>> OnlineSdk::AuthPaypal()
{
    Engine::Task<std::optional<AsyncResponse<EmptyResponse>>> call =
        CallHolding(payoutSemaphore, paypalAuthRequest);
    const std::optional<AsyncResponse<EmptyResponse>> response = co_await call;
    if (HasError(response) || !response->payload) co_return std::nullopt;
    // What matters in this answer is where it came from: the final address after redirects, which
    // the login web view then opens.
    co_return response->payload->uri;
}

// Sends either kind of payout request and then refreshes the wallet, whatever came of it. nullopt
// means that the payout was accepted.
template <class TRequest>
Engine::Task<std::optional<EndpointError>>
OnlineSdk::RequestPayoutAndRefresh(AsyncRequest<TRequest, EmptyResponse>& i_endpoint, TRequest i_request)
{
    const std::weak_ptr<char> alive = Alive();
    Engine::Task<std::optional<AsyncResponse<EmptyResponse>>> call =
        CallHolding(payoutSemaphore, i_endpoint, std::optional(std::move(i_request)));
    const std::optional<AsyncResponse<EmptyResponse>> response = co_await call;
    std::optional<EndpointError> error;
    // A missing response needs an error of its own, since nullopt would read as success. This also
    // covers a client destroyed while the call queued.
    if (!response)
        error = EndpointError{"no service session", 0};
    else
        error = response->error;
    if (alive.expired()) co_return error;
    // Done after an error too, as a request whose answer was lost may still have taken the
    // vouchers. The refresh's own result is ignored: the caller asked about the payout.
    Engine::Task<bool> refresh = RefreshWallet();
    co_await refresh;
    co_return error;
}

Engine::Task<std::optional<EndpointError>> OnlineSdk::RequestPayout(Online::RequestPayout i_requestPayout)
{
    return RequestPayoutAndRefresh(requestPayoutRequest, std::move(i_requestPayout));
}

Engine::Task<std::optional<EndpointError>>
OnlineSdk::RequestDynamicPayout(Online::RequestDynamicPayout i_request)
{
    return RequestPayoutAndRefresh(requestDynamicPayoutRequest, std::move(i_request));
}

} // namespace Online
