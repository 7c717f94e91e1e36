#include "slot/controls/bonus_spin_offer.h"

#include "core/game_settings.h"
#include "engine/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "slot/controls/gui_controller.h"
#include "slot/slot_controller.h"
#include "slot/sound/slot_sound_master.h"
#include "ui/localization_manager.h"

#include <algorithm>

namespace Vantor {

void BonusSpinOffer::Start()
{
    earned = std::clamp(Engine::PlayerPrefs::GetInt(spinsKey, 0), 0, maxSpins);
    if (mainSlot)
        seriesListener = mainSlot->EndFreeGamesEvent.AddListener([this] {
            // The event also comes when free spins wait to be played by hand; only a series that ran out counts.
            if (!mainSlot->controls.HasFreeSpin()) Earn(1);
        });
    if (bonusSlot)
        bonusEndListener = bonusSlot->EndSpinEvent.AddListener([this] {
            if (mainSlot) mainSlot->SetInputActivity(true);
        });
    if (button) button->onClick.AddListener([this] { SpinBonusSlot(); });
}

void BonusSpinOffer::OnDestroy()
{
    if (mainSlot && seriesListener) mainSlot->EndFreeGamesEvent.RemoveListener(seriesListener);
    if (bonusSlot && bonusEndListener) bonusSlot->EndSpinEvent.RemoveListener(bonusEndListener);
}

void BonusSpinOffer::SetEarned(int i_spins)
{
    const int value = std::clamp(i_spins, 0, maxSpins);
    if (value == earned) return;
    earned = value;
    Engine::PlayerPrefs::SetInt(spinsKey, earned);
}

void BonusSpinOffer::Earn(int i_spins)
{
    SetEarned(earned + std::max(0, i_spins));
}

bool BonusSpinOffer::CanSpin() const
{
    if (earned <= 0 || !bonusSlot || !bonusSlot->ready() || bonusSlot->slotsRunned()) return false;
    if (mainSlot && (mainSlot->slotsRunned() || mainSlot->controls.Auto() || mainSlot->controls.HasFreeSpin()))
        return false;
    if (const GameSettings* settings = GameSettings::instance(); settings && !settings->isInteractEnabled)
        return false;
    return SlotGuiController::NoPopUp();
}

bool BonusSpinOffer::SpinBonusSlot()
{
    if (!CanSpin()) return false;
    SetEarned(earned - 1);
    if (SoundMaster* sound = SoundMaster::Instance()) sound->SoundPlayClick();
    // The main machine waits while the bonus reel turns: one spin at a time on the screen.
    if (mainSlot) mainSlot->SetInputActivity(false);
    bonusSlot->SpinPress();
    if (bonusSlot->slotsRunned()) return true;
    // The reel refused the spin (no line to play): the earned spin is kept.
    SetEarned(earned + 1);
    if (mainSlot) mainSlot->SetInputActivity(true);
    return false;
}

void BonusSpinOffer::Update()
{
    if (button) button->interactable = CanSpin();
    const std::string bonus = LocalizationManager::Text("machine.bonus", "BONUS");
    if (caption) caption->text = earned > 0 ? bonus + " x" + std::to_string(earned) : bonus;
}

} // namespace Vantor
