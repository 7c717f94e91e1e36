/*
 * Plays the ad mediation without a vendor: loads are timers, ads are the overlay and banner views,
 * and outcomes come from the settings. Init comes first; it starts the rewarded video's own load
 * cycle, while banners and interstitials load on request. A show uses up the loaded ad and opens
 * an overlay, whose completed and close callbacks come back here and raise the events. Deferred
 * work goes through Later and After, which drop it once the SDK is gone.
 */
#include "platform/sdk/desktop_ad_mediation_sdk.h"

#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/runtime.h"

namespace Platform {

namespace {

constexpr int kNotInitialized = 508;
constexpr int kNoFill = 509;
constexpr int kShowFailed = 520;
constexpr int kNothingLoaded = 1023;

AdError Error(int i_code, const char* i_description)
{
    return AdError{i_code, i_description};
}

} // namespace

DesktopAdMediationSdk::DesktopAdMediationSdk(DesktopAdMediationSettings i_settings) : config(i_settings) {}

// The views' callbacks hold a plain pointer to this SDK, with no lifetime check, so open views are
// destroyed along with it.
DesktopAdMediationSdk::~DesktopAdMediationSdk()
{
    // The views outlive the SDK only while the engine runs; with it gone they are gone too.
    if (Engine::Runtime::Current()) {
        if (DesktopAdOverlay* shown = playing.get()) Engine::Destroy(shown->gameObject());
        if (DesktopBannerView* shown = banner.get()) Engine::Destroy(shown->gameObject());
    }
}

void DesktopAdMediationSdk::Later(std::function<void()> i_work)
{
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) return;
    // Only the SDK owns lifetime, so this weak pointer expires when the SDK is destroyed and the
    // posted work, which usually captures this, is skipped. Without a running engine the work is
    // dropped.
    std::weak_ptr<char> alive = lifetime;
    runtime->Post([alive, work = std::move(i_work)] {
        if (!alive.expired()) work();
    });
}

void DesktopAdMediationSdk::After(double i_seconds, std::function<void()> i_work)
{
    if (!Engine::Runtime::Current()) return;
    (void)AfterTask(i_seconds, lifetime, std::move(i_work));
}

// A coroutine copies its by-value parameters into its own frame, so the work and the weak pointer
// survive the wait. A reference here could dangle after the first suspension.
Engine::Task<void> DesktopAdMediationSdk::AfterTask(double i_seconds, std::weak_ptr<char> i_alive,
                                                    std::function<void()> i_work)
{
    co_await Engine::Delay(i_seconds);
    // Tested after the delay, not before it, because the SDK can be destroyed during the wait.
    if (!i_alive.expired()) i_work();
}

void DesktopAdMediationSdk::Init(const std::string& i_appKey, std::function<void()> i_onInitialized)
{
    // A repeated Init only answers its callback; the rewarded load cycle is not started again.
    if (initialized) {
        if (i_onInitialized) Later(std::move(i_onInitialized));
        return;
    }
    Engine::Debug::Log("[Ads] desktop ad mediation initialised" +
                       std::string(i_appKey.empty() ? " without an app key" : " for app " + i_appKey));
    // The flag is set in the deferred work, so isInitialized() stays false and load requests fail
    // until then. The rewarded load starts before the callback, which therefore finds the video
    // still loading.
    Later([this, done = std::move(i_onInitialized)] {
        initialized = true;
        LoadRewardedVideo();
        if (done) done();
    });
}

void DesktopAdMediationSdk::onApplicationPause(bool i_isPaused)
{
    isPaused = i_isPaused;
}

AdImpression DesktopAdMediationSdk::Impression(const char* i_adUnit, const std::string& i_placement) const
{
    return AdImpression{i_adUnit, "desktop", i_placement, config.revenuePerImpression, "USD"};
}

// --- banner ---

void DesktopAdMediationSdk::loadBanner(AdBannerSize, AdBannerPosition i_position)
{
    if (!initialized) {
        Later([this] { onBannerAdLoadFailed.Invoke(Error(kNotInitialized, "not initialised")); });
        return;
    }
    ++bannerLoadCount;
    const bool atTop = i_position == AdBannerPosition::TOP;
    // The fill setting is read when the wait ends, so a change made during the load still counts;
    // the wait itself was fixed at the request.
    After(config.loadSeconds, [this, atTop] {
        if (!config.bannerFill) {
            onBannerAdLoadFailed.Invoke(Error(kNoFill, "no fill"));
            return;
        }
        // A strip already on screen is kept where it is, yet the load still reports a loaded
        // banner and an impression.
        if (!banner.exists()) banner = DesktopBannerView::Open(atTop, [this] { onBannerAdClicked.Invoke(); });
        onBannerAdLoaded.Invoke();
        onImpressionSuccess.Invoke(Impression("banner", "DefaultBanner"));
    });
}

void DesktopAdMediationSdk::destroyBanner()
{
    if (DesktopBannerView* shown = banner.get()) Engine::Destroy(shown->gameObject());
    banner.Reset();
}

// --- interstitial ---

