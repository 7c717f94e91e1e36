#pragma once

#include "engine/object.h"
#include "engine/task.h"
#include "platform/sdk/ad_mediation_sdk.h"
#include "platform/sdk/desktop_ad_views.h"

#include <cstddef>
#include <memory>
#include <string>

namespace Platform {

// How the desktop's ads behave: whether each kind fills, how long loads and videos take, and the faults
// a real network shows now and then. Tests change these while the game runs.
struct DesktopAdMediationSettings
{
    bool bannerFill = true;
    bool interstitialFill = true;
    bool rewardedFill = true;
    double loadSeconds = 1.0;            // until a load answers (real seconds of the engine clock)
    double interstitialSeconds = 5.0;    // an interstitial plays this long before it can be closed
    double rewardedSeconds = 15.0;       // a rewarded video plays this long before it pays
    bool showsFail = false;              // every show fails, as with a broken connection
    bool rewardAfterClose = false;       // the reward is reported after the close, as some networks do
    double revenuePerImpression = 0.004; // reported with every impression, in USD
};

// The desktop build's ad mediation: no vendor, the ads are the game's own full-screen overlay with a
// countdown and a close button (DesktopAdOverlay) and a bottom strip (DesktopBannerView). Rewarded
// videos load by themselves after the initialisation and after each show; interstitials on request.
// Every answer comes in a later frame, on the main thread, as the phones' SDK gives them.
class DesktopAdMediationSdk final : public AdMediationSdk
{
public:
    explicit DesktopAdMediationSdk(DesktopAdMediationSettings i_settings = {});
    ~DesktopAdMediationSdk() override;

    void Init(const std::string& i_appKey, std::function<void()> i_onInitialized) override;
    bool isInitialized() const override { return initialized; }
    void onApplicationPause(bool i_isPaused) override;

    void loadBanner(AdBannerSize i_size, AdBannerPosition i_position) override;
    void destroyBanner() override;

    void loadInterstitial() override;
    bool isInterstitialReady() const override { return interstitialReady; }
    void showInterstitial() override { showInterstitial(""); }
    void showInterstitial(const std::string& i_placementName) override;

    bool isRewardedVideoAvailable() const override { return rewardedAvailable; }
    std::optional<AdPlacement> getPlacementInfo(const std::string& i_placementName) const override;
    void showRewardedVideo(const std::string& i_placementName) override;

    DesktopAdMediationSettings& settings() { return config; }
    // The overlay of the ad playing now, or none.
    DesktopAdOverlay* overlay() const { return playing.get(); }
    bool bannerShown() const { return banner.exists(); }
    bool paused() const { return isPaused; }
    std::size_t bannerLoads() const { return bannerLoadCount; }
    std::size_t interstitialLoads() const { return interstitialLoadCount; }

private:
    void LoadRewardedVideo();
    AdImpression Impression(const char* i_adUnit, const std::string& i_placement) const;
    void OnRewardedCompleted(const std::string& i_placement);
    void OnRewardedClosed(const std::string& i_placement);
    // i_work in the next frame, or after i_seconds of the engine clock's real time; dropped with the SDK.
    void Later(std::function<void()> i_work);
    void After(double i_seconds, std::function<void()> i_work);
    static Engine::Task<void> AfterTask(double i_seconds, std::weak_ptr<char> i_alive,
                                        std::function<void()> i_work);

    DesktopAdMediationSettings config;
    bool initialized = false;
    bool isPaused = false;
    bool interstitialLoading = false;
    bool interstitialReady = false;
    bool rewardedLoading = false;
    bool rewardedAvailable = false;
    bool rewardEarned = false;
    std::size_t bannerLoadCount = 0;
    std::size_t interstitialLoadCount = 0;
    Engine::Handle<DesktopAdOverlay> playing;
    Engine::Handle<DesktopBannerView> banner;
    std::shared_ptr<char> lifetime = std::make_shared<char>();
};

} // namespace Platform
