/*
 * Plays the part of an ad network on the desktop: loads are timed waits, ads are overlays of the
 * engine, and settings decide whether fills and shows succeed. Init has to land before banners and
 * interstitials load, and it starts the rewarded video, which then reloads itself after each show.
 * Events caused by a call go through Later or After, which drop the work once the SDK is gone.
 * Both full-screen kinds share one playing handle, so only one runs at a time. A completed
 * rewarded ad is first reported to the back end with a signed request, then paid to the game;
 * unanswered reports are queued and sent again.
 */
#include "platform/sdk/desktop_ad_mediation_sdk.h"

#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "platform/secure_hex.h"

#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <cstdio>

namespace Platform {

namespace {

// These travel in AdError::code, so a listener can tell a load before Init, a load without fill, a
// refused show and a show with nothing loaded apart.
constexpr int kNotInitialized = 508;
constexpr int kNoFill = 509;
constexpr int kShowFailed = 520;
constexpr int kNothingLoaded = 1023;

AdError Error(int i_code, const char* i_description)
{
    return AdError{i_code, i_description};
}

} // namespace

// The HTTP client may be null; Deliver then creates one for the first report.
DesktopAdMediationSdk::DesktopAdMediationSdk(DesktopAdMediationSettings i_settings,
                                             std::shared_ptr<HttpClient> i_http)
    : config(std::move(i_settings)), http(std::move(i_http))
{
}

DesktopAdMediationSdk::~DesktopAdMediationSdk()
{
    // The views outlive the SDK only while the engine runs; with it gone they are gone too.
    if (Engine::Runtime::Current()) {
        if (DesktopAdOverlay* shown = playing.get()) Engine::Destroy(shown->gameObject());
        if (DesktopBannerView* shown = banner.get()) Engine::Destroy(shown->gameObject());
    }
}

// Callers capture this as a raw pointer, so the weak token is tested before the work runs: it
// expires together with the SDK. Without a running engine the work is dropped and its event never
// raised.
void DesktopAdMediationSdk::Later(std::function<void()> i_work)
{
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) return;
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

// The SDK can be destroyed during the delay, so after it only the parameters are used, never a
// member. They are taken by value because the coroutine frame then owns them; references would
// dangle once After returned.
Engine::Task<void> DesktopAdMediationSdk::AfterTask(double i_seconds, std::weak_ptr<char> i_alive,
                                                    std::function<void()> i_work)
{
    co_await Engine::Delay(i_seconds);
    if (!i_alive.expired()) i_work();
}

void DesktopAdMediationSdk::Init(const std::string& i_appKey, std::function<void()> i_onInitialized)
{
    if (initialized) {
        if (i_onInitialized) Later(std::move(i_onInitialized));
        return;
    }
    Engine::Debug::Log("[Ads] desktop ad mediation initialised" +
                       std::string(i_appKey.empty() ? " without an app key" : " for app " + i_appKey));
    // A load requested before this work has run still fails as not initialised. The flag is set
    // before done is called, so the callback can load ads straight away.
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
    // The fill setting is read when the wait ends, not when the load was asked for.
    After(config.loadSeconds, [this, atTop] {
        if (!config.bannerFill) {
            onBannerAdLoadFailed.Invoke(Error(kNoFill, "no fill"));
            return;
        }
        // A banner already on screen stays where it is, whatever position was asked for; the load
        // is still announced and counts as an impression.
        if (!banner.exists()) banner = DesktopBannerView::Open(atTop, [this] { onBannerAdClicked.Invoke(); });
        onBannerAdLoaded.Invoke();
        onImpressionSuccess.Invoke(Impression("banner", "DefaultBanner"));
    });
}

void DesktopAdMediationSdk::destroyBanner()
{
    // With no banner up this does nothing, so repeated calls do no harm.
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
    // At most one interstitial is loading or held. A further request is ignored and raises no
    // event of its own.
    if (interstitialLoading || interstitialReady) return;
    interstitialLoading = true;
    ++interstitialLoadCount;
    After(config.loadSeconds, [this] {
        // Cleared before the outcome is announced, so a listener can ask for another load from
        // inside the failure event.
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
    // Error 520 means an ad was loaded but could not be shown, 1023 that there was none. With
    // showsFail and a loaded ad, the first call gives 520 and spends it, and the next gives 1023.
    // If another ad is merely playing, a loaded interstitial gives 520 and stays ready.
    if (!interstitialReady || playing.exists() || config.showsFail) {
        const bool loaded = interstitialReady;
        // A failed show spends the loaded ad, as the phones' SDK does.
        if (config.showsFail) interstitialReady = false;
        Later([this, loaded] {
            onInterstitialAdShowFailed.Invoke(loaded ? Error(kShowFailed, "show failed")
                                                     : Error(kNothingLoaded, "no interstitial loaded"));
        });
        return;
    }
    // Showing uses up the loaded ad, and nothing here loads the next: the game has to call
    // loadInterstitial again.
    interstitialReady = false;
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
    // Called after Init, after a close and after a forced failure; the two flags keep overlapping
    // calls from starting a second load. With loadSeconds at 2 and no fill, the first try ends at
    // 2 s, the next starts at 12 s and ends at 14 s.
    if (rewardedLoading || rewardedAvailable) return;
    rewardedLoading = true;
    After(config.loadSeconds, [this] {
        rewardedLoading = false;
        rewardedAvailable = config.rewardedFill;
        // Without fill the SDK tries again later, as the phones' SDK keeps a rewarded video loading.
        if (!rewardedAvailable) After(config.loadSeconds * 5, [this] { LoadRewardedVideo(); });
    });
}

std::optional<AdPlacement> DesktopAdMediationSdk::getPlacementInfo(const std::string& i_placementName) const
{
    if (!initialized || i_placementName.empty()) return std::nullopt;
    // Any non-empty name is accepted. The reward name and amount have to match what PayReward
    // hands out.
    return AdPlacement{i_placementName, "Reward", 1};
}

void DesktopAdMediationSdk::showRewardedVideo(const std::string& i_placementName)
{
    if (!rewardedAvailable || playing.exists() || config.showsFail) {
        const bool loaded = rewardedAvailable;
        if (config.showsFail) {
            // The flag must drop before the reload, which returns at once while an ad counts as
            // available. The outcome was copied into loaded beforehand for the same reason.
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
    // One record per show, shared by both overlay callbacks and the report coroutine, which may
    // finish after the overlay has closed.
    auto show = std::make_shared<RewardedShow>();
    show->placement = i_placementName;
    playing = DesktopAdOverlay::Open(
        DesktopAdOverlay::Kind::Rewarded, i_placementName, config.rewardedSeconds,
        [this, show] { OnRewardedCompleted(show); }, [this, show] { OnRewardedClosed(show); });
    Later([this, i_placementName] {
        onRewardedVideoAdOpened.Invoke();
        onImpressionSuccess.Invoke(Impression("rewarded_video", i_placementName));
    });
}

void DesktopAdMediationSdk::OnRewardedCompleted(const std::shared_ptr<RewardedShow>& i_show)
{
    i_show->earned = true;
    (void)ReportThenReward(i_show);
}

void DesktopAdMediationSdk::OnRewardedClosed(const std::shared_ptr<RewardedShow>& i_show)
{
    i_show->closed = true;
    onRewardedVideoAdClosed.Invoke();
    // If the report finished first, closing pays; if the ad closed first, ReportThenReward pays
    // when it resumes. With a close at 1 s and an answer at 3 s, reported is still false here and
    // the reward comes at 3 s. An ad closed before completion earns nothing.
    if (i_show->earned && i_show->reported && config.rewardAfterClose)
        Later([this, i_show] { PayReward(*i_show); });
    LoadRewardedVideo();
}

Engine::Task<void> DesktopAdMediationSdk::ReportThenReward(std::shared_ptr<RewardedShow> i_show)
{
    // Copied into the coroutine frame because the SDK may be destroyed while the request is out;
    // the test after the wait must come before any member is touched.
    std::weak_ptr<char> alive = lifetime;
    if (std::optional<Report> report = NewReport(i_show->placement)) {
        Engine::Task<Delivery> delivering = Deliver(*report);
        const Delivery delivery = co_await delivering;
        if (alive.expired()) co_return;
        if (delivery == Delivery::Unanswered) {
            unanswered.push_back(std::move(*report));
            // One resend loop serves the whole queue, so a second failure only adds its report.
            if (!resending) (void)ResendUnanswered();
        }
    }
    // Told also when the report went unanswered: the player watched the ad, and the game's own reward
    // does not hang on the back end (whose impression then finds no report and credits nothing).
    i_show->reported = true;
    if (!config.rewardAfterClose || i_show->closed) PayReward(*i_show);
}

void DesktopAdMediationSdk::PayReward(RewardedShow& i_show)
{
    // Marked before the event is raised, so a show pays at most once even if a listener leads back
    // here.
    if (i_show.paid) return;
    i_show.paid = true;
    onRewardedVideoAdRewarded.Invoke(AdPlacement{i_show.placement, "Reward", 1});
}

// --- the network's reports of rewarded ads ---

std::string DesktopAdMediationSdk::RewardReportBody(const std::string& i_reportId,
                                                    const std::string& i_userId,
                                                    const std::string& i_placement, int64_t i_timestamp)
{
    // The library's default object sorts its keys, so the text does not follow the order written
    // here. The signature covers this exact text, so it is stored in the report and sent
    // unchanged.
    return nlohmann::json{{"reportId", i_reportId},
                          {"userId", i_userId},
                          {"placement", i_placement},
                          {"timestamp", i_timestamp}}
        .dump();
}

std::string DesktopAdMediationSdk::Signature(const std::string& i_secret, const std::string& i_body)
{
    return HmacSha256Hex(i_secret, i_body);
}

// Gives none when there is nothing to send, and the player is then rewarded without a report. The
// id and time are fixed here, so every resend carries the same ones.
std::optional<DesktopAdMediationSdk::Report>
DesktopAdMediationSdk::NewReport(const std::string& i_placement) const
{
    if (config.serviceRootUrl.empty() || config.networkSecret.empty() || userId.empty() ||
        !Engine::Runtime::Current()) {
        Engine::Debug::LogWarning("[Ads] the rewarded ad is not reported: no ad network is configured or no "
                                  "user id is known, so it credits no vouchers");
        return std::nullopt;
    }
    const std::optional<std::string> id = SecureRandomHex(16);
    if (!id) {
        Engine::Debug::LogError(
            "[Ads] no secure random source for a report id; the rewarded ad is not reported");
        return std::nullopt;
    }
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    return Report{*id, RewardReportBody(*id, userId, i_placement, static_cast<int64_t>(now))};
}

// The report is taken by value because the resend loop passes the front of its queue, which
// belongs to the SDK and may vanish during the wait.
Engine::Task<DesktopAdMediationSdk::Delivery> DesktopAdMediationSdk::Deliver(Report i_report)
{
    if (!http) http = std::make_shared<HttpClient>(Engine::Runtime::Get());
    std::weak_ptr<char> alive = lifetime;
    HttpRequest request;
    request.method = "POST";
    request.url = config.serviceRootUrl + rewardedReportPath;
    request.headers = {{"Content-Type", "application/json"},
                       {"Accept", "application/json"},
                       {"X-Signature", Signature(config.networkSecret, i_report.body)}};
    request.body = i_report.body;
    request.timeoutSeconds = config.reportTimeoutSeconds;
    request.caFile = config.caFile;
    Engine::Task<HttpResponse> sending = http->Send(std::move(request));
    const HttpResponse response = co_await sending;
    if (alive.expired()) co_return Delivery::Unanswered;
    // Only 200 counts as recorded and the 4xx range as refused. Anything else, such as a 503 or
    // status 0 with its error text, is unanswered and stays eligible for another attempt.
    if (response.status == 200) {
        ++reportsDelivered;
        Engine::Debug::Log("[Ads] rewarded ad reported to the network (report " + i_report.id + ")");
        co_return Delivery::Recorded;
    }
    if (response.status >= 400 && response.status < 500) {
        // A refused report stays refused however often it is sent: a wrong secret, an unknown player.
        ++reportsRefused;
        Engine::Debug::LogError("[Ads] the back end refused rewarded-ad report " + i_report.id + ": HTTP " +
                                std::to_string(response.status));
        co_return Delivery::Refused;
    }
    Engine::Debug::LogWarning(
        "[Ads] rewarded-ad report " + i_report.id + " not delivered (" +
        (response.status == 0 ? response.error : "HTTP " + std::to_string(response.status)) +
        "); sent again later");
    co_return Delivery::Unanswered;
}

// Waits before each attempt, the first included, since the report has only just failed. With a
// retry time of 30 s, two queued reports go out at about 30 s and 60 s. A report that stays
// unanswered keeps its place at the front, and those behind it wait.
Engine::Task<void> DesktopAdMediationSdk::ResendUnanswered()
{
    resending = true;
    std::weak_ptr<char> alive = lifetime;
    while (!unanswered.empty()) {
        Engine::Task<void> waiting = Engine::Delay(config.reportRetrySeconds);
        co_await waiting;
        if (alive.expired()) co_return;
        Engine::Task<Delivery> delivering = Deliver(unanswered.front());
        const Delivery delivery = co_await delivering;
        if (alive.expired()) co_return;
        // New reports are only added at the back during the wait, so the front is still the one
        // just sent. A refused report is removed like a recorded one.
        if (delivery != Delivery::Unanswered) unanswered.pop_front();
    }
    // No wait lies between finding the queue empty and this line, so a report queued later sees
    // the flag cleared and starts a new loop.
    resending = false;
}

} // namespace Platform
