// Machine 1 and 2 with the bottom banner up, the running timed boost and the interstitial, drawn headless
// and written to docs/screens/ to look at.
#include "../core/capture_fixture.h"

#include "ads/ads_manager.h"
#include "analytics/tracking_manager.h"
#include "engine/game_object.h"
#include "engine/player_prefs.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"
#include "platform/sdk/desktop_ad_mediation_sdk.h"
#include "timed_bonus/timed_bonus_controller.h"

namespace {

// Enters machine 1 with drawing on, starts the desktop ad SDK with short times, and saves a
// picture of the interstitial, of each machine with the banner up and of the settings menu above
// it. The steps build on each other: the ads must be initialised before an ad is asked for, the
// interstitial has to be closed before the banner pictures, and the banner then stays up to the
// end. Beyond the pictures, the test samples pixels to prove that the interstitial hides the
// machine.
class BannerCapture : public CaptureTest
{
protected:
    BannerCapture() { Engine::PlayerPrefs::DeleteAll(); }
    ~BannerCapture() override
    {
        // The loop goes first, so anything saved while it is torn down is deleted by the next
        // line. The boost's reward is static and would otherwise carry over into the next test.
        loop.reset();
        Engine::PlayerPrefs::DeleteAll();
        TimedBonusController::bonusReward = ETimedBonusReward::None;
    }

    // Returns null when the ad SDK is not the desktop one or the ads manager is not initialised
    // within two seconds. Init's callback sets the tracking flag by hand, and the wait is then for
    // the ads manager's own state.
    Platform::DesktopAdMediationSdk* StartAds()
    {
        auto* sdk = dynamic_cast<Platform::DesktopAdMediationSdk*>(AdsManager::instance()->adSdk());
        if (!sdk) return nullptr;
        sdk->settings().loadSeconds = 0.2;
        sdk->settings().interstitialSeconds = 3.0;
        sdk->Init("test-key1", [] { TrackingManager::instance()->ironsourceInitialized = true; });
        if (!loop->RunUntil([] { return AdsManager::instance()->isInitialized(); }, 2.0)) return nullptr;
        return sdk;
    }

    // Sends a press and its release to the middle of the named object: a rect at x 100, 200 wide,
    // is pressed at x 200. A failed ASSERT leaves only this helper, so the calling test goes on.
    void Tap(const char* i_name)
    {
        Engine::GameObject* object = Engine::GameObject::Find(i_name);
        ASSERT_NE(object, nullptr) << i_name;
        const Engine::RectF r = object->GetComponent<Engine::RectTransform>()->CanvasRect();
        const Engine::Vec2 center{r.x + r.w / 2, r.y + r.h / 2};
        Engine::UiInput::PushPointer(Engine::PointerPhase::Down, center);
        Engine::UiInput::PushPointer(Engine::PointerPhase::Up, center);
        loop->RunFrames(2);
    }

    TimedBonusController* Boost()
    {
        Engine::GameObject* holder = runtime().FindObject("TimedBonus");
        return holder ? holder->GetComponent<TimedBonusController>() : nullptr;
    }
};

TEST_F(BannerCapture, BothMachinesWithTheBannerTheRunningBoostAndTheInterstitial)
{
    ASSERT_TRUE(EnterMachine1());
    ASSERT_TRUE(StartDrawing());
    Platform::DesktopAdMediationSdk* sdk = StartAds();
    ASSERT_NE(sdk, nullptr);

    // The interstitial over the machine's controls.
    ASSERT_TRUE(loop->RunUntil([sdk] { return sdk->isInterstitialReady(); }, 2.0));
    ASSERT_TRUE(AdsManager::instance()->RequestInterstial([] {}));
    // The ad is set to run three seconds, so half a second in it still covers the screen while the
    // pixels are read. The wait for its completion below leaves room for the rest.
    loop->RunFor(0.5);
    ASSERT_NE(sdk->overlay(), nullptr);
    {
        // Nothing of the machine shows through the ad: over the bright SPIN button the backdrop is as
        // plain as in its corner.
        Engine::GameObject* spin = Engine::GameObject::Find("SpinButton");
        ASSERT_NE(spin, nullptr);
        const Engine::RectF r = spin->GetComponent<Engine::RectTransform>()->CanvasRect();
        const Engine::FramePixels frame = Frame();
        // CanvasRect is in canvas units, 1080 across, while At takes pixels. In a frame 540 wide
        // the scale is 0.5, so canvas x 600 is read at pixel 300.
        const float scale = static_cast<float>(frame.width) / 1080.0f;
        const Engine::Color plain = frame.At(4, frame.height - 4);
        // One sample every 6 units along the button's middle height, so a button 300 wide is read
        // at 50 points.
        for (float x = r.x; x < r.x + r.w; x += 6) {
            const Engine::Color under =
                frame.At(static_cast<int>(x * scale), static_cast<int>((r.y + r.h / 2) * scale));
            ASSERT_NEAR(Brightness(under), Brightness(plain), 0.004f) << "SPIN shows through the ad at x " << x;
        }
    }
    EXPECT_TRUE(Capture("ads-interstitial.png"));
    ASSERT_TRUE(loop->RunUntil([sdk] { return sdk->overlay()->completed(); }, 4.0));
    sdk->overlay()->closeButton()->onClick.Invoke();
    loop->RunFrames(2);

    AdsManager::instance()->ShowBanner();
    ASSERT_TRUE(loop->RunUntil([sdk] { return sdk->bannerShown(); }, 2.0));
    TimedBonusController* boost = Boost();
    ASSERT_NE(boost, nullptr);
    // The boost is driven by hand, so its running state gets into the picture without a rewarded
    // video being watched first.
    boost->ChangeState(ETimedBonusState::Waiting);
    boost->GiveReward();
    loop->RunFor(1.2);
    EXPECT_TRUE(Capture("machine1-banner.png"));

    Tap("SwitchMachineButton");
    ASSERT_TRUE(loop->RunUntil(
        [] {
            // There may be no current slot during the change of scene. Checking the machine as
            // well as ready() keeps machine 1's slot from ending the wait early.
            const auto* slot = Vantor::SlotController::CurrentSlot();
            return slot && slot->ready() && slot->machine == &Vantor::MachineDefinition::Machine2();
        },
        5.0));
    loop->RunFor(1.0);
    EXPECT_TRUE(sdk->bannerShown()) << "the banner stays over the next scene";
    EXPECT_TRUE(Capture("machine2-banner.png"));

    Engine::GameObject* settings = Engine::GameObject::Find("SettingsButton");
    ASSERT_NE(settings, nullptr);
    settings->GetComponent<Engine::Button>()->onClick.Invoke();
    loop->RunFor(1.0);
    EXPECT_TRUE(Capture("settings-menu-banner.png"));
}

} // namespace
