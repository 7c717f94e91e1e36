#pragma once

#include "engine/object.h"
#include "engine/task.h"
#include "platform/http/http_client.h"
#include "platform/sdk/ad_mediation_sdk.h"
#include "platform/sdk/desktop_ad_views.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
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

    // Where the stand-in network reports each completed rewarded ad, server to server as a real network
    // does: the back end's POST /partner/v1/ads/rewarded, signed with networkSecret (a secret of the
    // deployment: never logged). Without both no ad is reported, and rewarded ads credit no vouchers.
    std::string serviceRootUrl;
    std::string networkSecret;
    std::string caFile;
    // The reward is told to the game once the report is answered, or after this long without an answer.
    double reportTimeoutSeconds = 15.0;
    // Between resends of a report that got no answer or a 5xx (its id makes a resend harmless).
    double reportRetrySeconds = 15.0;
};

// The desktop build's ad mediation: no vendor, the ads are the game's own full-screen overlay with a
// countdown and a close button (DesktopAdOverlay) and a bottom strip (DesktopBannerView). Rewarded
// videos load by themselves after the initialisation and after each show; interstitials on request.
// Every answer comes in a later frame, on the main thread, as the phones' SDK gives them. A rewarded
// video played out is reported to the back end as the network would report it, and the reward is told
// to the game only once that report is answered (or its wait is over), so the game's impression finds it.
class DesktopAdMediationSdk final : public AdMediationSdk
{
public:
    static constexpr const char* rewardedReportPath = "/partner/v1/ads/rewarded";

    // The client is made on the running engine when none is given.
    explicit DesktopAdMediationSdk(DesktopAdMediationSettings i_settings = {},
                                   std::shared_ptr<HttpClient> i_http = nullptr);
    ~DesktopAdMediationSdk() override;

    void Init(const std::string& i_appKey, std::function<void()> i_onInitialized) override;
    void setUserId(const std::string& i_userId) override { userId = i_userId; }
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
    // Reports of rewarded ads the back end recorded, refused (4xx: never sent again), and still to resend.
    std::size_t rewardReportsDelivered() const { return reportsDelivered; }
    std::size_t rewardReportsRefused() const { return reportsRefused; }
    std::size_t rewardReportsWaiting() const { return unanswered.size(); }

    // The report's body and its signature: hex HMAC-SHA256 of the exact body with the network secret.
    static std::string RewardReportBody(const std::string& i_reportId, const std::string& i_userId,
                                        const std::string& i_placement, int64_t i_timestamp);
    static std::string Signature(const std::string& i_secret, const std::string& i_body);

private:
    // One rewarded video from its show to its reward: the reward waits for the report's answer, and for
    // the close when the network reports rewards after it.
    struct RewardedShow
    {
        std::string placement;
        bool earned = false;
        bool reported = false;
        bool closed = false;
        bool paid = false;
    };
    struct Report
    {
        std::string id;
        std::string body;
    };
    enum class Delivery
    {
        Recorded,
        Refused,
        Unanswered
    };

    void LoadRewardedVideo();
    AdImpression Impression(const char* i_adUnit, const std::string& i_placement) const;
    void OnRewardedCompleted(const std::shared_ptr<RewardedShow>& i_show);
    void OnRewardedClosed(const std::shared_ptr<RewardedShow>& i_show);
    Engine::Task<void> ReportThenReward(std::shared_ptr<RewardedShow> i_show);
    void PayReward(RewardedShow& i_show);
    // None when nothing can be reported (no network configured, no user id, no random source).
    std::optional<Report> NewReport(const std::string& i_placement) const;
    Engine::Task<Delivery> Deliver(Report i_report);
    Engine::Task<void> ResendUnanswered();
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
    std::size_t bannerLoadCount = 0;
    std::size_t interstitialLoadCount = 0;
    Engine::Handle<DesktopAdOverlay> playing;
    Engine::Handle<DesktopBannerView> banner;
    std::shared_ptr<HttpClient> http;
    std::string userId;
    std::deque<Report> unanswered;
    bool resending = false;
    std::size_t reportsDelivered = 0;
    std::size_t reportsRefused = 0;
    std::shared_ptr<char> lifetime = std::make_shared<char>();
};

} // namespace Platform
