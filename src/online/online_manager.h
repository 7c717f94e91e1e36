#pragma once

#include "core/callback_lists.h"
#include "core/singletons.h"
#include "engine/routine.h"
#include "online/api_keys.h"
#include "online/online_sdk.h"
#include "online/payout_messages.h"
#include "online/player_identity.h"
#include "persistence/profile_uploader.h"
#include "platform/network_reachability.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

enum class OnlineState : uint32_t
{
    LoggedIn = 1u << 0,
    ValidServerTime = 1u << 1,
    ValidProfile = 1u << 2,
    PaymentInitialized = 1u << 3,
    UserIsBanned = 1u << 4,
};

enum class RequestPayoutResult : int32_t
{
    OnlineNotInitialized = 0,
    PaypalLoginFailed = 1,
    NotEnoughCurrency = 2,
    RequestPayoutFailed = 3,
    PayoutSuccessfull = 4,
};

// Brings the game online and keeps it there: waits for a network and the player's ids, creates the
// service client, gets a valid server time (a barred player never does), hands the downloaded profile to
// the save manager, loads the voucher balances and learns the payout currency. Afterwards it offers the
// features stepped-routine wrappers of the service calls, uploads the profile for the save manager, and
// refreshes the server time whenever the app comes back. Failures are values. Main thread only.
class OnlineManager : public PersistentSingleton<OnlineManager>, public ProfileUploader
{
public:
    static constexpr bool dynamicPayoutsEnabled = true;

    std::unique_ptr<Online::OnlineSdk> onlineSdk;
    Online::OnlineSdk* OnlineSdkRawObject() const { return onlineSdk.get(); }
    Engine::RoutineHandle uploadRunning;
    float VouchersToCurrency = 100000;
    std::string CurrencyString = "USD";

    // Before the first frame: the credentials (else ApiKeys::Default()) and the HTTP client the service
    // client shares (else its own). Tests give theirs.
    void UseApiKeys(Online::ApiKeys i_keys) { keys = std::move(i_keys); }
    void UseHttpClient(std::shared_ptr<Platform::HttpClient> i_http) { http = std::move(i_http); }

    // Who the player is: whoever learns the ids hands itself here while it lives and takes itself back
    // (Forget leaves another's in place). The start-up waits until one is known.
    static void UseIdentity(const Online::PlayerIdentity* i_identity) { identity = i_identity; }
    static void ForgetIdentity(const Online::PlayerIdentity* i_identity)
    {
        if (identity == i_identity) identity = nullptr;
    }

    // After an operation that may have moved the vault's balance (read it from VaultAmount()).
    static inline CallbackGenerics::EmptyVoidDelegate OnVaultRefreshed;
    // After an operation that may have moved the wallet's balance, with the vouchers it moved in (> 0)
    // or out (< 0); 0 when it moved none.
    static inline CallbackGenerics::GenericVoidDelegate<int32_t> OnWalletRefreshed;
    // Once the downloaded profile is in the save manager.
    static inline CallbackGenerics::EmptyVoidDelegate OnProfileLoaded;

    bool isInitialized() const { return initialized; }
    void SetState(OnlineState i_flag) { currentState |= static_cast<uint32_t>(i_flag); }
    void RemoveState(OnlineState i_flag) { currentState &= ~static_cast<uint32_t>(i_flag); }
    bool HasState(OnlineState i_flag) const { return (currentState & static_cast<uint32_t>(i_flag)) != 0; }
    bool IsLoggedIn() const { return HasState(OnlineState::LoggedIn); }
    bool IsCurrentTimeValid() const { return HasState(OnlineState::ValidServerTime); }
    bool IsUserBanned() const { return HasState(OnlineState::UserIsBanned); }
    bool HasInternet() const;
    // Seconds between reachability checks (while unreachable, a fifth of it, at least every second).
    double reachabilityRecheckSeconds = 5.0;
    Platform::ReachabilityMonitor* reachabilityMonitor() { return reachability.get(); }

    int32_t VaultAmount() const { return onlineSdk ? onlineSdk->VaultAmount() : -1; }
    int32_t WalletAmount() const { return onlineSdk ? onlineSdk->WalletAmount() : -1; }
    std::optional<std::string> CurrencySymbol() const { return CurrencySymbolOf(CurrencyString); }
    // "eur" gives "€", "gbp" "£", "usd" and "dollar" "$" (any case); any other code itself; "" none.
    static std::optional<std::string> CurrencySymbolOf(const std::string& i_code);

