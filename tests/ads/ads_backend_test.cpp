// The ads as the boot scene wires them, against the real back end on loopback: the attribution
// initialises the ad SDK and follows its impressions, and a rewarded video that pays credits the vault
// once, also when its reward is reported after the close.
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

    void StartWithAds(Platform::DesktopAdMediationSettings i_ads)
    {
        sdk = std::make_shared<Platform::DesktopAdMediationSdk>(i_ads);
        StartManagers(Settings(backend->RootUrl()));
        tracking->UseAdSdk(sdk, std::make_shared<IronSourceAdapterImpl>(sdk));
        ads = Engine::GameObject::Create("AdsManager")->AddComponent<AdsManager>();
        ads->UseAdSdk(sdk);
    }

    static inline std::unique_ptr<BackendProcess> backend;
    std::shared_ptr<Platform::DesktopAdMediationSdk> sdk;
    AdsManager* ads = nullptr;
};

TEST_F(AdsBackendTest, TheAttributionInitialisesTheAdSdkAndALateRewardCreditsTheVaultOnce)
{
    Platform::DesktopAdMediationSettings settings;
    settings.loadSeconds = 0.2;
    settings.rewardedSeconds = 1.0;
    settings.rewardAfterClose = true;
    StartWithAds(settings);
    ASSERT_TRUE(RunUntilInitialized());
    ASSERT_TRUE(RunUntilWall([this] { return ads->isInitialized() && sdk->isRewardedVideoAvailable(); }));
    EXPECT_TRUE(tracking->ironsourceInitialized);
    EXPECT_TRUE(sdk->isInitialized()) << "initialised by the attribution, not by the ads manager";
    const int32_t before = online->VaultAmount();
    ASSERT_GE(before, 0);

    int closed = 0;
    int rewarded = 0;
    ASSERT_TRUE(ads->RequestRewardedAd([&] { ++closed; }, [&] { ++rewarded; }));
    ASSERT_TRUE(RunUntilWall([this] { return sdk->overlay() && sdk->overlay()->completed(); }));
    sdk->overlay()->closeButton()->onClick.Invoke();
    ASSERT_TRUE(RunUntilWall([&] { return rewarded > 0 && online->VaultAmount() != before; }));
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

} // namespace
