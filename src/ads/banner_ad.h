#pragma once

#include "ads/ad_implementation.h"
#include "platform/sdk/ad_mediation_sdk.h"

#include <memory>

enum class BannerState : int
{
    InvalidState = 0,      // before the banner's callbacks are registered
    CanRequest = 1,        // no banner requested or shown
    RequestInProgress = 2, // a banner load was requested and has not answered
    ActiveBanner = 3,      // a banner is loaded and shown
};

// The bottom banner: at most one requested or shown at a time.
class BannerAd : public IAdImplementation
{
public:
    // The band the banner takes at the bottom of the canvas: a standard banner is 50 dp high, 150 canvas
    // units on the 1080-unit width of a phone at 3 pixels per dp.
    static constexpr float bandHeight = 150;

    explicit BannerAd(std::shared_ptr<Platform::AdMediationSdk> i_sdk);
    ~BannerAd() override;

    BannerState bannerState = BannerState::InvalidState;

    void RegisterCallbacks() override;
    // Asks for a standard banner at the bottom; only when none is requested or shown.
    void LoadBanner();
    void DestroyBanner();

private:
    void BannerOnAdLoadedEvent();
    void BannerOnAdLoadFailedEvent(const Platform::AdError& i_error);
    // The screens keep the band free from the request on, so nothing is covered when the banner appears.
    void KeepBand(bool i_keep);

    std::shared_ptr<Platform::AdMediationSdk> sdk;
    AdSdkSubscriptions subscriptions;
    bool keepsBand = false;
};
