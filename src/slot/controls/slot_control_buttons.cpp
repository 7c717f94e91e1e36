/*
 * Connects five buttons to the bet and line changes of one machine. Update works out every frame
 * which buttons can be pressed, and each action checks Accepting again because it can also be
 * called without a press. The bet step and line count stay in the controller's controls; no copy
 * is kept here that could go stale.
 */
#include "slot/controls/slot_control_buttons.h"

#include "core/game_settings.h"
#include "engine/ui/button.h"
#include "slot/controls/gui_controller.h"
#include "slot/slot_controller.h"
#include "slot/sound/slot_sound_master.h"

namespace Vantor {

void SlotControlButtons::Start()
{
    // Takes the action as a member pointer so that one lambda serves all five; a missing button is
    // skipped.
    const auto bind = [this](Engine::Button* i_button, void (SlotControlButtons::*i_action)()) {
        if (i_button) i_button->onClick.AddListener([this, i_action] { (this->*i_action)(); });
    };
    bind(betMinus, &SlotControlButtons::BetMinus);
    bind(betPlus, &SlotControlButtons::BetPlus);
    bind(maxBet, &SlotControlButtons::MaxBet);
    bind(linesMinus, &SlotControlButtons::LinesMinus);
    bind(linesPlus, &SlotControlButtons::LinesPlus);
}

bool SlotControlButtons::Accepting() const
{
    if (!controller || !controller->ready()) return false;
    const GameSettings* settings = GameSettings::instance();
    // A scene without GameSettings counts as allowing input.
    if (settings && !settings->isInteractEnabled) return false;
    const SlotControls& controls = controller->controls;
    // Free spins left or automatic mode refuse input even between two spins, so these buttons
    // can't change the stake in the middle of such a run.
    return !controller->slotsRunned() && controller->inputActive() && !controls.Auto() && !controls.HasFreeSpin();
}

void SlotControlButtons::Click()
{
    if (SoundMaster* sound = SoundMaster::Instance()) sound->SoundPlayClick();
}

void SlotControlButtons::BetMinus()
{
    if (!Accepting()) return;
    // The sound comes after the check, so a refused press stays silent.
    Click();
    controller->controls.LineBetMinus_Click();
}

void SlotControlButtons::BetPlus()
{
    if (!Accepting()) return;
    Click();
    controller->controls.LineBetPlus_Click();
}

void SlotControlButtons::MaxBet()
{
    if (!Accepting()) return;
    Click();
    controller->controls.MaxBet_Click();
}

void SlotControlButtons::LinesMinus()
{
    // Below one line a spin only asks for a line: the button stops at one.
    if (!Accepting() || controller->controls.SelectedLinesCount() <= 1) return;
    Click();
    controller->controls.LinesMinus_Click();
}

void SlotControlButtons::LinesPlus()
{
    if (!Accepting()) return;
    Click();
    controller->controls.LinesPlus_Click();
}

void SlotControlButtons::Update()
{
    const bool accepting = Accepting();
    // With no controller the counts fall to 0 and accepting is false, which turns every button
    // off.
    const SlotControls* controls = controller ? &controller->controls : nullptr;
    // Steps are indexed from 0: with 5 of them, minus goes off at step 0 and plus at step 4. Max
    // bet stays on while either the step or the line count can still rise, because its click
    // raises both.
    const int steps = controls ? static_cast<int>(controls->betIncrements.size()) : 0;
    const int step = controls ? controls->currentBetLineLocation : 0;
    const int lines = controls ? controls->SelectedLinesCount() : 0;
    const auto set = [](Engine::Button* i_button, bool i_on) {
        if (i_button) i_button->interactable = i_on;
    };
    set(betMinus, accepting && step > 0);
    set(betPlus, accepting && step < steps - 1);
    set(maxBet, accepting && (step < steps - 1 || (controls && lines < controls->LinesCount())));
    set(linesMinus, accepting && lines > 1);
    set(linesPlus, accepting && controls && lines < controls->LinesCount());
}

} // namespace Vantor
