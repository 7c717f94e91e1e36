/*
 * Start and a resume queue DelayedInit, which waits for the user id, the profile and the online
 * service before it calls the SDK's Init. Success starts the polling routine: each round asks the
 * back end for pending points, consumes them there and only then adds them to the profile.
 * Verification does not depend on that state: a status query ends in a handler or asks the player,
 * and a yes starts the face check, which ends in the same handlers. SDK answers pass through the
 * SDK's dispatcher and are dropped once the lifetime token has expired.
 */
#include "ads/adjoe_manager.h"

#include "analytics/tracking_manager.h"
#include "config/app_settings.h"
#include "core/global_callbacks.h"
#include "engine/debug.h"
#include "online/online_manager.h"
#include "persistence/save_manager.h"
#include "platform/sdk/desktop_offerwall_sdk.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

namespace {

Config::AppSettings DefaultSettings()
{
    return Config::LoadDefaultAppSettings().value_or(Config::AppSettings{});
}

// Both a wait condition of DelayedInit and its guard before userId is dereferenced.
bool UserIdKnown()
{
    return TrackingManager::exists() && TrackingManager::instance()->isInitialized();
}

bool SaveManagerReady()
{
    return SaveManager::exists();
}

bool OnlineInitialized()
{
    return OnlineManager::exists() && OnlineManager::instance()->isInitialized();
}

Online::OnlineSdk* ServiceClient()
{
    return OnlineManager::exists() ? OnlineManager::instance()->OnlineSdkRawObject() : nullptr;
}

// Each caller callback is copied before it runs: it may start a new verification, which replaces them.
void Invoke(const AdjoeManager::VerificationAction& i_callback)
{
    // An empty action is skipped, so a caller of VerifyIdentity may leave out the outcomes it does
    // not care about.
    if (const AdjoeManager::VerificationAction callback = i_callback) callback();
}

} // namespace

// --- set-up and lifecycle -----------------------------------------------------------------------

AdjoeManager::AdjoeManager() = default;
AdjoeManager::~AdjoeManager() = default;

void AdjoeManager::UseSettings(const Config::AppSettings& i_settings)
{
    settings = std::make_unique<Config::AppSettings>(i_settings);
}

void AdjoeManager::UseOfferwallSdk(std::unique_ptr<Platform::OfferwallSdk> i_sdk)
{
    sdk = std::move(i_sdk);
}

// Does nothing once an SDK is there, so one given through UseOfferwallSdk wins and repeated calls
// are harmless. StartVerification calls it too, since a verification may be asked for before Start
// has run.
void AdjoeManager::EnsureSetUp()
{
    if (sdk) return;
    if (!settings) settings = std::make_unique<Config::AppSettings>(DefaultSettings());
    Platform::DesktopOfferwallSettings vendor;
    vendor.serviceRootUrl = settings->serviceRootUrl;
    vendor.partnerSecret = settings->offerwallPartnerSecret;
    vendor.caFile = settings->serviceCaFile.string();
    sdk = std::make_unique<Platform::DesktopOfferwallSdk>(std::move(vendor));
}

void AdjoeManager::Start()
{
    EnsureSetUp();
    // Needs the SDK of the line above: the listener is set on it, and its callbacks keep a raw
    // pointer to it.
    ListenToOfferwall();
    // The engine reports no resume when the app starts, as the phones do: this is that first resume.
    StartDelayedInit(0);
}

void AdjoeManager::OnApplicationPause(bool i_paused)
{
    if (!i_paused) shown = false;
    // An initialisation under way is left alone in both directions: its answer will set the state,
    // and a second Init must not overlap it.
    if (initState == InitState::InitInProgress) return;
    if (i_paused) {
        initState = InitState::NotInitialized;
        // No polling while paused. The state goes back to the beginning, so the resume initialises
        // again and OnInitSuccess starts a new polling routine.
        StopCoroutine(refreshRewardsRoutine);
        refreshRewardsState = RefreshRewardsState::NotRefreshed;
        return;
    }
    StartDelayedInit(0);
}

// The weak pointers taken from this token expire here, which is what the callbacks test before
// they touch the manager.
void AdjoeManager::OnDestroy()
{
    // SDK callbacks still queued find the manager gone.
    lifetime.reset();
}

