#pragma once

#include "ads/ad_implementation.h"
#include "platform/sdk/ad_mediation_sdk.h"

#include <memory>

// The rewarded videos the features offer. One plays at a time; its closed callback runs when it is over
// (paid or not), its rewarded callback once when it earned the reward, also when that is reported after
// the close.
class RewardedAds : public IAdImplementation
{
public:
    enum class PlayState : int
    {
        NotPlaying = 0,
        WillPlay = 1,
        Playing = 2,
    };

    static constexpr const char* rewardedVideoPlacement = "DefaultRewardedVideo";

    explicit RewardedAds(std::shared_ptr<Platform::AdMediationSdk> i_sdk);

    void RegisterCallbacks() override;
    // False when one is already on its way or none is available; then neither callback will be called.
    bool RequestRewardedAdd(OnAdClosed i_adClosedCallback, OnAdRewarded i_adRewardedCallback);

    PlayState playState() const { return state; }
    bool hasClosedCallback() const { return static_cast<bool>(adClosedCallback); }
    bool hasRewardedCallback() const { return static_cast<bool>(adRewardedCallback); }

private:
    void RewardedVideoOnAdOpenedEvent();
    void RewardedVideoOnAdRewardedEvent();
    void RewardedVideoOnAdClosedEvent();
    void RewardedVideoOnAdShowFailedEvent(const Platform::AdError& i_error);

    std::shared_ptr<Platform::AdMediationSdk> sdk;
    PlayState state = PlayState::NotPlaying;
    OnAdClosed adClosedCallback;
    OnAdRewarded adRewardedCallback;
    AdSdkSubscriptions subscriptions;
};
