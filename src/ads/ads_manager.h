#pragma once

#include "ads/banner_ad.h"
#include "ads/interstital_videos.h"
#include "ads/rewarded_ads.h"
#include "core/singletons.h"
#include "engine/math.h"
#include "engine/routine.h"
#include "platform/sdk/ad_mediation_sdk.h"

#include <memory>
#include <string>

// The game's only door to the ad mediation SDK: the bottom banner, the slot machine's interstitials and
// the features' rewarded videos, each with its own small state machine. It never initialises the SDK:
// the install attribution does, and the tracking manager says so (ironsourceInitialized); only then are
// the SDK's events subscribed to. A rewarded video that pays is also posted as an ad impression, which
// credits the player's vault.
class AdsManager : public PersistentSingleton<AdsManager>
{
public:
    static constexpr const char* rewardedVideoPlacement = "DefaultRewardedVideo";
    // The ad SDK's app key for Android: configuration. The attribution initialises the SDK with the key
    // of its own settings ([ads] app_key).
    std::string androidAppKey;

    // Before the first frame: the ad SDK the attribution initialises. Without one no ad ever plays.
    void UseAdSdk(std::shared_ptr<Platform::AdMediationSdk> i_sdk);

    // True when a rewarded video is being shown; false when none can be now, and then neither callback is
    // called. The reward also starts the online manager's impression post.
    bool RequestRewardedAd(OnAdClosed i_adClosedCallback, OnAdRewarded i_adRewardedCallback);
    // True when an interstitial is being shown (default placement); false otherwise, and then
    // i_OnVideoFinished is not called.
    bool RequestInterstial(OnInterstitalVideoFinished i_OnVideoFinished);
    void ShowBanner();
    void HideBanner();
    BannerState GetBannerState() const;
    // Where the banner lies on the canvas when it is up (the screens keep it free while it is asked for).
    static Engine::RectF BannerBand();

    bool isInitialized() const { return initialized; }
    Platform::AdMediationSdk* adSdk() const { return sdk.get(); }
    const BannerAd* banner() const { return bannerAd.get(); }
    const InterstitalVideos* interstitials() const { return interstitalVideos.get(); }
    const RewardedAds* rewardedAds() const { return rewarded.get(); }

protected:
    void Start() override;
    void OnApplicationPause(bool i_paused) override;

private:
    Engine::Routine WaitForAdSdk();
    // Registers the callbacks of the rewarded, banner and interstitial objects, in this order.
    void Initialize();
    void PostImpression();

    std::shared_ptr<Platform::AdMediationSdk> sdk;
    std::unique_ptr<BannerAd> bannerAd;
    std::unique_ptr<RewardedAds> rewarded;
    std::unique_ptr<InterstitalVideos> interstitalVideos;
    bool initialized = false;
};