void AdjoeManager::ListenToOfferwall()
{
    std::weak_ptr<char> alive = lifetime;
    Platform::OfferwallSdk* vendor = sdk.get();
    // Each answer is handled on the main thread, and only while this manager lives.
    auto amount = [this, alive, vendor](int i_sign) {
        return [this, alive, vendor, i_sign](int32_t i_vouchers) {
            vendor->RunOnMainThread([this, alive, i_sign, i_vouchers] {
                if (alive.expired() || i_vouchers <= 0) return;
                // Summed in 64 bits and then clamped, so neither end can wrap: with 3 on their
                // way, a refusal of 5 gives -2 and is stored as 0.
                const int64_t next = int64_t{onTheirWay} + int64_t{i_sign} * i_vouchers;
                onTheirWay =
                    static_cast<int32_t>(std::clamp<int64_t>(next, 0, std::numeric_limits<int32_t>::max()));
            });
        };
    };
    Platform::OfferwallListener listener;
    listener.closed = OnMainThread([this] { OnOfferwallClosed(); });
    listener.earned = amount(1);
    listener.refused = amount(-1);
    sdk->SetOfferwallListener(std::move(listener));
}

void AdjoeManager::OnOfferwallClosed()
{
    shown = false;
    if (initState != InitState::Initialized) return;
    // The old routine may be deep in a long wait. A new one with factor 1 asks after 2 s and
    // returns to the short intervals, when fresh rewards are most likely.
    StopCoroutine(refreshRewardsRoutine);
    refreshRewardsRoutine = StartCoroutine(RefreshRewardsRoutine(1));
}

// --- initialisation -----------------------------------------------------------------------------

void AdjoeManager::StartDelayedInit(double i_delay)
{
    // One initialisation waits at a time: a resume during a retry's wait takes its place.
    StopCoroutine(initRoutine);
    initRoutine = StartCoroutine(DelayedInit(i_delay));
}

Engine::Routine AdjoeManager::DelayedInit(double i_delay)
{
    if (i_delay > 0) co_await Engine::WaitForSeconds(i_delay);
    co_await Engine::WaitUntil(UserIdKnown);
    co_await Engine::WaitUntil(SaveManagerReady);
    co_await Engine::WaitUntil(OnlineInitialized);
    // The waits above can take many frames, so the state is looked at again here. An Init or a
    // collection already running makes this attempt give up without queuing another.
    if (initState == InitState::InitInProgress || refreshRewardsState == RefreshRewardsState::InProgress)
        co_return;
    // The tracking manager goes only when the process ends.
    if (!UserIdKnown()) co_return;
    initState = InitState::InitInProgress;
    Platform::OfferwallInitOptions options;
    options.userId = *TrackingManager::instance()->userId;
    std::weak_ptr<char> alive = lifetime;
    Platform::OfferwallSdk* vendor = sdk.get();
    sdk->Init(appHash, options, OnMainThread([this] { OnInitSuccess(); }),
              [this, alive, vendor](const Platform::OfferwallSdkError& i_error) {
                  // The error is copied into the queued call, because the reference need not
                  // outlive the SDK's callback.
                  vendor->RunOnMainThread([this, alive, i_error] {
                      if (!alive.expired()) OnInitError(i_error);
                  });
              });
}

void AdjoeManager::OnInitSuccess()
{
    initState = InitState::Initialized;
    Engine::Debug::Log("[Offerwall] initialized");
    // Only one polling routine may run: without the stop, each new initialisation would add
    // another with its own timer.
    StopCoroutine(refreshRewardsRoutine);
    refreshRewardsRoutine = StartCoroutine(RefreshRewardsRoutine(1));
}

void AdjoeManager::OnInitError(const Platform::OfferwallSdkError& i_error)
{
    // FailedInit is not InitInProgress, so the retry gets past the check in DelayedInit, and a
    // pause or resume during the 30 s can still take over.
    initState = InitState::FailedInit;
    Engine::Debug::LogError(
        "[Offerwall] init failed: " + i_error.message +
        (i_error.innerMessage.empty() ? std::string() : " (" + i_error.innerMessage + ")") +
        "; retried in 30 s");
    StartDelayedInit(initRetrySeconds);
}

