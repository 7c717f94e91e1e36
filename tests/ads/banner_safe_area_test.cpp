// The bottom banner keeps a band of the screen: while it is up, nothing of either machine's screen, its
// popups or its lists that the player reads or taps lies under it, and everything stays tappable.
#include "../core/boot_fixture.h"

#include "ads/ads_manager.h"
#include "analytics/tracking_manager.h"
#include "engine/game_object.h"
#include "engine/player_prefs.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/safe_area.h"
#include "engine/ui/ui_input.h"
#include "platform/sdk/desktop_ad_mediation_sdk.h"
#include "platform/sdk/desktop_ad_views.h"
#include "slot/slot_controller.h"
#include "timed_bonus/timed_bonus_controller.h"
#include "timed_bonus/timed_bonus_panel.h"
#include "ui/popup_factory.h"

#include <string>

namespace {

using Engine::GameObject;
using Engine::RectF;

// Boots the game to machine 1, puts the banner up and then measures one screen after another: the
// bare machine, the boost's offer, the menus, machine 2 and its payout list. Two checks do the
// work: one compares the canvas rects of shown buttons and texts with the band that AdsManager
// reports, the other raycasts through the canvases to see who would take a press. The banner has
// to be up before anything is measured and is hidden only at the end, when the band must fall back
// to zero.
class BannerSafeArea : public BootTest
{
protected:
    BannerSafeArea() { Engine::PlayerPrefs::DeleteAll(); }
    ~BannerSafeArea() override
    {
        // The loop is torn down before the preferences are deleted, so nothing it saves on the way
        // out survives. The bottom band and the boost's reward are static and have to be reset by
        // hand, or the next test would start with them.
        loop.reset();
        Engine::PlayerPrefs::DeleteAll();
        Engine::SafeArea::SetBottomBand(0);
        TimedBonusController::bonusReward = ETimedBonusReward::None;
    }

    // Compares the address of the machine's definition, not its contents, so it holds only for the
    // very object that Machine1() or Machine2() returns. False while there is no slot yet.
    static bool MachineReady(const Vantor::MachineDefinition& i_machine)
    {
        const Vantor::SlotController* slot = Vantor::SlotController::CurrentSlot();
        return slot && slot->ready() && slot->machine == &i_machine;
    }

    // Each step waits for the one before it, and the first that fails or runs out of time returns
    // null. The caller therefore checks a single pointer to know that machine 1 is ready, the ads
    // are initialised and the banner is showing.
    Platform::DesktopAdMediationSdk* ShowBannerOnMachine1()
    {
        WriteShippedSheets();
        StartBoot();
        if (!loop->RunUntil([] { return MachineReady(Vantor::MachineDefinition::Machine1()); }, 5.0))
            return nullptr;
        auto* sdk = dynamic_cast<Platform::DesktopAdMediationSdk*>(AdsManager::instance()->adSdk());
        if (!sdk) return nullptr;
        sdk->settings().loadSeconds = 0.2;
        sdk->Init("test-key1", [] { TrackingManager::instance()->ironsourceInitialized = true; });
        if (!loop->RunUntil([] { return AdsManager::instance()->isInitialized(); }, 2.0)) return nullptr;
        AdsManager::instance()->ShowBanner();
        if (!loop->RunUntil([sdk] { return sdk->bannerShown(); }, 2.0)) return nullptr;
        return sdk;
    }

    // Walks from the object up to its root and compares names, so any child of the banner or of
    // the full-screen ad counts as part of the ad. Null gives false.
    static bool UnderAd(const GameObject* i_object)
    {
        for (const GameObject* up = i_object; up; up = up->parent())
            if (up->name() == Platform::DesktopBannerView::objectName ||
                up->name() == Platform::DesktopAdOverlay::objectName)
                return true;
        return false;
    }

    // The topmost element a press at the point reaches, as the event system looks for it.
    static GameObject* HitAt(Engine::Vec2 i_point)
    {
        // The first canvas with a hit wins, so an ad canvas lying above the game hides the game's
        // button from this search, just as it would from a player.
        for (Engine::Canvas* canvas : Engine::Canvas::RootCanvasesTopFirst())
            if (GameObject* hit = canvas->Raycast(i_point)) return hit;
        return nullptr;
    }

