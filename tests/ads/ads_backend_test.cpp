// The ads as the boot scene wires them, against the real back end on loopback: the attribution
// initialises the ad SDK and follows its impressions, and each rewarded video that pays is reported by
// the ad SDK's stand-in network and credits the vault once, also when its reward comes after the close.
#include "../online/backend_process.h"
#include "../online/online_manager_fixture.h"

#include "ads/ads_manager.h"
#include "ads/iron_source_adapter_impl.h"
#include "engine/ui/button.h"
#include "platform/sdk/desktop_ad_mediation_sdk.h"
#include "platform/sdk/desktop_attribution_sdk.h"

namespace {

using Testing::BackendProcess;

class AdsBackendTest : public OnlineManagerTest
{
protected:
    static void SetUpTestSuite() { backend = std::make_unique<BackendProcess>(); }
    static void TearDownTestSuite() { backend.reset(); }
    void SetUp() override { ASSERT_TRUE(backend->running()) << backend->output(); }
    ~AdsBackendTest() override
    {
        if (AdsManager* manager = AdsManager::instance()) Engine::Destroy(manager->gameObject());
    }

    // The boot scene's ad SDK, whose network reports to the back end with i_secret.
    void StartWithAds(Platform::DesktopAdMediationSettings i_ads,
                      const std::string& i_secret = BackendProcess::AdNetworkSecret)
    {
        i_ads.loadSeconds = 0.2;
        i_ads.rewardedSeconds = 1.0;
        i_ads.serviceRootUrl = backend->RootUrl();
        i_ads.networkSecret = i_secret;
        sdk = std::make_shared<Platform::DesktopAdMediationSdk>(i_ads, http);
        StartManagers(Settings(backend->RootUrl()));
        tracking->UseAdSdk(sdk, std::make_shared<IronSourceAdapterImpl>(sdk));
        ads = Engine::GameObject::Create("AdsManager")->AddComponent<AdsManager>();
        ads->UseAdSdk(sdk);
        ASSERT_TRUE(RunUntilInitialized());
        ASSERT_TRUE(RunUntilWall([this] { return ads->isInitialized() && sdk->isRewardedVideoAvailable(); }));
    }

    // Plays one rewarded video to its end and closes it; true once the game was told of the reward.
    bool WatchRewardedVideo(int& io_rewarded)
    {
        const int before = io_rewarded;
        if (!RunUntilWall([this] { return sdk->isRewardedVideoAvailable(); })) return false;
        if (!ads->RequestRewardedAd({}, [&] { ++io_rewarded; })) return false;
        if (!RunUntilWall([this] { return sdk->overlay() && sdk->overlay()->completed(); })) return false;
        sdk->overlay()->closeButton()->onClick.Invoke();
        return RunUntilWall([&] { return io_rewarded > before; });
    }

    static inline std::unique_ptr<BackendProcess> backend;
    std::shared_ptr<Platform::DesktopAdMediationSdk> sdk;
    AdsManager* ads = nullptr;
};

TEST_F(AdsBackendTest, TheAttributionInitialisesTheAdSdkAndALateRewardCreditsTheVaultOnce)
{
    Platform::DesktopAdMediationSettings settings;
    settings.rewardAfterClose = true;
    StartWithAds(settings);
    EXPECT_TRUE(tracking->ironsourceInitialized);
    EXPECT_TRUE(sdk->isInitialized()) << "initialised by the attribution, not by the ads manager";
    const int32_t before = online->VaultAmount();
    ASSERT_GE(before, 0);

    int closed = 0;
    int rewarded = 0;
    std::size_t reportedWhenRewarded = 0;
    ASSERT_TRUE(ads->RequestRewardedAd([&] { ++closed; },
                                       [&] {
                                           ++rewarded;
                                           reportedWhenRewarded = sdk->rewardReportsDelivered();
                                       }));
    ASSERT_TRUE(RunUntilWall([this] { return sdk->overlay() && sdk->overlay()->completed(); }));
    sdk->overlay()->closeButton()->onClick.Invoke();
    ASSERT_TRUE(RunUntilWall([&] { return rewarded > 0 && online->VaultAmount() != before; }));
    EXPECT_EQ(reportedWhenRewarded, 1u) << "the network reported the ad before the game was told";
    // Repeats of the events find nothing left to pay or post.
    sdk->onRewardedVideoAdRewarded.Invoke({"DefaultRewardedVideo", "Reward", 1});
    sdk->onRewardedVideoAdClosed.Invoke();
    loop->RunFor(2.0);
    RunUntilWall([this] { return http->pendingCount() == 0; }, 5);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(online->VaultAmount(), before + BackendProcess::ImpressionVouchers);

    // The impression bridge handed the rewarded video's impression to the attribution.
    auto* attribution = dynamic_cast<Platform::DesktopAttributionSdk*>(tracking->attributionSdk());
    ASSERT_NE(attribution, nullptr);
    EXPECT_GE(attribution->forwardedImpressions(), 1u);
}

TEST_F(AdsBackendTest, EachRewardedVideoTheNetworkReportsCreditsTheVault)
{
    StartWithAds({});
    const int32_t before = online->VaultAmount();
    int rewarded = 0;
    // Two videos in a row, seconds apart: two ads the network reported, two credits.
    for (int video = 1; video <= 2; ++video) {
        SCOPED_TRACE(video);
        ASSERT_TRUE(WatchRewardedVideo(rewarded));
        ASSERT_TRUE(RunUntilWall(
            [&] { return online->VaultAmount() == before + video * BackendProcess::ImpressionVouchers; }));
    }
    EXPECT_EQ(rewarded, 2);
    EXPECT_EQ(sdk->rewardReportsDelivered(), 2u);
    EXPECT_EQ(backend->Admin({"check"}), 0);
}

TEST_F(AdsBackendTest, AnAdTheBackEndHasNoReportOfStillPaysTheGamesRewardButCreditsNothing)
{
    // The back end refuses this network's reports (a wrong secret), so it never hears of the ad.
    StartWithAds({}, "not-the-network-secret");
    const int32_t before = online->VaultAmount();
    Engine::Debug::ClearCaptured();
    int rewarded = 0;
    ASSERT_TRUE(WatchRewardedVideo(rewarded));
    // The impression the game posts is refused (409), and the vault stays as it was.
    ASSERT_TRUE(
        RunUntilWall([] { return Engine::Debug::HasLine("[Online] Api call [Online.Balance]: 409"); }));
    RunUntilWall([this] { return http->pendingCount() == 0; }, 5);
    EXPECT_EQ(rewarded, 1) << "the coins the game pays for the video do not hang on the back end";
    EXPECT_EQ(sdk->rewardReportsRefused(), 1u);
    EXPECT_EQ(sdk->rewardReportsWaiting(), 0u) << "a refused report is not sent again";
    EXPECT_EQ(online->VaultAmount(), before);
    for (const Engine::LogLine& line : Engine::Debug::CapturedLines())
        EXPECT_EQ(line.text.find("not-the-network-secret"), std::string::npos) << line.text;
    EXPECT_EQ(backend->Admin({"check"}), 0);
}

} // namespace
