#pragma once

#include "engine/ui/ui_event.h"
#include "platform/sdk/ad_impression.h"

#include <functional>
#include <optional>
#include <string>

namespace Platform {

// Why an ad did not load or show.
struct AdError
{
    int code = 0;
    std::string description;
};

// A rewarded placement as the mediation configures it.
struct AdPlacement
{
    std::string placementName;
    std::string rewardName;
    int rewardAmount = 0;
};

enum class AdBannerSize
{
    BANNER, // the standard 320 x 50 banner
};

enum class AdBannerPosition
{
    TOP,
    BOTTOM,
};

// The ad mediation SDK: banner, interstitial and rewarded video, and the impression events. The app never
// initialises it: the install attribution does (Init), and says so. Events are raised on the main thread,
// in a later frame than the call that caused them.
class AdMediationSdk
{
public:
    virtual ~AdMediationSdk() = default;

    // Called by the attribution with the app key of its settings; i_onInitialized once the SDK is ready.
    virtual void Init(const std::string& i_appKey, std::function<void()> i_onInitialized) = 0;
    // The player the network's server-to-server reports of rewarded ads name (the back end's user id).
    virtual void setUserId(const std::string& i_userId) = 0;
    virtual bool isInitialized() const = 0;

    virtual void onApplicationPause(bool i_isPaused) = 0;

    // The SDK shows a banner once it has loaded it.
    virtual void loadBanner(AdBannerSize i_size, AdBannerPosition i_position) = 0;
    virtual void destroyBanner() = 0;

    virtual void loadInterstitial() = 0;
    virtual bool isInterstitialReady() const = 0;
    virtual void showInterstitial() = 0;
    virtual void showInterstitial(const std::string& i_placementName) = 0;

    virtual bool isRewardedVideoAvailable() const = 0;
    virtual std::optional<AdPlacement> getPlacementInfo(const std::string& i_placementName) const = 0;
    virtual void showRewardedVideo(const std::string& i_placementName) = 0;

    // --- events ---
    Engine::UiEvent<> onBannerAdLoaded;
    Engine::UiEvent<AdError> onBannerAdLoadFailed;
    Engine::UiEvent<> onBannerAdClicked;
    Engine::UiEvent<> onBannerAdScreenPresented;
    Engine::UiEvent<> onBannerAdScreenDismissed;
    Engine::UiEvent<> onBannerAdLeftApplication;

    Engine::UiEvent<> onInterstitialAdReady;
    Engine::UiEvent<AdError> onInterstitialAdLoadFailed;
    Engine::UiEvent<> onInterstitialAdShowSucceeded;
    Engine::UiEvent<AdError> onInterstitialAdShowFailed;
    Engine::UiEvent<> onInterstitialAdClicked;
    Engine::UiEvent<> onInterstitialAdOpened;
    Engine::UiEvent<> onInterstitialAdClosed;
    // Demand-only interstitials, by instance id (this game asks for none).
    Engine::UiEvent<std::string> onInterstitialAdReadyDemandOnly;
    Engine::UiEvent<std::string, AdError> onInterstitialAdLoadFailedDemandOnly;
    Engine::UiEvent<std::string, AdError> onInterstitialAdShowFailedDemandOnly;
    Engine::UiEvent<std::string> onInterstitialAdClickedDemandOnly;
    Engine::UiEvent<std::string> onInterstitialAdOpenedDemandOnly;
    Engine::UiEvent<std::string> onInterstitialAdClosedDemandOnly;

    Engine::UiEvent<> onRewardedVideoAdOpened;
    Engine::UiEvent<AdError> onRewardedVideoAdShowFailed;
    Engine::UiEvent<> onRewardedVideoAdClosed;
    Engine::UiEvent<AdPlacement> onRewardedVideoAdRewarded;

    Engine::UiEvent<AdImpression> onImpressionSuccess;
};

} // namespace Platform
