/*
 * Runs the start-up as a chain of coroutines that wait for each other: network, player ids,
 * service client, server time, then profile and balances side by side, and last the payout
 * currency. Progress is kept as flags in currentState, and most features stay closed until
 * initialized is set. Update keeps polling the reachability monitor, since the waits depend on it.
 * After the start-up, a pause drops the valid-time flag and a return asks for the time again.
 */
#include "online/online_manager.h"

#include "engine/debug.h"
#include "engine/time.h"
#include "persistence/save_manager.h"

#include <algorithm>
#include <cctype>
#include <locale>

namespace {

bool SaveManagerLives()
{
    return SaveManager::instance() != nullptr;
}

std::string Lower(std::string i_text)
{
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    std::transform(i_text.begin(), i_text.end(), i_text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return i_text;
}

} // namespace

std::optional<std::string> OnlineManager::CurrencySymbolOf(const std::string& i_code)
{
    if (i_code.empty()) return std::nullopt;
    const std::string code = Lower(i_code);
    if (code == "eur") return "\u20AC";
    if (code == "gbp") return "\u00A3";
    if (code == "usd" || code == "dollar") return "$";
    // An unlisted code goes back as it was given, not lowered: "CHF" stays "CHF".
    return i_code;
}

bool OnlineManager::IdentityKnown()
{
    // A settled advertising id may still be absent; Initialize then passes an empty one.
    return identity && identity->PlayerId() && !identity->PlayerId()->empty() &&
           identity->AdvertisingIdSettled();
}

bool OnlineManager::HasInternet() const
{
    return reachability && reachability->reachable();
}

void OnlineManager::Start()
{
    if (!keys) keys = Online::ApiKeys::Default();
    reachability = std::make_unique<Platform::ReachabilityMonitor>(keys->serviceRootUrl);
    reachability->recheckWhileReachableSeconds = reachabilityRecheckSeconds;
    // Capped at one second: 5 s gives 1, 2 s gives 0.4, and 20 s gives 1 rather than 4.
    reachability->recheckWhileUnreachableSeconds = std::min(1.0, reachabilityRecheckSeconds / 5);
    reachability->Poll(Engine::Time::realtimeSinceStartupAsDouble());
    startupRoutine = StartCoroutine(Initialize());
}

void OnlineManager::Update()
{
    if (reachability) reachability->Poll(Engine::Time::realtimeSinceStartupAsDouble());
}

void OnlineManager::OnDestroy()
{
    // LoadProfile gave the save manager a pointer to this object, so it must be withdrawn before
    // the object goes.
    if (SaveManager* saves = SaveManager::instance()) saves->SetUploader(nullptr);
}

Engine::Routine OnlineManager::Initialize()
{
    // Numbers and dates are written and read with "." from here on, whatever the device's locale.
    std::locale::global(std::locale::classic());
    const auto hasInternet = [this] { return HasInternet(); };
    co_await Engine::WaitUntil(hasInternet);
    co_await Engine::WaitUntil(IdentityKnown);
    // The network may have gone while the ids were awaited.
    co_await Engine::WaitUntil(hasInternet);

    // ForgetIdentity may have run during that wait; the start-up then ends with initialized still
    // false.
    if (!identity || !identity->PlayerId()) co_return;
    onlineSdk = std::make_unique<Online::OnlineSdk>(*identity->PlayerId(), identity->AdvertisingIdOrEmpty(),
                                                    *keys, identity->DeviceSecret(), http);
    SetState(OnlineState::LoggedIn);

    co_await RefreshServerTimeRoutine();
    const auto timeValid = [this] { return IsCurrentTimeValid(); };
    // A barred player stays here, as only a readable time sets the flag.
    co_await Engine::WaitUntil(timeValid);

    // Both are started before either is awaited, so they overlap. A failed wallet just leaves
    // PaymentInitialized unset, while the profile is asked for until it can be read.
    const Engine::RoutineHandle profile = StartCoroutine(LoadProfile());
    const Engine::RoutineHandle payout = StartCoroutine(LoadPayoutSystem());
    co_await Engine::WaitForRoutine(profile);
    co_await Engine::WaitForRoutine(payout);

    initialized = true;
    co_await CurrencyAndExchangeRateRoutine();
}

Engine::Routine OnlineManager::RefreshServerTimeRoutine()
{
    Engine::Task<std::optional<TimerUtility::DateTime>> time = onlineSdk->GetServerTime();
    co_await Engine::WaitForTaskCompletion(time);
    if (!time.IsCompletedSuccessfully()) co_return;
    const std::optional<TimerUtility::DateTime>& now = time.Result();
    if (!now) {
        SetState(OnlineState::UserIsBanned);
        co_return;
    }
    // The clock is set before the flag, so whoever sees the flag reads server time.
    TimerUtility::SetServerDateTime(*now);
    SetState(OnlineState::ValidServerTime);
}

Engine::Routine OnlineManager::LoadProfile()
{
    profileAskedAt = Engine::Time::realtimeSinceStartupAsDouble();
    std::optional<SaveObject> downloaded;
    // An answer that cannot be read is a failure like any other: asked again after 1, 3, 7, ... s.
    for (int64_t delay = 0;; delay = delay * 2 + 1) {
        Engine::Task<std::optional<SaveObject>> download = onlineSdk->DownloadUserProfile(delay);
        co_await Engine::WaitForTaskCompletion(download);
        if (download.IsCompletedSuccessfully() && download.Result()) {
            downloaded = std::move(*download.State()->value.value());
            break;
        }
        ++unreadableProfiles;
        Engine::Debug::LogError("[Online] The profile answer could not be read (" +
                                std::to_string(unreadableProfiles) + " in a row); asking again in " +
                                std::to_string(delay * 2 + 1) + " s");
    }
    auto profile = std::make_unique<SaveObject>(std::move(*downloaded));
    co_await Engine::WaitUntil(SaveManagerLives);
    SaveManager* saves = SaveManager::instance();
    saves->SetUploader(this);
    if (identity && identity->PlayerId()) saves->SetProfileOwner(*identity->PlayerId());
    saves->LoadSaveFromServer(std::move(profile));
    profileAskedAt.reset();
    unreadableProfiles = 0;
    SetState(OnlineState::ValidProfile);
    OnProfileLoaded.NotifyAction();
}

std::optional<std::string> OnlineManager::StartupProblem() const
{
    // Errors the client retries by itself are not counted, so the line needs an unreadable answer
    // as well as 10 s of waiting: unreadable at 2 s shows nothing until 10 s.
    if (unreadableProfiles == 0 || !profileAskedAt ||
        Engine::Time::realtimeSinceStartupAsDouble() - *profileAskedAt < kProblemShownAfterSeconds)
        return std::nullopt;
    return "Your game data could not be loaded from the server.\nTrying again, please wait...";
}

Engine::Routine OnlineManager::LoadPayoutSystem()
{
    Engine::Task<bool> wallet = onlineSdk->InitializeWalletSystem();
    co_await Engine::WaitForTaskCompletion(wallet);
    if (wallet.IsCompletedSuccessfully() && wallet.Result()) SetState(OnlineState::PaymentInitialized);
}

void OnlineManager::OnApplicationPause(bool i_paused)
{
    // During the start-up the flag must stay, since Initialize waits on it.
    if (!initialized) return;
    if (i_paused)
        RemoveState(OnlineState::ValidServerTime);
    else
        StartCoroutine(RefreshServerTimeRoutine());
}
