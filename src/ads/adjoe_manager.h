#pragma once

#include "core/callback_lists.h"
#include "core/singletons.h"
#include "engine/async_lock.h"
#include "engine/routine.h"
#include "engine/task.h"
#include "online/wallet_messages.h"
#include "platform/sdk/offerwall_sdk.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Config {
struct AppSettings;
}

enum class InitState : int
{
    NotInitialized = 0,
    InitInProgress = 1,
    FailedInit = 2,
    Initialized = 3,
};

enum class RefreshRewardsState : int
{
    NotRefreshed = 0,
    InProgress = 1,
    Finished = 2,
    Failed = 3, // kept for the stored meaning; no path sets it
};

// Where the verification wants the screen; the desktop window keeps its shape and only remembers it.
enum class EScreenOrientation : int
{
    Portrait = 0,
    LandscapeLeft = 1,
};

// The offerwall: initialises its SDK with the attribution user id once the online machinery is ready (again
// after every pause, and every 30 s after a failure), collects the rewards the vendor credited on the back
// end with a growing poll interval and adds them to the piggy bank's offerwall points, opens the offerwall,
// and runs the identity (face) verification of the payout flow, turning its many outcomes into a few caller
// callbacks. Main thread only: every SDK callback is handed to the SDK's main-thread dispatcher first.
class AdjoeManager : public PersistentSingleton<AdjoeManager>
{
public:
    static constexpr const char* defaultAppHash = "5d1e0c7a9b3f48e2a6c4d8f0b2e7a913";
    static constexpr double refreshRewardsTimerSeconds = 5;
    static constexpr double firstRefreshDelaySeconds = 2;
    static constexpr double initRetrySeconds = 30;
    static constexpr double validTimePollSeconds = 0.2;
    static constexpr int teaserUserEventId = 14;

    static constexpr const char* notInitializedError = "Verification failed.\n Adjoe SDK is not initialized.";
    static constexpr const char* termsNotAcceptedError =
        "Verification failed.\n Terms of Service were not accepted.";
    static constexpr const char* livenessFailedError =
        "Verification failed.\n The liveness check did not pass.";

    InitState initState = InitState::NotInitialized;
    RefreshRewardsState refreshRewardsState = RefreshRewardsState::NotRefreshed;
    // Notified with the points after each successful collection. The piggy bank registers while it is
    // enabled and refreshes its meters; the points are already in the profile's piggy-bank record (axp).
    CallbackGenerics::GenericVoidDelegate<int> OnAdjoePayoutClaimedDelegate;
    // After the offerwall was opened for the player (the reward popup waits for the visit's collection).
    CallbackGenerics::EmptyVoidDelegate OnOfferwallOpened;
    // Opened and not yet closed (a resume counts as closed: on a phone it is the way back to the game).
    bool offerwallShown() const { return shown; }
    Engine::RoutineHandle refreshRewardsRoutine;
    Engine::AsyncLock payoutSemaphore;
    std::string appHash = defaultAppHash; // scene-set; 32 lower-case hexadecimal digits
    std::string PrivacyPolicyUrl = "https://reelvault.example/privacy"; // no part of the game reads it

    // The verification's caller callbacks: process-wide, replaced by each VerifyIdentity, never cleared.
    using VerificationAction = std::function<void()>;
    static inline std::function<void(VerificationAction, VerificationAction)> onNotVerified;
    static inline VerificationAction onBeforeSuccess;
    static inline VerificationAction onSuccess;
    static inline std::function<void(const std::string&)> onFailure;
    static inline VerificationAction onCancel;
    static inline VerificationAction onPending;
    static inline VerificationAction onTryAgainLater;

    AdjoeManager();
    ~AdjoeManager() override;

    // Before the first frame: the settings the desktop SDK is made on (else reelvault.toml is read), or the
    // SDK itself. Tests give theirs.
    void UseSettings(const Config::AppSettings& i_settings);
    void UseOfferwallSdk(std::unique_ptr<Platform::OfferwallSdk> i_sdk);
    Platform::OfferwallSdk* offerwallSdk() const { return sdk.get(); }

    bool CanShowOfferwall() const;
    bool RequestOfferwall();
    void SendTeaserEvent();
    void RefreshRewards();
    void VerifyIdentity(std::function<void(VerificationAction, VerificationAction)> i_onNotVerified,
                        VerificationAction i_onBeforeSuccess, VerificationAction i_onSuccess,
                        std::function<void(const std::string&)> i_onFailure, VerificationAction i_onCancel,
                        VerificationAction i_onPending, VerificationAction i_onTryAgainLater);

    EScreenOrientation requestedOrientation() const { return orientation; }
    // Vouchers the offerwall's plays earned that have not reached the piggy bank yet: the vendor still has
    // to credit them, or the next poll still has to collect them.
    int32_t vouchersOnTheirWay() const { return onTheirWay; }
    // The points a pending entry is worth: its amount truncated toward zero; 0 without an entry, or for an
    // amount that is not a number or does not fit.
    static int32_t PointsOf(const std::optional<Online::PendingRewards::Entry>& i_entry);

protected:
    void Start() override;
    void OnApplicationPause(bool i_paused) override;
    void OnDestroy() override;

private:
    void EnsureSetUp();
    void StartDelayedInit(double i_delay);
    Engine::Routine DelayedInit(double i_delay);
    void OnInitSuccess();
    void OnInitError(const Platform::OfferwallSdkError& i_error);
    Engine::Routine RefreshRewardsRoutine(int i_delayFactor);
    Engine::Task<void> PayoutPendingRewards();
    Engine::Task<bool> WaitForValidTime();
    void AddOfferwallPoints(int32_t i_points);
    void ListenToOfferwall();
    // Closing the offerwall is where a phone resumes the game: the poll starts over, 2 s later.
    void OnOfferwallClosed();

    void StartVerification();
    void AskToVerify();
    void TriggerFaceVerification();
    void HandleSuccess();
    void HandlePending();
    void HandleTryAgainLater();
    void HandleError(const std::string& i_error);
    void HandleException(const Platform::OfferwallSdkError& i_error);
    void HandleCancel();
    void SetOrientation(EScreenOrientation i_orientation) { orientation = i_orientation; }
    // SDK answers that run their handling through the SDK's dispatcher, and only while this manager lives.
    std::function<void()> OnMainThread(std::function<void()> i_handle);
    std::function<void(const Platform::OfferwallSdkError&)> OnMainThreadException();

    std::unique_ptr<Config::AppSettings> settings;
    std::unique_ptr<Platform::OfferwallSdk> sdk;
    Engine::RoutineHandle initRoutine;
    EScreenOrientation orientation = EScreenOrientation::Portrait;
    bool shown = false;
    int32_t onTheirWay = 0;
    std::shared_ptr<char> lifetime = std::make_shared<char>();
};