    // The hit is often a child of the button, such as its text, so the walk goes upwards from the
    // hit. The target itself counts, and a null hit gives false.
    static bool Within(const GameObject* i_hit, const GameObject* i_target)
    {
        for (const GameObject* up = i_hit; up; up = up->parent())
            if (up == i_target) return true;
        return false;
    }

    // Every shown button and text of the game's own canvases against the banner's band.
    void ExpectNothingUnderTheBand(const std::string& i_screen)
    {
        const RectF band = AdsManager::BannerBand();
        int checked = 0;
        for (GameObject* root : runtime().RootObjects()) {
            // The ad's own elements are meant to lie in the band and are left out, as are roots
            // that are switched off.
            if (UnderAd(root) || !root->activeInHierarchy()) continue;
            for (Engine::RectTransform* rect : root->GetComponentsInChildren<Engine::RectTransform>()) {
                GameObject* object = rect->gameObject();
                auto* button = object->GetComponent<Engine::Button>();
                auto* label = object->GetComponent<Engine::Label>();
                // Only buttons and labels with some text are measured, so pictures and backgrounds
                // may reach into the band.
                if (!button && !(label && !label->text.empty())) continue;
                const RectF r = rect->CanvasRect();
                if (r.w <= 0 || r.h <= 0) continue; // scaled shut: an effect or a closed panel
                // A dim backdrop over the whole screen is meant to reach under the banner too.
                const RectF canvas = Engine::RectTransform::CanvasFrame().rect;
                // On a 1080 by 1920 canvas, a close-on-tap button from 0,0 that is 1080 by 1920 is
                // skipped here, while one 1080 by 1800 is still measured.
                if (r.x <= canvas.x && r.y <= canvas.y && r.x + r.w >= canvas.w && r.y + r.h >= canvas.h)
                    continue;
                // Counts what was really compared. Without it, a screen where every element was
                // skipped would pass with nothing checked.
                ++checked;
                // Half a unit is allowed for rounding: with the band starting at 1700, a bottom
                // edge at 1700.4 passes and one at 1701 fails.
                EXPECT_LE(r.y + r.h, band.y + 0.5f)
                    << i_screen << ": " << object->name() << (label ? " \"" + label->text + "\"" : "")
                    << " reaches down to " << r.y + r.h << ", the banner starts at " << band.y;
                // Tried only for buttons that can be pressed and end above the band. The check
                // fails only if the ad takes the press, since an open popup may rightly cover a
                // button of the machine behind it.
                if (button && button->interactable && r.y + r.h <= band.y) {
                    const Engine::Vec2 center{r.x + r.w / 2, r.y + r.h / 2};
                    GameObject* hit = HitAt(center);
                    EXPECT_FALSE(hit && UnderAd(hit))
                        << i_screen << ": the banner takes the press meant for " << object->name();
                }
            }
        }
        EXPECT_GT(checked, 0) << i_screen << ": nothing was measured";
    }

