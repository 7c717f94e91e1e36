/*
 * Runs the big-win display as one timed state. ShowVictoryEffectAnimation locks interaction, hides
 * the competing objects and starts ShowEffect, which activates the current effect with its
 * elements, waits, and calls HideVictoryEffect to undo it all. The flag isVictoryShown ties this
 * together: it turns away a second request, lets LateUpdate write the number and tells OnDisable
 * that there is something to undo. Each VictoryElement times its own label independently of that
 * wait.
 */
#include "slot/win/victory_effect.h"

#include "core/game_settings.h"
#include "engine/game_object.h"
#include "engine/render/transform.h"
#include "engine/ui/label.h"
#include "slot/controls/slot_labels.h"
#include "slot/slot_player.h"
#include "slot/sound/slot_sound_master.h"
#include "slot/tween/tween_simple.h"

#include <algorithm>

namespace Vantor {

void VictoryEffectController::Awake()
{
    current = this;
    for (const VictoryEffect& effect : victoryEffects)
        if (effect.effect) effect.effect->SetActive(false);
}

void VictoryEffectController::LateUpdate()
{
    // The effect's number is the win label's as it counts (after this frame's tweens): one number on the
    // screen, not two.
    if (!isVictoryShown) return;
    const SlotPlayer* player = SlotPlayer::Instance();
    // Capped at the amount won: for a win of 5000, a label at 3200 shows 3200 and one at 6000
    // shows 5000.
    if (VictoryEffect* effect = CurrentEffect(); effect && effect->effectValue && player)
        effect->effectValue->text =
            SlotLabels::Grouped(std::min<int64_t>(winAmount, player->ShownWinCoins()));
}

void VictoryEffectController::ShowHidden(bool i_visible)
{
    // The list holds plain pointers, so each is checked through a handle in case its object was
    // destroyed.
    for (Engine::GameObject* object : hideWhileShown)
        if (Engine::Handle<Engine::GameObject>(object).exists()) object->SetActive(i_visible);
}

void VictoryEffectController::OnDisable()
{
    // The routine dies with the controller: the screen must not stay locked behind it.
    if (isVictoryShown) HideVictoryEffect();
}

void VictoryEffectController::OnDestroy()
{
    // A controller that woke later has taken current over and must keep it.
    if (current.Is(this)) current = nullptr;
}

VictoryEffect* VictoryEffectController::CurrentEffect()
{
    // Callers test for null: with a bad index nothing is displayed, yet the lock and the timing
    // run as usual.
    if (currentVictortEffectIdx < 0 || currentVictortEffectIdx >= static_cast<int>(victoryEffects.size()))
        return nullptr;
    return &victoryEffects[static_cast<size_t>(currentVictortEffectIdx)];
}

void VictoryEffectController::ShowVictoryEffectAnimation()
{
    if (!useVictoryEffects || isVictoryShown) return;
    if (SlotSoundController* sound = SlotSoundController::Instance()) sound->SoundPlayBigWin();
    // Set before the routine's first step, so that a second request in the same frame is ignored too.
    isVictoryShown = true;
    if (GameSettings* settings = GameSettings::instance()) settings->isInteractEnabled = false;
    ShowHidden(false);
    StartCoroutine(ShowEffect());
}

Engine::Routine VictoryEffectController::ShowEffect()
{
    if (VictoryEffect* effect = CurrentEffect(); effect && effect->effect) {
        effect->effect->SetActive(true);
        // Moved behind its siblings in order, so that it is drawn over them.
        effect->effect->SetAsLastSibling();
        for (VictoryElement* element : effect->effect->GetComponentsInChildren<VictoryElement>())
            element->ShowValue();
    }
    co_await Engine::WaitForSeconds(displayEffectDuration);
    HideVictoryEffect();
}

void VictoryEffectController::HideVictoryEffect()
{
    // The effect may be going with the scene: a destroyed object is left alone.
    if (VictoryEffect* effect = CurrentEffect();
        effect && Engine::Handle<Engine::GameObject>(effect->effect).exists())
        effect->effect->SetActive(false);
    isVictoryShown = false;
    if (GameSettings* settings = GameSettings::instance()) settings->isInteractEnabled = true;
    ShowHidden(true);
}

void VictoryEffectController::SetWinAmount(int i_amount)
{
    // Kept as the cap for LateUpdate; the text is also set at once, so no older number stands
    // there meanwhile.
    winAmount = i_amount;
    if (VictoryEffect* effect = CurrentEffect(); effect && effect->effectValue)
        effect->effectValue->text = SlotLabels::Grouped(i_amount);
}

// VictoryElement ----------------------------------------------------------------------------------------

void VictoryElement::HideLabel()
{
    if (!value) return;
    // Zero scale makes the next showing grow from nothing instead of flashing up at full size.
    if (auto* transform = value->GetComponent<Engine::Transform>()) transform->localScale = {0, 0, 1};
    value->gameObject()->SetActive(false);
}

void VictoryElement::ShowValue()
{
    // A run still waiting would otherwise hide the label in the middle of the new one.
    StopCoroutine(showing);
    HideLabel();
    showing = StartCoroutine(ShowValueRoutine());
}

Engine::Routine VictoryElement::ShowValueRoutine()
{
    co_await Engine::WaitForSeconds(timeToDisplayValue);
    if (!value) co_return;
    value->gameObject()->SetActive(true);
    // The label is active but still at zero scale during this second; the tween then brings it in,
    // overshooting full size slightly before it settles.
    co_await Engine::WaitForSeconds(1.0);
    Engine::Label* label = value;
    SimpleTween::Value(gameObject(), 0, 1, std::max(0.01f, timeToDisplayValue))
        ->SetEase(EaseAnim::EaseOutBack)
        ->SetOnUpdate([label](float i_scale) {
            if (auto* transform = label->GetComponent<Engine::Transform>())
                transform->localScale = {i_scale, i_scale, 1};
        });
    // timeToHideValue counts from the activation, and one second of it has passed. With the
    // defaults the label hides at 0.3 + 1 + 2.6 = 3.9 seconds.
    co_await Engine::WaitForSeconds(std::max(0.0f, timeToHideValue - 1.0f));
    HideLabel();
}

} // namespace Vantor
