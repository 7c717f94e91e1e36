// The ads manager's three state machines on a headless engine with the desktop ad SDK: what a request
// answers before and after the SDK is initialised, the rewarded callbacks (also a reward reported after
// the close), the interstitial's end and failure, and the banner's load, hide and fill.
#include "../engine/engine_test_fixture.h"

#include "ads/ads_manager.h"
#include "analytics/tracking_manager.h"
#include "config/app_settings.h"
#include "engine/ui/button.h"
#include "platform/sdk/desktop_ad_mediation_sdk.h"

namespace {

using Platform::DesktopAdMediationSdk;
using Platform::DesktopAdOverlay;
using RewardedState = RewardedAds::PlayState;
using InterstitialState = InterstitalVideos::PlayState;

// The tests count log lines with this text to tell how often an impression post was started: one
// for each paid reward, none when nothing was paid.
constexpr const char* kNotPosted = "rewarded impression not posted";

// Each test drives the manager through its public requests and reads the outcome in three places:
// the manager's state getters, the desktop SDK's load counters and overlay, and the two handler
// counters below. The SDK starts uninitialised, so a test that needs ads calls InitializeAdSdk
// first.
class AdsManagerTest : public EngineTest
{
protected:
    AdsManagerTest()
    {
        // The waits in the tests follow from these times: 0.6 seconds covers a load of 0.5, 2.1 an
        // interstitial of 2, and 3.1 a rewarded video of 3.
        Platform::DesktopAdMediationSettings settings;
        settings.loadSeconds = 0.5;
        settings.interstitialSeconds = 2;
        settings.rewardedSeconds = 3;
        sdk = std::make_shared<DesktopAdMediationSdk>(settings);
        tracking = Engine::GameObject::Create("TrackingManager")->AddComponent<TrackingManager>();
        tracking->UseSettings(Config::AppSettings{});
        ads = Engine::GameObject::Create("AdsManager")->AddComponent<AdsManager>();
        // The SDK is handed over before any frame runs, so the manager has it from its first
        // update on.
        ads->UseAdSdk(sdk);
        loop->RunFrames(2);
    }
    // This body runs before the members are destroyed, so the loop goes while the shared SDK still
    // exists.
    ~AdsManagerTest() override { loop.reset(); }

    // What the attribution does at start: initialise the SDK, and report it to the tracking manager.
    void InitializeAdSdk()
    {
        // The manager's isInitialized depends on this flag, not on the SDK's own readiness, so the
        // callback has to set it.
        sdk->Init("test-key1", [this] { tracking->ironsourceInitialized = true; });
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(loop->RunUntil([this] { return ads->isInitialized(); }, 2.0));
        // The first interstitial and rewarded video load.
        loop->RunFor(0.6);
    }

    DesktopAdOverlay* Overlay() const { return sdk->overlay(); }
    void CloseAd()
    {
        ASSERT_NE(Overlay(), nullptr);
        Overlay()->closeButton()->onClick.Invoke();
        // The second frame matters when the reward is reported in the frame after the close.
        loop->RunFrames(2);
    }

