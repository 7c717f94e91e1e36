/*
 * Tells a tap from a long hold on one button and passes the result to the slot controller. The
 * press listeners only keep flags; Update measures the hold, and the click that follows is dropped
 * if the hold was already used. Update also sets the button's state and caption from the
 * controller every frame.
 */
#include "slot/spin_button.h"

#include "core/game_settings.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "slot/slot_controller.h"

namespace Vantor {

void SpinButtonBehavior::Start()
{
    if (!button) return;
    button->onPress.AddListener([this] {
        held = true;
        holdConsumed = false;
        heldFor = 0;
    });
    button->onExit.AddListener([this] { held = false; });
    button->onRelease.AddListener([this] { held = false; });
    button->onClick.AddListener([this] {
        if (!holdConsumed) Tap();
        holdConsumed = false;
    });
}

void SpinButtonBehavior::Tap()
{
    if (!controller) return;
    if (GameSettings* settings = GameSettings::instance(); settings && !settings->isInteractEnabled) return;
    if (controller->controls.autoSpin) {
        controller->controls.autoSpin = false;
        return;
    }
    controller->SpinPress();
}

void SpinButtonBehavior::Update()
{
    if (!controller) return;
    const GameSettings* settings = GameSettings::instance();
    const bool gate = !settings || settings->isInteractEnabled;
    // The time held adds up only while input is enabled, and holdConsumed lets one press start
    // automatic mode once.
    if (held && !holdConsumed && gate) {
        heldFor += Engine::Time::deltaTime();
        if (heldFor >= holdSeconds && !controller->controls.autoSpin) {
            holdConsumed = true;
            controller->controls.autoSpin = true;
            controller->SpinPress();
        }
    }
    const bool autoOn = controller->controls.autoSpin;
    // In automatic mode inputActive() is not asked for, so a tap can still stop it.
    if (button) button->interactable = gate && controller->ready() && (autoOn || controller->inputActive());
    if (caption) caption->text = autoOn ? "STOP" : controller->controls.freeSpins > 0 ? "FREE" : "SPIN";
}

} // namespace Vantor
