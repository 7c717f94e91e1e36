// The slot screen around the reels on the real machine scenes: the toggle between the main machine and
// the bonus reel, the extra-spin offer after a big win and its video, and the one no-ad panel that the
// screen's watch-a-video buttons open when no video can play.
#include "../core/boot_fixture.h"
#include "pinned_stops.h"

#include "ads/ad_popups.h"
#include "ads/ads_manager.h"
#include "analytics/tracking_manager.h"
#include "bot/bot_touch.h"
#include "core/scene_index.h"
#include "engine/game_object.h"
#include "engine/player_prefs.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_input.h"
#include "platform/sdk/desktop_ad_mediation_sdk.h"
#include "platform/sdk/desktop_ad_views.h"
#include "slot/controls/bonus_spin_offer.h"
#include "slot/screen/extra_spin_window.h"
#include "slot/screen/slot_machine_toggle.h"
#include "slot/screen/slot_ui_controller.h"
#include "slot/slot_controller.h"
#include "slot/slot_player.h"
#include "slot/win/victory_effect.h"
#include "timed_bonus/timed_bonus_controller.h"
#include "timed_bonus/timed_bonus_panel.h"
#include "ui/popup_factory.h"
#include "ui/simple_popup.h"

#include <functional>
#include <string>

namespace {

using Platform::DesktopAdMediationSdk;
using Vantor::ExtraSpinWindow;
using Vantor::SlotController;
using Vantor::SlotMachineToggle;

// Boots the game with the shipped sheets, enters Machine1 and plays it through taps, pinned reel
// stops and the desktop ad SDK. Each test begins with EnterMachine1; InitializeAds comes after it,
// because it needs the AdsManager of the booted game. PinStops picks stops whose result meets a
// condition, and simulate is switched off on the reels once they have served. The extra-spin offer
// depends on automatic spins having been stopped, a situation StopAnAutomaticRun stages for the
// tests that need it.
class SlotScreen : public BootTest
{
protected:
    SlotScreen() { Engine::PlayerPrefs::DeleteAll(); }
    ~SlotScreen() override
    {
        // The game shuts down before the clearing, so preferences it saves on the way out are
        // removed too.
        loop.reset();
        Engine::PlayerPrefs::DeleteAll();
    }

    // Returns null when no machine became ready. The failed EXPECT does not end the test, so
    // callers assert the result before using it.
    SlotController* EnterMachine1()
    {
        WriteShippedSheets();
        StartBoot();
        EXPECT_TRUE(loop->RunUntil(
            [] { return SlotController::CurrentSlot() && SlotController::CurrentSlot()->ready(); }, 5.0));
        loop->RunFrames(2);
        SlotController* slot = SlotController::CurrentSlot();
        if (slot) {
            slot->controls.autoPlayFreeSpins = false;
            slot->rotation.mainRotTime = 0.9f;
            // Enough coins that no bet is refused, however the spins of a test turn out.
            Vantor::SlotPlayer::Instance()->SetCoinsCount(1'000'000);
        }
        return slot;
    }

    // The boot's desktop ad SDK initialised, as the attribution does once it has answered.
    DesktopAdMediationSdk* InitializeAds(bool i_rewardedFill = true)
    {
        // The cast gives null when the boot has set up another ad SDK; callers assert on the
        // returned pointer.
        auto* sdk = dynamic_cast<DesktopAdMediationSdk*>(AdsManager::instance()->adSdk());
        EXPECT_NE(sdk, nullptr);
        if (!sdk) return nullptr;
        // Set before Init, so the first load already follows them. A load takes 0.1 s, a video
        // runs 1 s, and without fill no video becomes available.
        sdk->settings().loadSeconds = 0.1;
        sdk->settings().rewardedSeconds = 1.0;
        sdk->settings().rewardedFill = i_rewardedFill;
        sdk->Init("test-key1", [] { TrackingManager::instance()->ironsourceInitialized = true; });
        EXPECT_TRUE(loop->RunUntil([] { return AdsManager::instance()->isInitialized(); }, 2.0));
        // Outlasts the 0.1 s load, so the first video has had its time to arrive when the helper
        // returns.
        loop->RunFor(0.3);
        return sdk;
    }

