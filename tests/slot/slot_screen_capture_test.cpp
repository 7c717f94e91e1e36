// The slot screen's extra-spin offer, its no-ad panel and the bonus reel holding the controls, drawn
// headless to docs/screens.
#include "../core/capture_fixture.h"

#include "bot/bot_touch.h"
#include "engine/game_object.h"
#include "engine/player_prefs.h"
#include "slot/controls/bonus_spin_offer.h"
#include "slot/screen/extra_spin_window.h"
#include "slot/screen/slot_machine_toggle.h"
#include "slot/screen/slot_ui_controller.h"
#include "slot/win/victory_effect.h"
#include "ui/simple_popup.h"

namespace {

// Brings Machine1 to the state to be pictured, checks that state and draws it to a PNG. Both offer
// pictures go through OpenExtraSpinWindow, which returns null when any step up to the open window
// fails, so the test stops before an image is written. Preferences are cleared at both ends, so
// stored state from another test cannot alter a picture.
class SlotScreenCapture : public CaptureTest
{
protected:
    SlotScreenCapture() { Engine::PlayerPrefs::DeleteAll(); }
    ~SlotScreenCapture() override { Engine::PlayerPrefs::DeleteAll(); }

    Vantor::ExtraSpinWindow* OpenExtraSpinWindow()
    {
        if (!EnterMachine1() || !StartDrawing()) return nullptr;
        Vantor::ExtraSpinWindow* window = Vantor::ExtraSpinWindow::instance();
        if (!window) return nullptr;
        window->ShowWindow();
        // The window holds back for the length of a big-win display even when none is running; 0.2
        // s more takes the loop past it.
        loop->RunFor(Vantor::VictoryEffectController::instance()->displayEffectDuration + 0.2);
        return window->IsOpen() ? window : nullptr;
    }
};

TEST_F(SlotScreenCapture, TheExtraSpinOffer)
{
    ASSERT_TRUE(OpenExtraSpinWindow());
    EXPECT_TRUE(Capture("extra-spin-window.png"));
}

TEST_F(SlotScreenCapture, TheNoAdPanelOverTheOfferThatAskedForIt)
{
    ASSERT_TRUE(OpenExtraSpinWindow());
    // No ad SDK has been initialised: no video can play.
    ASSERT_TRUE(BotTouch::Down("ExtraSpinButton"));
    loop->RunFrames(1);
    BotTouch::Up();
    loop->RunFor(0.7);
    ASSERT_TRUE(Vantor::SlotUIController::instance()->noAdPanel->isOpen);
    EXPECT_TRUE(Capture("no-ad-panel.png"));
}

TEST_F(SlotScreenCapture, TheBonusReelHoldingTheControls)
{
    ASSERT_TRUE(EnterMachine1() && StartDrawing());
    // Grants the spin directly, so the bonus button can be tapped without first playing for it.
    Engine::GameObject::Find("SlotScreen")->GetComponent<Vantor::BonusSpinOffer>()->Earn(1);
    loop->RunFrames(2);
    ASSERT_TRUE(BotTouch::Down("BonusSpinButton"));
    loop->RunFrames(1);
    BotTouch::Up();
    // Half a second in, the bonus reel is still turning; once it stops, the highlight goes out.
    loop->RunFor(0.5);
    Vantor::SlotMachineToggle* toggle = Vantor::SlotMachineToggle::instance();
    ASSERT_TRUE(toggle->bonusSlotController->slotsRunned());
    ASSERT_TRUE(toggle->bonusHighlight->activeSelf());
    EXPECT_TRUE(Capture("machine-toggle.png"));

}

} // namespace
