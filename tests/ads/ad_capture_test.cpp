// The watch-an-ad-for-coins offer, the desktop's rewarded video and its banner over machine 1, drawn
// headless and written to docs/screens/ to look at.
#include "../core/boot_fixture.h"

#include "ads/ads_manager.h"
#include "analytics/tracking_manager.h"
#include "engine/headless/headless_display.h"
#include "engine/player_prefs.h"
#include "engine/render/assets.h"
#include "engine/render/render_device.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "platform/sdk/desktop_ad_mediation_sdk.h"
#include "slot/slot_controller.h"
#include "slot/slot_player.h"
#include "ui/popup_factory.h"

#include <cstdlib>

namespace {

class AdCapture : public BootTest
{
protected:
    AdCapture() { Engine::PlayerPrefs::DeleteAll(); }
    ~AdCapture() override
    {
        loop.reset();
        screen.reset();
        Engine::PlayerPrefs::DeleteAll();
    }

    void OpenMachine1()
    {
        WriteShippedSheets();
        StartBoot();
        ASSERT_TRUE(loop->RunUntil(
            [] {
                return Vantor::SlotController::CurrentSlot() &&
                       Vantor::SlotController::CurrentSlot()->ready();
            },
            5.0));
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        Engine::Assets::SetRoot(std::filesystem::path(REELVAULT_SOURCE_DIR) / "assets");
        display = std::make_unique<Engine::HeadlessDisplay>(Engine::Vec2{540, 960});
        ASSERT_TRUE(display->ready());
        screen = std::make_unique<Engine::Screen>(runtime(), *display->renderDevice());
        loop->RunFrames(2);
    }

    Engine::FramePixels Frame()
    {
        return display->renderDevice()->ReadFrame().value_or(Engine::FramePixels{});
    }
    static float Brightness(Engine::Color i_color) { return (i_color.r + i_color.g + i_color.b) / 3; }
    bool Capture(const char* i_name)
    {
        const auto file = std::filesystem::path(REELVAULT_SOURCE_DIR) / "docs" / "screens" / i_name;
        return display->renderDevice()->CapturePng(file);
    }

    std::unique_ptr<Engine::HeadlessDisplay> display;
    std::unique_ptr<Engine::Screen> screen;
};

TEST_F(AdCapture, TheOfferTheRewardedVideoAndTheBannerOverMachine1)
{
    OpenMachine1();
    auto* sdk = dynamic_cast<Platform::DesktopAdMediationSdk*>(AdsManager::instance()->adSdk());
    ASSERT_NE(sdk, nullptr);
    sdk->settings().loadSeconds = 0.2;
    sdk->settings().rewardedSeconds = 4.0;
    sdk->Init("test-key1", [] { TrackingManager::instance()->ironsourceInitialized = true; });
    ASSERT_TRUE(loop->RunUntil([sdk] { return sdk->isRewardedVideoAvailable(); }, 2.0));
    Vantor::SlotPlayer::Instance()->SetCoinsCount(60);
    const float machine = Brightness(Frame().At(270, 400));

    CashAdsPopup* offer = PopupFactory::instance()->LaunchAdsForCashPopup();
    ASSERT_NE(offer, nullptr);
    loop->RunFor(0.9);
    EXPECT_LT(Brightness(Frame().At(270, 130)), 0.3f) << "the overlay dims the top bar";
    EXPECT_TRUE(offer->lowCoinsVisual->activeSelf());
    EXPECT_TRUE(Capture("ads-watch-for-coins.png"));

    offer->yesAction->onClick.Invoke();
    loop->RunFor(1.5);
    ASSERT_NE(sdk->overlay(), nullptr);
    const Engine::FramePixels playing = Frame();
    EXPECT_GT(playing.At(270, 400).r, 0.3f) << "the video's screen is drawn over everything";
    EXPECT_LT(Brightness(playing.At(270, 850)), machine) << "the backdrop covers the machine";
    EXPECT_TRUE(Capture("ads-rewarded-video.png"));

    ASSERT_TRUE(loop->RunUntil([sdk] { return sdk->overlay()->completed(); }, 5.0));
    sdk->overlay()->closeButton()->onClick.Invoke();
    PopupFactory::instance()->adRewardsCoinPopup->Close();
    loop->RunFor(0.5);
    ASSERT_TRUE(sdk->bannerShown());
    EXPECT_GT(Brightness(Frame().At(12, 950)), 0.8f) << "the banner's light strip at the bottom";
    EXPECT_TRUE(Capture("ads-banner.png"));
}

} // namespace