    // One frame passes while the finger is down and another after it lifts, so the press and the
    // release are each seen. The assertion leaves only this helper when the object cannot be
    // touched; the calling test goes on.
    void Tap(const char* i_name)
    {
        ASSERT_TRUE(BotTouch::Down(i_name)) << i_name;
        loop->RunFrames(1);
        BotTouch::Up();
        loop->RunFrames(1);
    }

    // Stopped reels are not enough: the machine must take input again too, or the next spin could
    // be ignored. Gives false after 20 s of loop time.
    bool SpinEnds(SlotController* i_slot)
    {
        return loop->RunUntil([i_slot] { return !i_slot->slotsRunned() && i_slot->inputActive(); }, 20.0);
    }

    // Automatic spins switched on and stopped by a tap, as a player does: there is a run to resume.
    void StopAnAutomaticRun(SlotController* i_slot)
    {
        // A spin that pays nothing and gives no free spins, so no win display gets in the way of
        // stopping the run.
        ASSERT_TRUE(PinStops(i_slot, 3, [](const Vantor::SpinResult& i_result, int64_t i_coins) {
            return i_coins == 0 && i_result.freeSpins == 0;
        }));
        i_slot->controls.AutoSpin_Click();
        ASSERT_TRUE(i_slot->controls.Auto());
        loop->RunFrames(2);
        // During automatic spins a tap on the spin button ends the run rather than starting a
        // spin. The spin already turning still plays out, hence the wait below.
        Tap("SpinButton");
        ASSERT_FALSE(i_slot->controls.Auto());
        ASSERT_TRUE(SpinEnds(i_slot));
        // The pinned stops were meant for this run alone; later spins must not inherit them.
        for (Vantor::SlotGroupBehavior* reel : i_slot->slotGroupsBeh) reel->simulate = false;
    }

    static SimplePopup* NoAdPanel() { return Vantor::SlotUIController::instance()->noAdPanel; }

