// The watch-an-ad-for-coins offer, the desktop's rewarded video and its banner over machine 1, drawn
// headless and written to docs/screens/ to look at.
#include "../core/capture_fixture.h"

#include "ads/ad_popups.h"
#include "ads/ads_manager.h"
#include "analytics/tracking_manager.h"
#include "engine/player_prefs.h"
#include "engine/ui/button.h"
#include "platform/sdk/desktop_ad_mediation_sdk.h"
#include "slot/slot_player.h"
#include "ui/popup_factory.h"

namespace {

// Stored preferences are wiped before and after each test, so neither an earlier run nor this one
// affects another test.
class AdCapture : public CaptureTest
{
protected:
    AdCapture() { Engine::PlayerPrefs::DeleteAll(); }
    ~AdCapture() override
    {
        // The loop is destroyed first, so preferences written while the game shuts down are wiped
        // as well.
        loop.reset();
        Engine::PlayerPrefs::DeleteAll();
    }

    void OpenMachine1()
    {
        ASSERT_TRUE(EnterMachine1());
        ASSERT_TRUE(StartDrawing());
        loop->RunFrames(2);
    }
};

TEST_F(AdCapture, TheOfferTheRewardedVideoAndTheBannerOverMachine1)
{
    OpenMachine1();
    auto* sdk = dynamic_cast<Platform::DesktopAdMediationSdk*>(AdsManager::instance()->adSdk());
    ASSERT_NE(sdk, nullptr);
    // The short load keeps the wait below brief, while four seconds of video leave time to capture
    // it still playing.
    sdk->settings().loadSeconds = 0.2;
    sdk->settings().rewardedSeconds = 4.0;
    sdk->Init("test-key1", [] { TrackingManager::instance()->ironsourceInitialized = true; });
    ASSERT_TRUE(loop->RunUntil([sdk] { return sdk->isRewardedVideoAvailable(); }, 2.0));
    // The purse is low enough for the offer to show its low-coins warning, which is checked and
    // captured below.
    Vantor::SlotPlayer::Instance()->SetCoinsCount(60);
    // This is measured before any popup opens, as the reference for the backdrop's darkness later.
    const float machine = Brightness(Frame().At(270, 400));

    CashAdsPopup* offer = PopupFactory::instance()->LaunchAdsForCashPopup();
    ASSERT_NE(offer, nullptr);
    // The entrance needs to be over before the picture is taken and the answer button is used.
    loop->RunFor(0.9);
    EXPECT_LT(Brightness(Frame().At(270, 130)), 0.3f) << "the overlay dims the top bar";
    EXPECT_TRUE(offer->lowCoinsVisual->activeSelf());
    EXPECT_TRUE(Capture("ads-watch-for-coins.png"));

    offer->yesAction->onClick.Invoke();
    // The capture falls about 1.5 seconds into the 4-second video.
    loop->RunFor(1.5);
    ASSERT_NE(sdk->overlay(), nullptr);
    const Engine::FramePixels playing = Frame();
    EXPECT_GT(playing.At(270, 400).r, 0.3f) << "the video's screen is drawn over everything";
    EXPECT_LT(Brightness(playing.At(270, 850)), machine) << "the backdrop covers the machine";
    EXPECT_TRUE(Capture("ads-rewarded-video.png"));

    // About 2.5 seconds of video remain, well within the limit of 5.
    ASSERT_TRUE(loop->RunUntil([sdk] { return sdk->overlay()->completed(); }, 5.0));
    sdk->overlay()->closeButton()->onClick.Invoke();
    // The reward popup would otherwise still cover the machine in the banner's picture.
    PopupFactory::instance()->adRewardsCoinPopup->Close();
    loop->RunFor(0.5);
    ASSERT_TRUE(sdk->bannerShown());
    EXPECT_GT(Brightness(Frame().At(12, 950)), 0.8f) << "the banner's light strip at the bottom";
    EXPECT_TRUE(Capture("ads-banner.png"));
}

} // namespace
