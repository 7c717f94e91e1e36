/*
 * Hands the controls to either the main or the bonus slot machine. The toggle methods switch input
 * on both controllers and set isMainControllerActive, which slot controls read through a function
 * installed on awake. A bonus spin is requested first and the controls go back to the main machine
 * right after, while the bonus reel may still turn; the highlight therefore follows both the flag
 * and the reel.
 */
#include "slot/screen/slot_machine_toggle.h"

#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "slot/controls/spin_button.h"
#include "slot/slot_controller.h"

namespace Vantor {

void SlotMachineToggle::OnAwake()
{
    // Looks the toggle up at each call instead of capturing it, so the function still works after
    // the toggle is gone; with none, the main machine counts as active.
    SlotControls::isMainControllerActive = [] {
        const SlotMachineToggle* toggle = instance();
        return !toggle || toggle->isMainControllerActive;
    };
}

void SlotMachineToggle::Start()
{
    ToggleMainSlotMachine();
}

void SlotMachineToggle::OnDestroy()
{
    // The highlight is an object of its own and would otherwise stay lit, with LateUpdate no
    // longer running to clear it.
    if (bonusHighlight) bonusHighlight->SetActive(false);
}

bool SlotMachineToggle::BonusHoldsScreen() const
{
    return bonusSlotController && (!isMainControllerActive || bonusSlotController->slotsRunned());
}

void SlotMachineToggle::LockSpinButton()
{
    if (spinButton && spinButton->button) spinButton->button->interactable = false;
}

void SlotMachineToggle::ToggleMainSlotMachine()
{
    // Locked before SetInputActivity, so whatever that call does to the button has the last word.
    LockSpinButton();
    // One reel turns at a time on the screen: the main machine takes input again once the bonus reel stops.
    const bool bonusTurning = bonusSlotController && bonusSlotController->slotsRunned();
    if (mainSlotController) mainSlotController->SetInputActivity(!bonusTurning);
    if (bonusSlotController) bonusSlotController->SetInputActivity(false);
    isMainControllerActive = true;
}

void SlotMachineToggle::ToggleBonusSlotMachine()
{
    // Without a bonus machine the main one keeps its input.
    if (!bonusSlotController) return;
    if (mainSlotController) mainSlotController->SetInputActivity(false);
    bonusSlotController->SetInputActivity(true);
    isMainControllerActive = false;
}

void SlotMachineToggle::SpinBonusSlot()
{
    if (!bonusSlotController) return;
    // Has to precede the toggle: controls ignore spin requests once their machine is inactive, and
    // the toggle checks whether the bonus reel turns to decide on the main machine's input.
    bonusSlotController->controls.Spin_Click();
    ToggleMainSlotMachine();
    StartCoroutine(RelockSpinButton());
}

Engine::Routine SlotMachineToggle::RelockSpinButton()
{
    // The second lock, a moment later, overrides anything that made the button usable in between.
    co_await Engine::WaitForSeconds(kRelockSeconds);
    LockSpinButton();
}

void SlotMachineToggle::LateUpdate()
{
    if (bonusHighlight && bonusHighlight->activeSelf() != BonusHoldsScreen())
        bonusHighlight->SetActive(BonusHoldsScreen());
}

} // namespace Vantor
