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
    explicit BannerAd(std::shared_ptr<Platform::AdMediationSdk> i_sdk);

    BannerState bannerState = BannerState::InvalidState;

    void RegisterCallbacks() override;
    // Asks for a standard banner at the bottom; only when none is requested or shown.
    void LoadBanner();
    void DestroyBanner();

private:
    void BannerOnAdLoadedEvent();
    void BannerOnAdLoadFailedEvent(const Platform::AdError& i_error);

    std::shared_ptr<Platform::AdMediationSdk> sdk;
    AdSdkSubscriptions subscriptions;
};