    std::shared_ptr<DesktopAdMediationSdk> sdk;
    // Both components belong to their game objects; these pointers only observe them.
    TrackingManager* tracking = nullptr;
    AdsManager* ads = nullptr;
    int closed = 0;
    int rewarded = 0;
    // The same two handlers go into each rewarded request, so the counters add up over a whole
    // test.
    OnAdClosed countClosed = [this] { ++closed; };
    OnAdRewarded countRewarded = [this] { ++rewarded; };
};

TEST_F(AdsManagerTest, BeforeTheSdkIsReportedInitialisedNothingCanBeShown)
{
    int finished = 0;
    EXPECT_FALSE(ads->RequestInterstial([&] { ++finished; }));
    EXPECT_EQ(ads->interstitials()->playState(), InterstitialState::NotInitialized);
    EXPECT_FALSE(ads->RequestRewardedAd(countClosed, countRewarded));
    ads->ShowBanner();
    EXPECT_EQ(ads->GetBannerState(), BannerState::InvalidState);
    ads->HideBanner();
    EXPECT_EQ(ads->GetBannerState(), BannerState::InvalidState)
        << "hiding does not open the banner to requests";

    // The SDK ready but not yet reported: the manager still waits for the tracking manager's flag.
    sdk->Init("test-key1", {});
    // One second is twice the load time, so a rewarded video is there while the flag is still
    // down. The refusal that follows can then only come from the missing report.
    loop->RunFor(1.0);
    ASSERT_TRUE(sdk->isRewardedVideoAvailable());
    EXPECT_FALSE(ads->isInitialized());
    EXPECT_FALSE(ads->RequestRewardedAd(countClosed, countRewarded))
        << "without its events a show would never end";
    EXPECT_EQ(Overlay(), nullptr);

    // Init was given an empty callback above, so the test raises the flag itself.
    tracking->ironsourceInitialized = true;
    loop->RunFrames(2);
    EXPECT_TRUE(ads->isInitialized());
    EXPECT_EQ(ads->GetBannerState(), BannerState::CanRequest);
    EXPECT_EQ(ads->interstitials()->playState(), InterstitialState::NotPlaying);
    EXPECT_EQ(sdk->interstitialLoads(), 1u) << "registering preloads the first interstitial";
    // The sum covers the interstitial's and both rewarded handlers: a refused request must not run
    // the handler it was given.
    EXPECT_EQ(finished + closed + rewarded, 0);
}

TEST_F(AdsManagerTest, ARewardedVideoPaysOnceAndASecondRequestWhileItRunsIsRefused)
{
    InitializeAdSdk();
    ASSERT_TRUE(ads->RequestRewardedAd(countClosed, countRewarded));
    // WillPlay is set within the request itself, before any frame; Playing follows once frames
    // have run.
    EXPECT_EQ(ads->rewardedAds()->playState(), RewardedState::WillPlay);
    EXPECT_FALSE(ads->RequestRewardedAd(countClosed, countRewarded)) << "while it will play";
    loop->RunFrames(2);
    EXPECT_EQ(ads->rewardedAds()->playState(), RewardedState::Playing);
    EXPECT_FALSE(ads->RequestRewardedAd(countClosed, countRewarded)) << "while it plays";

    // The reward comes when the 3 seconds are over, while the overlay is still open, so it is
    // counted before any close.
    loop->RunFor(3.1);
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(Engine::Debug::CountLines(kNotPosted), 1u) << "the reward starts the impression post";
    CloseAd();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(ads->rewardedAds()->playState(), RewardedState::NotPlaying);

    // The next one loads by itself.
    loop->RunFor(0.6);
    EXPECT_TRUE(ads->RequestRewardedAd(countClosed, countRewarded));
}

TEST_F(AdsManagerTest, ARewardReportedAfterTheCloseStillPaysOnceAndPostsOnce)
{
    // The settings are changed on the live SDK, before the show they are meant for.
    sdk->settings().rewardAfterClose = true;
    InitializeAdSdk();
    ASSERT_TRUE(ads->RequestRewardedAd(countClosed, countRewarded));
    loop->RunFor(3.1);
    EXPECT_EQ(rewarded, 0);
    CloseAd();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(rewarded, 1) << "reported in the frame after the close";
    EXPECT_EQ(Engine::Debug::CountLines(kNotPosted), 1u);

    // A repeated report finds nothing to pay.
    sdk->onRewardedVideoAdRewarded.Invoke({"DefaultRewardedVideo", "Reward", 1});
    // Both events are fired by hand with no ad open. The handlers were given up after their first
    // run, so neither counter moves past 1.
    sdk->onRewardedVideoAdClosed.Invoke();
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Engine::Debug::CountLines(kNotPosted), 1u);
}

TEST_F(AdsManagerTest, ARewardedVideoClosedEarlyOrFailingToShowRunsOnlyTheClosedHandler)
{
    InitializeAdSdk();
    ASSERT_TRUE(ads->RequestRewardedAd(countClosed, countRewarded));
    // One second of the three: the close comes before the reward is due.
    loop->RunFor(1.0);
    CloseAd(); // skipped before it paid
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(rewarded, 0);

    // Only the show fails, not the load, so the next request is still accepted and the failure
    // arrives in the frames after it.
    sdk->settings().showsFail = true;
    loop->RunFor(0.6);
    ASSERT_TRUE(ads->RequestRewardedAd(countClosed, countRewarded));
    loop->RunFrames(2);
    // A failed show counts as a close: one from the skipped video and one from this failure make
    // 2.
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(ads->rewardedAds()->playState(), RewardedState::NotPlaying);
    EXPECT_FALSE(ads->rewardedAds()->hasRewardedCallback()) << "a failed show drops the reward";
    // Had the failed request kept its reward handler, this late report would pay for a video that
    // never ran.
    sdk->onRewardedVideoAdRewarded.Invoke({"DefaultRewardedVideo", "Reward", 1});
    EXPECT_EQ(rewarded, 0);
    EXPECT_EQ(Engine::Debug::CountLines(kNotPosted), 0u);
}

TEST_F(AdsManagerTest, AnInterstitialEndsOnceClosableAndItsEndPreloadsTheNext)
{
    InitializeAdSdk();
    int finished = 0;
    ASSERT_TRUE(ads->RequestInterstial([&] { ++finished; }));
    EXPECT_FALSE(ads->RequestInterstial([&] { ++finished; })) << "one at a time";
    loop->RunFrames(2);
    EXPECT_EQ(ads->interstitials()->playState(), InterstitialState::Playing);
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_FALSE(Overlay()->closeButton()->gameObject()->activeSelf()) << "no close before it has played";
    // Calling Close directly goes past the hidden button; the overlay itself has to refuse while
    // the ad has not played.
    Overlay()->Close();
    loop->RunFrames(1);
    EXPECT_EQ(finished, 0);

    loop->RunFor(2.1);
    CloseAd();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(ads->interstitials()->playState(), InterstitialState::NotPlaying);
    EXPECT_FALSE(ads->interstitials()->hasCallback());
    // One load from registering, one started by this end.
    EXPECT_EQ(sdk->interstitialLoads(), 2u);
    sdk->onInterstitialAdClosed.Invoke(); // a second close
    EXPECT_EQ(finished, 1);

    // Only the two frames of CloseAd have passed since the preload began, far less than its 0.5
    // seconds.
    EXPECT_FALSE(ads->RequestInterstial([&] { ++finished; })) << "the next one is still loading";
    loop->RunFor(0.6);
    EXPECT_TRUE(ads->RequestInterstial([&] { ++finished; }));
}