// --- the offerwall ------------------------------------------------------------------------------

bool AdjoeManager::CanShowOfferwall() const
{
    return initState == InitState::Initialized && sdk && sdk->CanShowOfferwall();
}

// Returns false with nothing shown, tracked or notified when the offerwall is not available. The
// shown flag is set before the listeners are told, so they already see offerwallShown() as true.
bool AdjoeManager::RequestOfferwall()
{
    if (!CanShowOfferwall()) return false;
    sdk->ShowOfferwall();
    shown = true;
    if (TrackingManager::exists()) TrackingManager::instance()->TrackAdjoeOpened();
    OnOfferwallOpened.NotifyAction();
    return true;
}

// An event sent before initialisation has succeeded is dropped, not kept for later.
void AdjoeManager::SendTeaserEvent()
{
    if (initState == InitState::Initialized && sdk) sdk->SendUserEvent(teaserUserEventId);
}

// --- collecting rewards -------------------------------------------------------------------------

void AdjoeManager::RefreshRewards()
{
    // InProgress turns away a second request while a collection runs; the next poll picks up
    // whatever it would have found.
    if (initState != InitState::Initialized || refreshRewardsState == RefreshRewardsState::InProgress) return;
    (void)PayoutPendingRewards();
}

Engine::Routine AdjoeManager::RefreshRewardsRoutine(int i_delayFactor)
{
    co_await Engine::WaitForSeconds(firstRefreshDelaySeconds);
    while (true) {
        // Tested anew in every round, so a poll that falls due during a collection waits for it to
        // end and is not lost.
        co_await Engine::WaitUntil([this] {
            return initState == InitState::Initialized &&
                   refreshRewardsState != RefreshRewardsState::InProgress;
        });
        RefreshRewards();
        // The interval doubles each round: started with factor 1 it waits 5 * 2 = 10 s, then 20 s,
        // then 40 s. With the first delay of 2 s, and leaving out time spent waiting above, the
        // polls come at about 2, 12, 32 and 72 s.
        co_await Engine::WaitForSeconds(refreshRewardsTimerSeconds * std::pow(2.0, i_delayFactor));
        ++i_delayFactor;
    }
}