    // Stricter than the check above, as the press has to arrive at this very object. It is tried
    // in the middle and 4 units above the lower edge, the part closest to the banner: a button
    // from y 1500, 120 high, is pressed at 1560 and 1616.
    void ExpectTappable(const char* i_name, const std::string& i_screen)
    {
        GameObject* object = GameObject::Find(i_name);
        ASSERT_NE(object, nullptr) << i_screen << ": " << i_name;
        const RectF r = object->GetComponent<Engine::RectTransform>()->CanvasRect();
        EXPECT_TRUE(Within(HitAt({r.x + r.w / 2, r.y + r.h / 2}), object))
            << i_screen << ": a press on " << i_name << " does not reach it";
        EXPECT_TRUE(Within(HitAt({r.x + r.w / 2, r.y + r.h - 4}), object))
            << i_screen << ": the bottom of " << i_name << " does not take a press";
    }
};

TEST_F(BannerSafeArea, WhileTheBannerIsUpNothingOfEitherMachineLiesUnderIt)
{
    Platform::DesktopAdMediationSdk* sdk = ShowBannerOnMachine1();
    ASSERT_NE(sdk, nullptr);
    const RectF band = AdsManager::BannerBand();
    EXPECT_GT(band.h, 0.0f);
    // The band's lower edge must meet the canvas's lower edge, so no gap is left below it.
    EXPECT_FLOAT_EQ(band.y + band.h, Engine::RectTransform::CanvasFrame().rect.h) << "at the bottom";
    GameObject* strip = GameObject::Find("AdBannerStrip");
    ASSERT_NE(strip, nullptr);
    const RectF shown = strip->GetComponent<Engine::RectTransform>()->CanvasRect();
    EXPECT_GE(shown.y, band.y - 0.5f) << "the banner's strip lies inside the band kept for it";

    // The timed boost running, as the banner finds it after a video.
    GameObject* boostHolder = runtime().FindObject("TimedBonus");
    ASSERT_NE(boostHolder, nullptr);
    auto* boost = boostHolder->GetComponent<TimedBonusController>();
    boost->ChangeState(ETimedBonusState::Waiting);
    loop->RunFrames(2);

    ExpectNothingUnderTheBand("machine 1");
    for (const char* name : {"SpinButton", "TimedBonusButton", "BonusSpinButton", "MaxBetButton"})
        ExpectTappable(name, "machine 1");

    // The boost's offer and the settings menu open over the machine.
    boost->OpenPanel();
    // Gives the panel a second to finish opening, because an element still scaled to nothing would
    // be skipped by the measuring.
    loop->RunFor(1.0);
    ExpectNothingUnderTheBand("machine 1, the boost's offer");
    boost->timedBonusPanel->ClosePanel();
    loop->RunFor(1.0);
    // The settings menu is not closed before the history is opened. Invoking onClick goes past the
    // raycast, so it does not matter if the first menu covers the second button.
    for (const char* opener : {"SettingsButton", "HistoryButton"}) {
        GameObject* button = GameObject::Find(opener);
        ASSERT_NE(button, nullptr) << opener;
        button->GetComponent<Engine::Button>()->onClick.Invoke();
        loop->RunFor(1.0);
        ExpectNothingUnderTheBand(std::string("machine 1, opened by ") + opener);
    }

    GameObject* switchButton = GameObject::Find("SwitchMachineButton");
    ASSERT_NE(switchButton, nullptr);
    switchButton->GetComponent<Engine::Button>()->onClick.Invoke();
    ASSERT_TRUE(loop->RunUntil([] { return MachineReady(Vantor::MachineDefinition::Machine2()); }, 5.0));
    loop->RunFrames(2);
    // Proves that the banner outlived the change of scene. Without it, the measurements on machine
    // 2 would say nothing about a banner that is up.
    ASSERT_TRUE(sdk->bannerShown());
    ExpectNothingUnderTheBand("machine 2");
    ExpectTappable("SpinButton", "machine 2");
    // The payout list, a popup of the factory's canvas, which outlives the scenes.
    GameObject* payouts = GameObject::Find("PayoutsStatusButton");
    ASSERT_NE(payouts, nullptr);
    payouts->GetComponent<Engine::Button>()->onClick.Invoke();
    loop->RunFor(1.0);
    ExpectNothingUnderTheBand("machine 2, the payout list");

    // Hidden, it gives the band back.
    AdsManager::instance()->HideBanner();
    loop->RunFrames(2);
    EXPECT_FLOAT_EQ(Engine::SafeArea::bottomBand(), 0.0f);
    GameObject* root = runtime().FindObject("SlotScreen");
    ASSERT_NE(root, nullptr);
    // With the band gone, the screen's root has to fill the full height of the canvas.
    const RectF full = root->GetComponent<Engine::RectTransform>()->CanvasRect();
    EXPECT_FLOAT_EQ(full.h, Engine::RectTransform::CanvasFrame().rect.h);
}

} // namespace
