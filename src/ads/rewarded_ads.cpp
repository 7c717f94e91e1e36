/*
 * Shows one rewarded video at a time and keeps two one-shot callbacks, one for the close and one
 * for the reward. The reward event pays without changing the state; the close or a failed show
 * returns it to NotPlaying, so the next request can pass. RegisterCallbacks has to come before the
 * first request.
 */
#include "ads/rewarded_ads.h"

#include "engine/debug.h"

RewardedAds::RewardedAds(std::shared_ptr<Platform::AdMediationSdk> i_sdk) : sdk(std::move(i_sdk)) {}

void RewardedAds::RegisterCallbacks()
{
    subscriptions.Clear();
    subscriptions.Add(sdk->onRewardedVideoAdOpened, [this] { RewardedVideoOnAdOpenedEvent(); });
    subscriptions.Add(sdk->onRewardedVideoAdShowFailed, [this](const Platform::AdError& i_error) {
        RewardedVideoOnAdShowFailedEvent(i_error);
    });
    subscriptions.Add(sdk->onRewardedVideoAdClosed, [this] { RewardedVideoOnAdClosedEvent(); });
    subscriptions.Add(sdk->onRewardedVideoAdRewarded,
                      [this](const Platform::AdPlacement&) { RewardedVideoOnAdRewardedEvent(); });
}

bool RewardedAds::RequestRewardedAdd(OnAdClosed i_adClosedCallback, OnAdRewarded i_adRewardedCallback)
{
    // Without the SDK's events nothing would ever end the show: it would block every later request.
    if (subscriptions.empty()) return false;
    if (state != PlayState::NotPlaying || !sdk->isRewardedVideoAvailable()) return false;
    (void)sdk->getPlacementInfo(rewardedVideoPlacement);
    // Set before the show call, so an event raised during it finds the state and both callbacks
    // ready.
    state = PlayState::WillPlay;
    adClosedCallback = std::move(i_adClosedCallback);
    adRewardedCallback = std::move(i_adRewardedCallback);
    sdk->showRewardedVideo(rewardedVideoPlacement);
    return true;
}

void RewardedAds::RewardedVideoOnAdOpenedEvent()
{
    if (state == PlayState::WillPlay) state = PlayState::Playing;
}

void RewardedAds::RewardedVideoOnAdRewardedEvent()
{
    // Dropped before it runs: a second report of the same reward pays nothing.
    OnAdRewarded rewarded = std::move(adRewardedCallback);
    adRewardedCallback = nullptr;
    if (rewarded) rewarded();
}

void RewardedAds::RewardedVideoOnAdClosedEvent()
{
    OnAdClosed closed = std::move(adClosedCallback);
    adClosedCallback = nullptr;
    // Reset before the callback runs, so the callback may itself request another video.
    state = PlayState::NotPlaying;
    // The rewarded callback stays: a reward reported after the close still pays, once.
    if (closed) closed();
}

void RewardedAds::RewardedVideoOnAdShowFailedEvent(const Platform::AdError& i_error)
{
    Engine::Debug::Log("[Ads] rewarded video did not show: " + std::to_string(i_error.code) + " " +
                       i_error.description);
    OnAdClosed closed = std::move(adClosedCallback);
    adClosedCallback = nullptr;
    // The show failed, so the reward callback is dropped as well; the close callback still runs to
    // tell the caller the request is over.
    adRewardedCallback = nullptr;
    state = PlayState::NotPlaying;
    if (closed) closed();
}