int32_t AdjoeManager::PointsOf(const std::optional<Online::PendingRewards::Entry>& i_entry)
{
    // Truncation comes before the range test, so 12.9 is worth 12 and 2147483647.9 still fits as
    // 2147483647. A negative amount stays negative here; PayoutPendingRewards ignores anything
    // below 1.
    if (!i_entry) return 0;
    const double amount = std::trunc(i_entry->value.amount);
    // A cast of a value outside int's range is undefined: an answer like that is worth nothing.
    if (!std::isfinite(amount) || amount < std::numeric_limits<int32_t>::min() ||
        amount > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(amount);
}

// Looks every 0.2 s until the online manager has a valid time. False means that this manager or
// the online manager has gone, so the caller must stop; the token is tested first because the wait
// may outlive this object.
Engine::Task<bool> AdjoeManager::WaitForValidTime()
{
    std::weak_ptr<char> alive = lifetime;
    while (true) {
        if (alive.expired() || !OnlineManager::exists()) co_return false;
        if (OnlineManager::instance()->IsCurrentTimeValid()) co_return true;
        Engine::Task<void> pause = Engine::Delay(validTimePollSeconds);
        co_await pause;
    }
}

Engine::Task<void> AdjoeManager::PayoutPendingRewards()
{
    // Marked before the lock is awaited, so RefreshRewards and DelayedInit hold back. A pause can
    // reset this mark while a collection is still running; the lock then makes the next collection
    // wait its turn.
    refreshRewardsState = RefreshRewardsState::InProgress;
    std::weak_ptr<char> alive = lifetime;
    // Shared with the lock's core: safe to hold even if this manager goes meanwhile.
    Engine::AsyncLock::Releaser held = co_await payoutSemaphore.LockAsync();
    if (alive.expired()) co_return;
    try {
        Engine::Task<bool> firstWait = WaitForValidTime();
        const bool timeValid = co_await firstWait;
        Online::OnlineSdk* client = ServiceClient();
        if (timeValid && client) {
            Engine::Task<std::optional<Online::PendingRewards::Entry>> pending =
                client->GetPendingAdjoeClientRewards();
            const std::optional<Online::PendingRewards::Entry> entry = co_await pending;
            const int32_t points = PointsOf(entry);
            // Without a profile to hold them, the points stay pending on the back end.
            if (!alive.expired() && points >= 1 && SaveManager::exists()) {
                Engine::Task<bool> secondWait = WaitForValidTime();
                const bool validAgain = co_await secondWait;
                // Time has passed in the awaits, so both the valid time and the client are
                // obtained again; the earlier pointer may no longer hold.
                client = ServiceClient();
                if (validAgain && client) {
                    Engine::Task<bool> consume = client->ConsumeAdjoeRewards();
                    const bool consumed = co_await consume;
                    // Points are added only after the back end confirms it consumed them. If it
                    // does not, the profile stays as it was and a later poll can ask again, so the
                    // same entry is not paid twice.
                    if (consumed && !alive.expired()) AddOfferwallPoints(points);
                }
            }
        }
    } catch (...) {
        // Caught here so that the state still reaches Finished. Left at InProgress, it would keep
        // the polling routine waiting and block new collections.
        Engine::Debug::LogException(std::current_exception());
    }
    held.Release();
    // The members must not be touched if the manager went during an await. Finished means only
    // that the round is over, also when it found nothing or failed.
    if (alive.expired()) co_return;
    refreshRewardsState = RefreshRewardsState::Finished;
}

void AdjoeManager::AddOfferwallPoints(int32_t i_points)
{
    if (!SaveManager::exists()) {
        Engine::Debug::LogError("[Offerwall] " + std::to_string(i_points) +
                                " points consumed without a profile");
        return;
    }
    SaveManager* saves = SaveManager::instance();
    int32_t& points = saves->saveObject()->PiggyBankSave().AdjoeXP();
    // Saturates instead of overflowing: 2147483640 points plus 10 give 2147483647. The test
    // subtracts from the maximum, which cannot overflow because the caller passes at least 1.
    points = points > std::numeric_limits<int32_t>::max() - i_points ? std::numeric_limits<int32_t>::max()
                                                                     : points + i_points;
    // Floored at zero, since the back end may pay points this session never heard the offerwall
    // announce.
    onTheirWay = std::max(0, onTheirWay - i_points);
    Engine::Debug::Log("[Offerwall] " + std::to_string(i_points) + " offerwall points collected");
    // Told after the profile has changed, so a listener that reads the piggy bank finds the new
    // total.
    OnAdjoePayoutClaimedDelegate.NotifyAction(i_points);
    saves->RequestSave();
}

// --- identity verification ----------------------------------------------------------------------

void AdjoeManager::VerifyIdentity(std::function<void(VerificationAction, VerificationAction)> i_onNotVerified,
                                  VerificationAction i_onBeforeSuccess, VerificationAction i_onSuccess,
                                  std::function<void(const std::string&)> i_onFailure,
                                  VerificationAction i_onCancel, VerificationAction i_onPending,
                                  VerificationAction i_onTryAgainLater)
{
    // All the callbacks are in place before the query starts, because the handlers read them when
    // an answer lands, not when it was asked for.
    onNotVerified = std::move(i_onNotVerified);
    onBeforeSuccess = std::move(i_onBeforeSuccess);
    onSuccess = std::move(i_onSuccess);
    onFailure = std::move(i_onFailure);
    onCancel = std::move(i_onCancel);
    onPending = std::move(i_onPending);
    onTryAgainLater = std::move(i_onTryAgainLater);
    StartVerification();
}

// The SDK must be set before this is called. The token is tested inside the queued call, as the
// manager may go between the SDK's answer and its turn on the main thread.
std::function<void()> AdjoeManager::OnMainThread(std::function<void()> i_handle)
{
    std::weak_ptr<char> alive = lifetime;
    Platform::OfferwallSdk* vendor = sdk.get();
    return [alive, vendor, i_handle] {
        vendor->RunOnMainThread([alive, i_handle] {
            if (!alive.expired()) i_handle();
        });
    };
}

std::function<void(const Platform::OfferwallSdkError&)> AdjoeManager::OnMainThreadException()
{
    std::weak_ptr<char> alive = lifetime;
    Platform::OfferwallSdk* vendor = sdk.get();
    return [this, alive, vendor](const Platform::OfferwallSdkError& i_error) {
        vendor->RunOnMainThread([this, alive, i_error] {
            if (!alive.expired()) HandleException(i_error);
        });
    };
}

void AdjoeManager::StartVerification()
{
    EnsureSetUp();
    Platform::FaceVerificationStatusCallbacks answers;
    answers.verified = OnMainThread([this] { HandleSuccess(); });
    answers.notVerified = OnMainThread([this] { AskToVerify(); });
    answers.notInitialized = OnMainThread([this] { HandleError(notInitializedError); });
    answers.tosNotAccepted = OnMainThread([this] { HandleError(termsNotAcceptedError); });
    answers.pendingReview = OnMainThread([this] { HandlePending(); });
    answers.maxAttemptsReached = OnMainThread([this] { HandleTryAgainLater(); });
    answers.error = OnMainThreadException();
    sdk->FaceVerificationStatus(std::move(answers));
}

// Without a question handler the verification ends here, with no other callback. The two actions
// handed out may be kept by a popup for a long time, so each tests the token when it is pressed.
void AdjoeManager::AskToVerify()
{
    const auto ask = onNotVerified;
    if (!ask) return;
    std::weak_ptr<char> alive = lifetime;
    ask(
        [this, alive] {
            if (!alive.expired()) TriggerFaceVerification();
        },
        [this, alive] {
            if (!alive.expired()) HandleCancel();
        });
}

void AdjoeManager::TriggerFaceVerification()
{
    // The face check wants portrait; each of its answers below puts landscape back once the
    // caller's callbacks have run.
    SetOrientation(EScreenOrientation::Portrait);
    Platform::FaceVerificationCallbacks answers;
    answers.success = OnMainThread([this] { HandleSuccess(); });
    answers.alreadyVerified = OnMainThread([this] { HandleSuccess(); });
    answers.cancel = OnMainThread([this] {
        Invoke(onCancel);
        SetOrientation(EScreenOrientation::LandscapeLeft);
    });
    answers.notInitialized = OnMainThread([this] { HandleError(notInitializedError); });
    answers.tosNotAccepted = OnMainThread([this] { HandleError(termsNotAcceptedError); });
    // The vendor lets the player try again at once: the caller shows why it failed.
    answers.livenessCheckFailed = OnMainThread([this] { HandleError(livenessFailedError); });
    answers.pendingReview = OnMainThread([this] { HandlePending(); });
    answers.maxAttemptsReached = OnMainThread([this] { HandleTryAgainLater(); });
    answers.error = OnMainThreadException();
    sdk->FaceVerification(std::move(answers));
}

// Reached from the status query, when the player was verified earlier, as well as from the face
// check. The global listeners hear first, then onBeforeSuccess, then onSuccess.
void AdjoeManager::HandleSuccess()
{
    GlobalCallbacks::OnAdjoeVerificationSuccess.NotifyAction();
    Invoke(onBeforeSuccess);
    Invoke(onSuccess);
    SetOrientation(EScreenOrientation::LandscapeLeft);
}

void AdjoeManager::HandlePending()
{
    GlobalCallbacks::OnAdjoeVerificationPending.NotifyAction();
    Invoke(onPending);
    SetOrientation(EScreenOrientation::LandscapeLeft);
}

void AdjoeManager::HandleTryAgainLater()
{
    GlobalCallbacks::OnAdjoeVerificationTryAgain.NotifyAction();
    Invoke(onTryAgainLater);
    SetOrientation(EScreenOrientation::LandscapeLeft);
}

void AdjoeManager::HandleError(const std::string& i_error)
{
    GlobalCallbacks::OnAdjoeVerificationFailure.NotifyAction();
    if (const auto failure = onFailure) failure(i_error);
    SetOrientation(EScreenOrientation::LandscapeLeft);
}

void AdjoeManager::HandleException(const Platform::OfferwallSdkError& i_error)
{
    HandleError(i_error.message + "\n" + i_error.innerMessage);
}

// The player declined the question, so portrait was not requested and there is no orientation to
// put back.
void AdjoeManager::HandleCancel()
{
    Invoke(onCancel);
}
