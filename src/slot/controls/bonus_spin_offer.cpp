#include "slot/controls/bonus_spin_offer.h"

#include "core/game_settings.h"
#include "engine/game_object.h"
#include "engine/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "slot/controls/gui_controller.h"
#include "slot/controls/slot_labels.h"
#include "slot/screen/slot_machine_toggle.h"
#include "slot/slot_controller.h"
#include "slot/slot_player.h"
#include "slot/sound/slot_sound_master.h"
#include "ui/localization_manager.h"

#include <algorithm>

namespace Vantor {

void BonusSpinOffer::Start()
{
    earned = std::clamp(Engine::PlayerPrefs::GetInt(spinsKey, 0), 0, maxSpins);
    if (mainSlot)
        seriesListener = mainSlot->EndFreeGamesEvent.AddListener([this] {
            // The event also comes when free spins wait to be played by hand; only a series that ran out
            // counts.
            if (!mainSlot->controls.HasFreeSpin()) Earn(1);
        });
    if (bonusSlot) {
        bonusEndListener = bonusSlot->EndSpinEvent.AddListener([this] {
            if (mainSlot) mainSlot->SetInputActivity(true);
        });
        bonusWinListener =
            bonusSlot->EndWinCalcEvent.AddListener([this] { ShowWinAmount(bonusSlot->lastCoinsPaid()); });
        bonusStartListener = bonusSlot->StartSpinEvent.AddListener([this] { ShowWinAmount(0); });
    }
    if (mainSlot) mainStartListener = mainSlot->StartSpinEvent.AddListener([this] { ShowWinAmount(0); });
    ShowWinAmount(0);
    if (button) button->onClick.AddListener([this] { SpinBonusSlot(); });
}

void BonusSpinOffer::OnDestroy()
{
    if (mainSlot && seriesListener) mainSlot->EndFreeGamesEvent.RemoveListener(seriesListener);
    if (bonusSlot && bonusEndListener) bonusSlot->EndSpinEvent.RemoveListener(bonusEndListener);
    if (bonusSlot && bonusWinListener) bonusSlot->EndWinCalcEvent.RemoveListener(bonusWinListener);
    if (bonusSlot && bonusStartListener) bonusSlot->StartSpinEvent.RemoveListener(bonusStartListener);
    if (mainSlot && mainStartListener) mainSlot->StartSpinEvent.RemoveListener(mainStartListener);
}

void BonusSpinOffer::SetEarned(int i_spins)
{
    const int value = std::clamp(i_spins, 0, maxSpins);
    if (value == earned) return;
    earned = value;
    Engine::PlayerPrefs::SetInt(spinsKey, earned);
}

void BonusSpinOffer::ShowWinAmount(int64_t i_coins)
{
    if (!winAmount) return;
    // The plate behind the label goes with it.
    Engine::GameObject* plate = winAmount->gameObject()->parent();
    if (plate) plate->SetActive(i_coins > 0);
    shownWin = i_coins;
    if (i_coins <= 0) winAmount->text = "";
    LateUpdate();
}

void BonusSpinOffer::LateUpdate()
{
    // It counts with the WIN label, so that the screen reads one number for the bonus reel's win.
    if (!winAmount || shownWin <= 0) return;
    const SlotPlayer* player = SlotPlayer::Instance();
    const int64_t counted = player ? std::min<int64_t>(shownWin, player->ShownWinCoins()) : shownWin;
    winAmount->text = counted > 0 ? "+" + SlotLabels::Grouped(counted) : "";
}

void BonusSpinOffer::Earn(int i_spins)
{
    SetEarned(earned + std::max(0, i_spins));
}

bool BonusSpinOffer::CanSpin() const
{
    if (earned <= 0 || !bonusSlot || !bonusSlot->ready() || bonusSlot->slotsRunned()) return false;
    if (mainSlot &&
        (mainSlot->slotsRunned() || mainSlot->controls.Auto() || mainSlot->controls.HasFreeSpin()))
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
    // The main machine waits while the bonus reel turns: one spin at a time on the screen, and the main
    // machine's last win leaves the screen, so the bonus reel's win is read as its own.
    if (mainSlot) {
        mainSlot->SetInputActivity(false);
        mainSlot->ClearWinShow();
    }
    if (SlotMachineToggle* toggle = SlotMachineToggle::instance(); toggle && toggle->HasBonusMachine()) {
        toggle->ToggleBonusSlotMachine();
        toggle->SpinBonusSlot();
    } else {
        bonusSlot->SpinPress();
    }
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