    // ProfileUploader: the save manager's uploads. One runs at a time; requests meanwhile are dropped.
    bool UploadSave(SaveObject& i_saveObject, Stored i_stored) override;
    // The same, with the handle of the running upload (the one already running, if any).
    Engine::RoutineHandle StartUpload(SaveObject& i_saveObject, Stored i_stored = {});

    // The profile answer could not be used this many times in a row (an unreadable answer); it is asked
    // again with the download's growing waits until one can be read.
    int32_t profileFailures() const { return unreadableProfiles; }
    // Since when (real time) the profile has been asked for; none once it arrived.
    std::optional<double> profileWaitingSince() const { return profileAskedAt; }
    // A line for the player while the start-up is stuck on the service: none while all is well.
    std::optional<std::string> StartupProblem() const;
    // Real seconds of failing profile answers before the player is told.
    static constexpr double kProblemShownAfterSeconds = 10.0;

    Engine::RoutineHandle RefreshVault();
    Engine::RoutineHandle RefreshWallet();
    // i_idempotencyKey: the same on each try of one action the caller repeats after a failure (a lost
    // answer then cannot move the vouchers twice); empty: a new action.
    Engine::RoutineHandle TransferToWallet(int32_t i_amount, std::function<void(bool)> i_successCallback,
                                           std::string i_idempotencyKey = {});
    Engine::RoutineHandle PostAdImpression(std::function<void(bool)> i_successCallback);
    Engine::RoutineHandle
    RetrieveDynamicPayoutOptions(std::function<void(std::optional<Online::PayoutOption>)> i_callback);
    Engine::RoutineHandle RetrieveDynamicPayoutsStatus(
        std::function<void(std::optional<std::vector<Online::WalletLog::Entry>>)> i_callback);
    Engine::RoutineHandle RequestDynamicPayout(int32_t i_payoutAmount,
                                               std::function<void(RequestPayoutResult)> i_resultCallback);
    Engine::RoutineHandle RetrieveDynamicCurrencyAndExchangeRate();

    // The start-up routine's handle, and the last server-time refresh's.
    const Engine::RoutineHandle& startup() const { return startupRoutine; }

protected:
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool i_paused) override;
    void OnDestroy() override;

private:
    static bool IdentityKnown();
    Engine::Routine Initialize();
    Engine::Routine RefreshServerTimeRoutine();
    Engine::Routine LoadProfile();
    Engine::Routine LoadPayoutSystem();
    Engine::Routine UploadRoutine(SaveObject* i_saveObject, Stored i_stored);
    Engine::Routine RefreshVaultRoutine();
    Engine::Routine RefreshWalletRoutine();
    Engine::Routine TransferToWalletRoutine(int32_t i_amount, std::function<void(bool)> i_successCallback,
                                            std::string i_idempotencyKey);
    Engine::Routine PostAdImpressionRoutine(std::function<void(bool)> i_successCallback);
    Engine::Routine
    DynamicPayoutOptionsRoutine(std::function<void(std::optional<Online::PayoutOption>)> i_callback);
    Engine::Routine DynamicPayoutsStatusRoutine(
        std::function<void(std::optional<std::vector<Online::WalletLog::Entry>>)> i_callback);
    Engine::Routine RequestDynamicPayoutRoutine(int32_t i_payoutAmount,
                                                std::function<void(RequestPayoutResult)> i_resultCallback);
    Engine::Routine CurrencyAndExchangeRateRoutine();
    // The dynamic PayPal option of the payout service, into *o_option; none on any failure.
    Engine::Routine
    RetrieveDynamicPayoutOptionsAsync(std::shared_ptr<std::optional<Online::PayoutOption>> o_option);

    static inline const Online::PlayerIdentity* identity = nullptr;

    std::optional<Online::ApiKeys> keys;
    std::shared_ptr<Platform::HttpClient> http;
    std::unique_ptr<Platform::ReachabilityMonitor> reachability;
    uint32_t currentState = 0;
    bool initialized = false;
    Engine::RoutineHandle startupRoutine;
    int32_t unreadableProfiles = 0;
    std::optional<double> profileAskedAt;
};