TEST_F(AdsManagerTest, AnInterstitialThatFailsToShowStillEndsAndAFailedPreloadWaitsForTheNextShow)
{
    InitializeAdSdk();
    sdk->settings().showsFail = true;
    int finished = 0;
    ASSERT_TRUE(ads->RequestInterstial([&] { ++finished; }));
    loop->RunFrames(2);
    EXPECT_EQ(finished, 1) << "the failure ends it as a close would";
    EXPECT_EQ(ads->interstitials()->playState(), InterstitialState::NotPlaying);
    // An end by failure starts the next preload just as a close does.
    EXPECT_EQ(sdk->interstitialLoads(), 2u);

    sdk->settings().showsFail = false;
    // The second load is already running; turning the fill off before its 0.5 seconds are over
    // makes that load fail.
    sdk->settings().interstitialFill = false;
    loop->RunFor(0.6);
    EXPECT_FALSE(ads->RequestInterstial([&] { ++finished; }));
    sdk->settings().interstitialFill = true;
    // Four load times pass with the fill back on, so a retry would have shown up in the counter.
    loop->RunFor(2.0);
    EXPECT_EQ(sdk->interstitialLoads(), 2u) << "a failed preload is not retried by itself";
    EXPECT_FALSE(ads->RequestInterstial([&] { ++finished; }));
}

TEST_F(AdsManagerTest, TheBannerLoadsOnceIsDestroyedWhenItArrivesAfterAHideAndRecoversFromNoFill)
{
    InitializeAdSdk();
    ads->ShowBanner();
    // The state changes within the call, and the banner becomes active only when the load is done.
    EXPECT_EQ(ads->GetBannerState(), BannerState::RequestInProgress);
    loop->RunFor(0.6);
    EXPECT_EQ(ads->GetBannerState(), BannerState::ActiveBanner);
    EXPECT_TRUE(sdk->bannerShown());
    ads->ShowBanner();
    loop->RunFor(0.6);
    EXPECT_EQ(sdk->bannerLoads(), 1u) << "a shown banner is not requested again";

    ads->HideBanner();
    EXPECT_FALSE(sdk->bannerShown());
    EXPECT_EQ(ads->GetBannerState(), BannerState::CanRequest);

    // Hidden while it loads: it arrives, and goes at once.
    ads->ShowBanner();
    // There is no banner to destroy yet, so the hide has to be remembered until the load ends. The
    // count of 2 below shows that the load did run to its arrival.
    ads->HideBanner();
    loop->RunFor(0.6);
    EXPECT_EQ(sdk->bannerLoads(), 2u);
    EXPECT_FALSE(sdk->bannerShown());
    EXPECT_EQ(ads->GetBannerState(), BannerState::CanRequest);

    sdk->settings().bannerFill = false;
    ads->ShowBanner();
    loop->RunFor(0.6);
    // If the state stayed at RequestInProgress after a failed load, no later ShowBanner could
    // start another one.
    EXPECT_EQ(ads->GetBannerState(), BannerState::CanRequest) << "a failed load can be asked again";
    sdk->settings().bannerFill = true;
    ads->ShowBanner();
    loop->RunFor(0.6);
    EXPECT_EQ(ads->GetBannerState(), BannerState::ActiveBanner);
}

TEST_F(AdsManagerTest, PauseAndResumeReachTheSdkAndTheManagerGoingLeavesTheSdkWithoutItsListeners)
{
    InitializeAdSdk();
    runtime().SetApplicationPaused(true);
    loop->RunFrames(1);
    EXPECT_TRUE(sdk->paused());
    runtime().SetApplicationPaused(false);
    loop->RunFrames(1);
    EXPECT_FALSE(sdk->paused());

    // Without this check the zeros at the end would also hold for a manager that had never
    // registered.
    ASSERT_GT(sdk->onRewardedVideoAdClosed.listenerCount(), 0u);
    Engine::Destroy(ads->gameObject());
    loop->RunFrames(2);
    // The fixture shares ownership of the SDK, so it outlives the manager and its events can still
    // be asked for listeners.
    EXPECT_EQ(sdk->onRewardedVideoAdClosed.listenerCount(), 0u);
    EXPECT_EQ(sdk->onInterstitialAdClosedDemandOnly.listenerCount(), 0u);
    EXPECT_EQ(sdk->onBannerAdLoaded.listenerCount(), 0u);
}

} // namespace