void DesktopAdMediationSdk::loadInterstitial()
{
    if (!initialized) {
        Later([this] { onInterstitialAdLoadFailed.Invoke(Error(kNotInitialized, "not initialised")); });
        return;
    }
    // A request while one is loading or ready starts no second load, raises no event and is not
    // counted.
    if (interstitialLoading || interstitialReady) return;
    interstitialLoading = true;
    ++interstitialLoadCount;
    After(config.loadSeconds, [this] {
        interstitialLoading = false;
        if (!config.interstitialFill) {
            onInterstitialAdLoadFailed.Invoke(Error(kNoFill, "no fill"));
            return;
        }
        interstitialReady = true;
        onInterstitialAdReady.Invoke();
    });
}

void DesktopAdMediationSdk::showInterstitial(const std::string& i_placementName)
{
    // Without an initialised SDK nothing is ever ready, so that case ends here too, as nothing
    // loaded. An ad refused only because another is playing stays ready for a later show.
    if (!interstitialReady || playing.exists() || config.showsFail) {
        // Taken before the flag may be cleared below, so that a failing show of a loaded ad
        // reports 520 and not 1023.
        const bool loaded = interstitialReady;
        // A failed show spends the loaded ad, as the phones' SDK does.
        if (config.showsFail) interstitialReady = false;
        Later([this, loaded] {
            onInterstitialAdShowFailed.Invoke(loaded ? Error(kShowFailed, "show failed")
                                                     : Error(kNothingLoaded, "no interstitial loaded"));
        });
        return;
    }
    interstitialReady = false;
    // The overlay opens at once and the events follow in a later frame. An interstitial passes no
    // completed callback, as nothing is paid; its next load must be requested.
    playing =
        DesktopAdOverlay::Open(DesktopAdOverlay::Kind::Interstitial, i_placementName,
                               config.interstitialSeconds, {}, [this] { onInterstitialAdClosed.Invoke(); });
    Later([this, i_placementName] {
        onInterstitialAdOpened.Invoke();
        onInterstitialAdShowSucceeded.Invoke();
        onImpressionSuccess.Invoke(Impression("interstitial", i_placementName));
    });
}

// --- rewarded video ---

void DesktopAdMediationSdk::LoadRewardedVideo()
{
    if (rewardedLoading || rewardedAvailable) return;
    rewardedLoading = true;
    // No event tells that a video is ready; callers ask isRewardedVideoAvailable(). With
    // loadSeconds at 1 and no fill, the first try ends after 1 s, the next starts at 6 s and ends
    // at 7 s.
    After(config.loadSeconds, [this] {
        rewardedLoading = false;
        rewardedAvailable = config.rewardedFill;
        // Without fill the SDK tries again later, as the phones' SDK keeps a rewarded video loading.
        if (!rewardedAvailable) After(config.loadSeconds * 5, [this] { LoadRewardedVideo(); });
    });
}

// Any non-empty name counts as a placement. The reward matches the one in the rewarded events
// below; keep them the same.
std::optional<AdPlacement> DesktopAdMediationSdk::getPlacementInfo(const std::string& i_placementName) const
{
    if (!initialized || i_placementName.empty()) return std::nullopt;
    return AdPlacement{i_placementName, "Reward", 1};
}

void DesktopAdMediationSdk::showRewardedVideo(const std::string& i_placementName)
{
    if (!rewardedAvailable || playing.exists() || config.showsFail) {
        const bool loaded = rewardedAvailable;
        // The failed show spends the video, so the flag is cleared first: LoadRewardedVideo does
        // nothing while one is available.
        if (config.showsFail) {
            rewardedAvailable = false;
            LoadRewardedVideo();
        }
        Later([this, loaded] {
            onRewardedVideoAdShowFailed.Invoke(loaded ? Error(kShowFailed, "show failed")
                                                      : Error(kNothingLoaded, "no rewarded video loaded"));
        });
        return;
    }
    rewardedAvailable = false;
    // Cleared for each show, so a video closed early cannot pay for an earlier one.
    rewardEarned = false;
    playing = DesktopAdOverlay::Open(
        DesktopAdOverlay::Kind::Rewarded, i_placementName, config.rewardedSeconds,
        [this, i_placementName] { OnRewardedCompleted(i_placementName); },
        [this, i_placementName] { OnRewardedClosed(i_placementName); });
    Later([this, i_placementName] {
        onRewardedVideoAdOpened.Invoke();
        onImpressionSuccess.Invoke(Impression("rewarded_video", i_placementName));
    });
}

// Runs when the countdown ends, with the overlay still open. The reward is reported here, or left
// to OnRewardedClosed when it should follow the close.
void DesktopAdMediationSdk::OnRewardedCompleted(const std::string& i_placementName)
{
    rewardEarned = true;
    if (!config.rewardAfterClose) onRewardedVideoAdRewarded.Invoke(AdPlacement{i_placementName, "Reward", 1});
}

void DesktopAdMediationSdk::OnRewardedClosed(const std::string& i_placementName)
{
    onRewardedVideoAdClosed.Invoke();
    // The deferred reward does not read rewardEarned, so the flag can be reset right after. A
    // video skipped before its end leaves it false and pays nothing.
    if (rewardEarned && config.rewardAfterClose)
        Later([this, i_placementName] {
            onRewardedVideoAdRewarded.Invoke(AdPlacement{i_placementName, "Reward", 1});
        });
    rewardEarned = false;
    LoadRewardedVideo();
}

} // namespace Platform