    // Counts cached events that hold both texts, so a show for another placement, or another event
    // for this one, is left out. The cache keeps earlier events, so callers compare running
    // totals.
    static int RefreshSpinsShows()
    {
        int shows = 0;
        for (const std::string& text : TrackingManager::instance()->analyticsApi().EventCache())
            if (text.find("ad.show.system") != std::string::npos &&
                text.find(R"("ad_placement":"Refresh Spins")") != std::string::npos)
                ++shows;
        return shows;
    }
};

// Follows the controls along two routes: the toggle called directly, which leaves them with the
// bonus machine until they are toggled back, and the bonus button, which spins the reel and
// returns them at once.
TEST_F(SlotScreen, TheBonusReelTakesTheControlsAndHandsThemBackLockedUntilItStops)
{
    SlotController* slot = EnterMachine1();
    ASSERT_TRUE(slot);
    SlotMachineToggle* toggle = SlotMachineToggle::instance();
    ASSERT_TRUE(toggle && toggle->HasBonusMachine());
    SlotController* bonus = toggle->bonusSlotController;
    Engine::GameObject* highlight = toggle->bonusHighlight;
    ASSERT_NE(highlight, nullptr);
    EXPECT_TRUE(toggle->isMainControllerActive) << "the screen starts on the main machine";
    EXPECT_FALSE(highlight->activeSelf());

    // While the bonus machine holds the controls, the main machine's spin and automatic spins do nothing.
    toggle->ToggleBonusSlotMachine();
    EXPECT_FALSE(toggle->isMainControllerActive);
    slot->controls.Spin_Click();
    slot->controls.AutoSpin_Click();
    EXPECT_FALSE(slot->slotsRunned());
    EXPECT_FALSE(slot->controls.Auto());
    // The highlight and the lock on the spin button follow the toggle as frames run, so they are
    // read two frames later.
    loop->RunFrames(2);
    EXPECT_TRUE(highlight->activeSelf());
    EXPECT_FALSE(BotTouch::Interactable("SpinButton"));
    toggle->ToggleMainSlotMachine();
    loop->RunFrames(2);
    EXPECT_FALSE(highlight->activeSelf());
    EXPECT_TRUE(BotTouch::Interactable("SpinButton"));

    // The bonus button spins the bonus reel and gives the controls straight back to the main machine,
    // whose spin button stays locked, and a tap on it spins nothing, until the bonus reel stops.
    Engine::GameObject::Find("SlotScreen")->GetComponent<Vantor::BonusSpinOffer>()->Earn(1);
    // Gives the earned spin a frame to reach the bonus button before the tap.
    loop->RunFrames(1);
    Tap("BonusSpinButton");
    ASSERT_TRUE(bonus->slotsRunned());
    EXPECT_TRUE(toggle->isMainControllerActive);
    int frames = 0;
    // The frame limit ends the loop if the reel never stops; the assertion after it then reports
    // that.
    while (bonus->slotsRunned() && frames < 2000) {
        ASSERT_FALSE(BotTouch::Interactable("SpinButton")) << "frame " << frames;
        // One tap while the bonus reel is turning. The check below sees in this pass and every
        // later one that it started nothing on the main machine.
        if (frames == 3) Tap("SpinButton");
        ASSERT_FALSE(slot->slotsRunned()) << "frame " << frames;
        if (frames == 3) {
            EXPECT_TRUE(highlight->activeSelf()) << "the bonus reel turns";
        }
        loop->RunFrames(1);
        ++frames;
    }
    ASSERT_FALSE(bonus->slotsRunned());
    // The lock and the highlight clear in the frames after the stop, not at the stop itself.
    loop->RunFrames(2);
    EXPECT_TRUE(BotTouch::Interactable("SpinButton"));
    EXPECT_FALSE(highlight->activeSelf());
    Tap("SpinButton");
    EXPECT_TRUE(slot->slotsRunned()) << "the main machine has its controls back";
}

TEST_F(SlotScreen, WithoutABonusMachineTheToggleKeepsTheMainMachine)
{
    ASSERT_TRUE(EnterMachine1());
    // Gameplay is loaded because its toggle has no bonus machine, unlike the one the test enters
    // first.
    Engine::SceneManager::LoadScene(static_cast<int>(SceneIndex::Gameplay));
    ASSERT_TRUE(loop->RunUntil(
        [] {
            // The name is checked along with the machine: the slot of the scene being left may
            // still be ready and would end the wait at once.
            return Engine::SceneManager::GetActiveSceneName() == "Gameplay" && SlotController::CurrentSlot() &&
                   SlotController::CurrentSlot()->ready();
        },
        5.0));
    loop->RunFrames(2);
    // Fetched after the load, so it is the toggle of the new scene.
    SlotMachineToggle* toggle = SlotMachineToggle::instance();
    ASSERT_TRUE(toggle);
    EXPECT_FALSE(toggle->HasBonusMachine());
    // Both calls must change nothing; the tap below then proves that the main machine still
    // answers.
    toggle->ToggleBonusSlotMachine();
    toggle->SpinBonusSlot();
    EXPECT_TRUE(toggle->isMainControllerActive);
    loop->RunFrames(2);
    ASSERT_TRUE(BotTouch::Interactable("SpinButton"));
    Tap("SpinButton");
    EXPECT_TRUE(SlotController::CurrentSlot()->slotsRunned());
}

TEST_F(SlotScreen, EveryWatchAVideoButtonOpensTheOneNoAdPanelWhenNoVideoCanPlayAndStaysUsable)
{
    ASSERT_TRUE(EnterMachine1());
    ASSERT_TRUE(InitializeAds(false));
    // Confirms the premise: with a video on hand the buttons would play it and the panel would
    // stay closed.
    ASSERT_FALSE(AdsManager::instance()->adSdk()->isRewardedVideoAvailable());
    ExtraSpinWindow* window = ExtraSpinWindow::instance();
    auto* bonus = Engine::Runtime::Current()->FindObject("TimedBonus")->GetComponent<TimedBonusController>();
    ASSERT_TRUE(window && bonus);
    // Each case says how to open an offer, ask whether it is open and close it, so one loop can
    // put both offers through the same steps.
    const struct
    {
        const char* button;
        std::function<void()> open;
        std::function<bool()> offerOpen;
        std::function<void()> close;
        bool byBackKey; // the panel is closed by the back key instead of its OK
    } cases[] = {
        {"ExtraSpinButton", [window] { window->ShowWindow(); }, [window] { return window->IsOpen(); },
         [window] { window->CloseWindow(); }, false},
        {"TimedBonusGetButton",
         [bonus] {
             bonus->ChangeState(ETimedBonusState::Waiting);
             bonus->OpenPanel();
         },
         [] { return TimedBonusPanel::isOpen; }, [bonus] { bonus->timedBonusPanel->ClosePanel(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        c.open();
        loop->RunFor(4.5); // the extra-spin window waits out a big-win display
        ASSERT_TRUE(c.offerOpen());
        ASSERT_TRUE(BotTouch::Interactable(c.button));
        Tap(c.button);
        EXPECT_TRUE(NoAdPanel()->isOpen);
        EXPECT_TRUE(NoAdPanel()->overlay->activeSelf());
        EXPECT_FALSE(PopupFactory::instance()->adDenialPopup->gameObject()->activeSelf()) << "one panel says it";
        EXPECT_TRUE(c.offerOpen()) << "the offer stays";
        loop->RunFor(0.6);
        if (c.byBackKey) {
            // The key reaches a screen with two open layers, and only the panel may take it; the
            // offer underneath is checked to be still open.
            Engine::UiInput::PushKey(Engine::UiKey::Escape);
            loop->RunFrames(1);
        } else {
            Tap("NoAdOkButton");
        }
        loop->RunFor(0.6);
        EXPECT_FALSE(NoAdPanel()->isOpen);
        EXPECT_TRUE(c.offerOpen()) << "only the panel on top closes";
        EXPECT_TRUE(BotTouch::Interactable(c.button)) << "usable again";
        // No video played, so nothing may have started automatic spins.
        EXPECT_FALSE(SlotController::CurrentSlot()->controls.Auto());
        c.close();
        loop->RunFor(0.6);
    }
    EXPECT_EQ(RefreshSpinsShows(), 0) << "no video was shown";
}

TEST_F(SlotScreen, ABigWinAfterStoppedAutomaticSpinsOffersThemOnceAfterItsDisplay)
{
    SlotController* slot = EnterMachine1();
    ASSERT_TRUE(slot);
    ExtraSpinWindow* window = ExtraSpinWindow::instance();
    auto* victory = Vantor::VictoryEffectController::instance();
    ASSERT_TRUE(window && victory);
    // Plays one spin pinned to a win of more than 1000 and less than 20000 coins without free
    // spins, and returns while the victory display is up. A failed assertion leaves only the
    // lambda, not the test.
    const auto bigWin = [&] {
        ASSERT_TRUE(PinStops(slot, 5, [](const Vantor::SpinResult& i_result, int64_t i_coins) {
            return i_result.freeSpins == 0 && i_coins > 1000 && i_coins < 20000;
        }));
        slot->SpinPress();
        ASSERT_TRUE(loop->RunUntil([victory] { return victory->isVictoryShown; }, 15.0));
        // The stops are needed for this one spin, so they are released as soon as its display
        // appears.
        for (Vantor::SlotGroupBehavior* reel : slot->slotGroupsBeh) reel->simulate = false;
    };

    // No automatic run to resume: a video would pay nothing, so nothing is offered.
    bigWin();
    // Waits half a second past the display, when an offer would have opened by now.
    loop->RunFor(victory->displayEffectDuration + 0.5);
    EXPECT_FALSE(window->IsOpen());
    ASSERT_TRUE(SpinEnds(slot));

    StopAnAutomaticRun(slot);
    bigWin();
    // Half a second before the display ends the offer must still be closed. One second more lands
    // half a second after the end, when the display is gone and the window open.
    loop->RunFor(victory->displayEffectDuration - 0.5);
    EXPECT_FALSE(window->IsOpen()) << "not over the big win";
    loop->RunFor(1.0);
    EXPECT_FALSE(victory->isVictoryShown);
    EXPECT_TRUE(window->IsOpen());
    EXPECT_TRUE(BotTouch::Interactable("ExtraSpinButton"));
    // Closing the window turns the offer down, so automatic spins stay off.
    Tap("ExtraSpinCloseButton");
    EXPECT_FALSE(window->IsOpen());
    EXPECT_FALSE(slot->controls.Auto());

    // Declined: once per stopped run, until automatic spins have run again.
    ASSERT_TRUE(SpinEnds(slot));
    bigWin();
    loop->RunFor(victory->displayEffectDuration + 0.5);
    EXPECT_FALSE(window->IsOpen());
    ASSERT_TRUE(SpinEnds(slot));
    // A newly stopped run makes the offer available again, so the same kind of win now opens the
    // window.
    StopAnAutomaticRun(slot);
    bigWin();
    loop->RunFor(victory->displayEffectDuration + 0.5);
    EXPECT_TRUE(window->IsOpen());
}

// What the end of the video does: a reward resumes the automatic spins (also when the network tells it
// after the close), a close before it paid changes nothing.
TEST_F(SlotScreen, TheExtraSpinVideoResumesAutomaticSpinsOnlyWhenItPays)
{
    SlotController* slot = EnterMachine1();
    ASSERT_TRUE(slot);
    DesktopAdMediationSdk* sdk = InitializeAds();
    ASSERT_TRUE(sdk);
    // One stopped run serves all the cases: a case that resumes it stops it again by a tap, so the
    // next one has a run to resume.
    StopAnAutomaticRun(slot);
    ExtraSpinWindow* window = ExtraSpinWindow::instance();
    const struct
    {
        const char* name;
        bool playOut;
        bool rewardAfterClose;
        bool resumed;
    } cases[] = {
        {"closed before it paid", false, false, false},
        {"played out", true, false, true},
        {"played out, reward told after the close", true, true, true},
    };
    int shows = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sdk->settings().rewardAfterClose = c.rewardAfterClose;
        // Each video that was shown has to be replaced by a newly loaded one before the next case
        // can play.
        ASSERT_TRUE(loop->RunUntil([sdk] { return sdk->isRewardedVideoAvailable(); }, 3.0));
        // Opened directly, so no big win is needed; the wait covers the time the window holds back
        // for one.
        window->ShowWindow();
        loop->RunFor(4.5);
        ASSERT_TRUE(window->IsOpen());
        Tap("ExtraSpinButton");
        ASSERT_NE(sdk->overlay(), nullptr) << "the video plays";
        // Earlier shows stay in the cache, so the expected total grows by exactly one with each
        // case.
        EXPECT_EQ(RefreshSpinsShows(), ++shows);
        EXPECT_NE(AdsManager::instance()->GetBannerState(), BannerState::CanRequest) << "the banner is asked for";
        EXPECT_FALSE(NoAdPanel()->isOpen);
        if (c.playOut) {
            // Only a completed video earns the reward; the first case skips this wait and closes
            // early.
            ASSERT_TRUE(loop->RunUntil([sdk] { return sdk->overlay()->completed(); }, 3.0));
        }
        // Read while the video is still on screen. In the second case the reward has been told, so
        // the run is already on; in the third it comes after the close, so the run is still off
        // here and on half a second later.
        EXPECT_EQ(slot->controls.Auto(), c.playOut && !c.rewardAfterClose) << "resumed when the reward is told";
        sdk->overlay()->Close();
        loop->RunFor(0.5);
        EXPECT_EQ(slot->controls.Auto(), c.resumed);
        // Resuming closes the window. An unpaid video leaves the offer open, which is why that
        // case closes it by hand below.
        EXPECT_EQ(window->IsOpen(), !c.resumed);
        if (c.resumed) {
            EXPECT_TRUE(slot->slotsRunned()) << "the run goes on at once";
            // Ends the resumed run and lets its last spin finish, so the next case starts from a
            // machine at rest.
            Tap("SpinButton");
            ASSERT_TRUE(SpinEnds(slot));
        } else {
            window->CloseWindow();
        }
        // The run must still count as resumable, whichever way the case ended, or the next one
        // would have nothing to offer.
        ASSERT_TRUE(slot->controls.lastAutoValue);
    }
}

} // namespace
