/*
 * Runs the banner through its states and reserves the bottom band of the safe area to match.
 * Registering the callbacks leads to CanRequest, LoadBanner to RequestInProgress, and the SDK's
 * answer to ActiveBanner or back to CanRequest; DestroyBanner also returns there. The band is held
 * from the request until a failure, a hide or destruction.
 */
#include "ads/banner_ad.h"

#include "engine/debug.h"
#include "engine/ui/safe_area.h"

BannerAd::BannerAd(std::shared_ptr<Platform::AdMediationSdk> i_sdk) : sdk(std::move(i_sdk)) {}

BannerAd::~BannerAd()
{
    // The safe area outlives this object, so a band still held would stay reserved with no banner
    // to fill it.
    KeepBand(false);
}

void BannerAd::KeepBand(bool i_keep)
{
    // Only a change reaches the safe area, so a banner that never took the band does not reset it.
    if (keepsBand == i_keep) return;
    keepsBand = i_keep;
    Engine::SafeArea::SetBottomBand(i_keep ? bandHeight : 0);
}

void BannerAd::RegisterCallbacks()
{
    // Clearing first keeps a second registration from handling each event twice.
    subscriptions.Clear();
    subscriptions.Add(sdk->onBannerAdLoaded, [this] { BannerOnAdLoadedEvent(); });
    subscriptions.Add(sdk->onBannerAdLoadFailed,
                      [this](const Platform::AdError& i_error) { BannerOnAdLoadFailedEvent(i_error); });
    subscriptions.Add(sdk->onBannerAdClicked, [] {});
    subscriptions.Add(sdk->onBannerAdScreenPresented, [] {});
    subscriptions.Add(sdk->onBannerAdScreenDismissed, [] {});
    subscriptions.Add(sdk->onBannerAdLeftApplication, [] {});
    bannerState = BannerState::CanRequest;
}

void BannerAd::LoadBanner()
{
    if (bannerState != BannerState::CanRequest) return;
    KeepBand(true);
    sdk->loadBanner(Platform::AdBannerSize::BANNER, Platform::AdBannerPosition::BOTTOM);
    bannerState = BannerState::RequestInProgress;
}

void BannerAd::DestroyBanner()
{
    sdk->destroyBanner();
    // Before the callbacks are registered a banner cannot be requested, and hiding does not change that.
    if (bannerState != BannerState::InvalidState) bannerState = BannerState::CanRequest;
    KeepBand(false);
}

void BannerAd::BannerOnAdLoadedEvent()
{
    if (bannerState == BannerState::RequestInProgress) {
        bannerState = BannerState::ActiveBanner;
        return;
    }
    // Hidden while it loaded: it must not stay on the screen.
    sdk->destroyBanner();
}

void BannerAd::BannerOnAdLoadFailedEvent(const Platform::AdError& i_error)
{
    Engine::Debug::Log("[Ads] banner did not load: " + std::to_string(i_error.code) + " " +
                       i_error.description);
    // A failure that arrives after a hide, or while a banner is up, leaves state and band alone.
    if (bannerState != BannerState::RequestInProgress) return;
    bannerState = BannerState::CanRequest;
    KeepBand(false);
}
