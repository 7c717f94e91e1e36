/*
 * Tells a tap from a hold on one button and passes each on through its own event. PressDown starts
 * a press, Update times it, PressUp stops the timing and Click decides whether it was a tap. They
 * share pressConsumed, which marks a press that was refused or has already done its work. Update
 * also redraws the button from the state of the controls.
 */
#include "slot/controls/spin_button.h"

#include "core/game_settings.h"
#include "engine/render/sprite.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "slot/slot_controller.h"
#include "ui/localization_manager.h"

#include <algorithm>

namespace Vantor {

void SpinButtonBehavior::Start()
{
    if (controller) {
        SlotControls& controls = controller->controls;
        // Asking for the state already in force does nothing. Both lambdas keep a reference to the
        // controls, so the controller must outlive these events.
        TrySetAutoEvent.AddListener([&controls](bool i_on) {
            if (i_on != controls.Auto()) controls.AutoSpin_Click();
        });
        ClickEvent.AddListener([&controls] { controls.Spin_Click(); });
    }
    if (!button) return;
    button->onPress.AddListener([this] { PressDown(); });
    button->onExit.AddListener([this] { PressUp(); });
    button->onRelease.AddListener([this] { PressUp(); });
    button->onClick.AddListener([this] { Click(); });
}

bool SpinButtonBehavior::Gate() const
{
    const GameSettings* settings = GameSettings::instance();
    return (!settings || settings->isInteractEnabled) && (!button || button->interactable);
}

void SpinButtonBehavior::PressDown()
{
    pressConsumed = false;
    heldFor = 0;
    held = false;
    if (!controller || !Gate()) {
        // A press refused here stays refused: if the gate opens before the release, Click still
        // sees no tap.
        pressConsumed = true;
        return;
    }
    if (controller->controls.Auto()) {
        controller->controls.ResetAutoSpinsMode();
        pressConsumed = true;
        return;
    }
    held = true;
}

void SpinButtonBehavior::PressUp()
{
    // pressConsumed is left as it is, since Click may still have to read it.
    held = false;
}

void SpinButtonBehavior::Click()
{
    const bool tap = !pressConsumed;
    pressConsumed = false;
    if (tap && controller && Gate()) ClickEvent.Invoke();
}

float SpinButtonBehavior::holdProgress() const
{
    // A holdSeconds of 0 or less returns before the division. With 1.25 seconds, a hold of 0.5
    // gives 0.4.
    if (!held || pressConsumed || holdSeconds <= 0) return 0;
    return std::clamp(heldFor / holdSeconds, 0.0f, 1.0f);
}

void SpinButtonBehavior::Update()
{
    if (!controller) return;
    if (held && !pressConsumed) {
        heldFor += Engine::Time::deltaTime();
        if (heldFor > holdSeconds) {
            // Marked before the event goes out, so that the release ending a completed hold does
            // not also spin.
            pressConsumed = true;
            held = false;
            TrySetAutoEvent.Invoke(true);
        }
    }
    const GameSettings* settings = GameSettings::instance();
    const bool gate = !settings || settings->isInteractEnabled;
    const bool autoOn = controller->controls.Auto();
    // Automatic mode keeps the button pressable even when startButtonActive is false, so that it
    // can be stopped.
    if (button)
        button->interactable = gate && controller->ready() && (autoOn || controller->startButtonActive()) &&
                               !controller->WaitsForCoins();
    if (caption)
        caption->text = autoOn ? LocalizationManager::Text("machine.stop", "STOP")
                        : controller->controls.HasFreeSpin() ? LocalizationManager::Text("machine.free", "FREE")
                                                             : LocalizationManager::Text("machine.spin", "SPIN");
    if (hintLabel)
        hintLabel->text = autoOn ? LocalizationManager::Text("machine.auto", "AUTO")
                                 : LocalizationManager::Text("machine.hold_to_autospin", "Hold to AutoSpin");
    if (holdRing) {
        const float progress = holdProgress();
        holdRing->fillAmount = progress;
        if (holdRing->enabled() != (progress > 0)) holdRing->SetEnabled(progress > 0);
    }
    if (image && defaultSprite && autoSprite)
        image->sprite = Engine::Sprite::Named(autoOn ? autoSprite : defaultSprite);
}

} // namespace Vantor
