/*
 * Polls from a coroutine until the tracking manager reports the ad SDK as initialised, then
 * subscribes the three ad objects to its events. UseAdSdk creates those objects, so it must run
 * before the wait ends; otherwise Initialize logs an error and the coroutine finishes without
 * subscribing. With no SDK given, ad requests return false and the banner calls do nothing.
 */
#include "ads/ads_manager.h"

#include "analytics/tracking_manager.h"
#include "engine/debug.h"
#include "engine/ui/rect_transform.h"
#include "online/online_manager.h"

namespace {

// Polled by the wait, possibly before a tracking manager is there, so exists() is tested before
// the instance is used.
bool AdSdkReported()
{
    return TrackingManager::exists() && TrackingManager::instance()->ironsourceInitialized;
}

} // namespace

void AdsManager::UseAdSdk(std::shared_ptr<Platform::AdMediationSdk> i_sdk)
{
    sdk = std::move(i_sdk);
    if (!sdk) return;
    // The banner starts in InvalidState, so a ShowBanner before Initialize requests nothing and is
    // not remembered.
    bannerAd = std::make_unique<BannerAd>(sdk);
    rewarded = std::make_unique<RewardedAds>(sdk);
    interstitalVideos = std::make_unique<InterstitalVideos>(sdk);
}

void AdsManager::Start()
{
    StartCoroutine(WaitForAdSdk());
}

Engine::Routine AdsManager::WaitForAdSdk()
{
    co_await Engine::WaitUntil(AdSdkReported);
    Initialize();
}

void AdsManager::Initialize()
{
    if (initialized) return;
    if (!sdk) {
        Engine::Debug::LogError("[Ads] the ad SDK is initialised but the ads manager was given none: no ads");
        return;
    }
    // The attribution has answered by now: the network's reports of rewarded ads name this player.
    if (TrackingManager* tracking = TrackingManager::instance(); tracking && tracking->userId)
        sdk->setUserId(*tracking->userId);
    rewarded->RegisterCallbacks();
    bannerAd->RegisterCallbacks();
    interstitalVideos->RegisterCallbacks();
    // Set after all three registrations, so isInitialized() also means that the subscriptions are
    // in place.
    initialized = true;
    Engine::Debug::Log("[Ads] ads manager ready");
}

void AdsManager::OnApplicationPause(bool i_paused)
{
    if (sdk) sdk->onApplicationPause(i_paused);
}

bool AdsManager::RequestRewardedAd(OnAdClosed i_adClosedCallback, OnAdRewarded i_adRewardedCallback)
{
    if (!rewarded) return false;
    return rewarded->RequestRewardedAdd(std::move(i_adClosedCallback),
                                        [this, paid = std::move(i_adRewardedCallback)] {
                                            // Posted before the feature's own callback, and also
                                            // when the feature passed none.
                                            PostImpression();
                                            if (paid) paid();
                                        });
}

void AdsManager::PostImpression()
{
    // Its answer is not waited for: the vault shows the credit once the online manager has it.
    if (!OnlineManager::exists()) {
        Engine::Debug::LogWarning("[Ads] rewarded impression not posted: no online manager");
        return;
    }
    OnlineManager::instance()->PostAdImpression({});
}

bool AdsManager::RequestInterstial(OnInterstitalVideoFinished i_OnVideoFinished)
{
    if (!interstitalVideos) return false;
    return interstitalVideos->ShowInterstitialAd(std::move(i_OnVideoFinished));
}

void AdsManager::ShowBanner()
{
    if (bannerAd) bannerAd->LoadBanner();
}

void AdsManager::HideBanner()
{
    if (bannerAd) bannerAd->DestroyBanner();
}

Engine::RectF AdsManager::BannerBand()
{
    const Engine::RectF canvas = Engine::RectTransform::CanvasFrame().rect;
    // The canvas's y grows downwards: a canvas of 1080 by 1920 at the origin gives a band at y
    // 1770, 1080 wide and 150 high.
    return {canvas.x, canvas.y + canvas.h - BannerAd::bandHeight, canvas.w, BannerAd::bandHeight};
}

BannerState AdsManager::GetBannerState() const
{
    return bannerAd ? bannerAd->bannerState : BannerState::InvalidState;
}
