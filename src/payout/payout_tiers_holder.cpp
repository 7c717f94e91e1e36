/*
 * Keeps the last payout providers that could be read. Waking and coming back from a pause both
 * start the same reload routine, which waits for the online manager, asks, and repeats until an
 * answer arrives. Only a successful answer replaces the stored list.
 */
#include "payout/payout_tiers_holder.h"

#include "engine/debug.h"
#include "online/online_manager.h"

namespace {

bool OnlineReady()
{
    const OnlineManager* online = OnlineManager::instance();
    return online && online->isInitialized() && online->IsCurrentTimeValid() && online->OnlineSdkRawObject();
}

} // namespace

const std::vector<Online::PayoutOption>* PayoutTiersHolder::FirstProviderOptions() const
{
    // An empty list counts as none, since front() needs an element. The pointer returned leads
    // into cachedProvider, so do not keep it across a reload: OptionsFunc replaces the list.
    if (!HasCachedTiers()) return nullptr;
    return &cachedProvider->front().options;
}

void PayoutTiersHolder::OptionsFunc(std::vector<Online::PayoutProvider> i_result)
{
    cachedProvider = std::move(i_result);
}

void PayoutTiersHolder::OnAwake()
{
    StartReload();
}

void PayoutTiersHolder::OnApplicationPause(bool i_paused)
{
    if (!i_paused) StartReload();
}

void PayoutTiersHolder::StartReload()
{
    // A reload still waiting or retrying carries on, so a resume never adds a second one.
    if (reloadRunning.IsRunning()) return;
    reloadRunning = StartCoroutine(Reload());
}

Engine::Routine PayoutTiersHolder::Reload()
{
    for (;;) {
        if (!OnlineReady()) co_await Engine::WaitUntil(&OnlineReady);
        // The online manager may go between frames: ask again after the wait.
        OnlineManager* online = OnlineManager::instance();
        // This does not spin: without the manager or its SDK object OnlineReady is false, so the
        // next pass waits.
        if (!online || !online->OnlineSdkRawObject()) continue;
        Engine::Task<std::optional<Online::RetrievePayoutProvidersResult>> options =
            online->OnlineSdkRawObject()->RetrievePayoutOptions();
        co_await Engine::WaitForTaskCompletion(options);
        if (options.IsCompletedSuccessfully() && options.Result()) {
            OptionsFunc(std::move(options.Result()->arrayContainer));
            co_return;
        }
        // What was loaded before stays: an answer that cannot be read says nothing about the tiers.
        Engine::Debug::LogWarning("[PayoutTiers] the payout options could not be read; asking again in " +
                                  std::to_string(static_cast<int>(retrySeconds)) + " s");
        co_await Engine::WaitForSeconds(retrySeconds);
    }
}
