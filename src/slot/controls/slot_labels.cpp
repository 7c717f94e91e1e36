/*
 * Rewrites the machine's text labels each frame from the controller's SlotControls and the shared
 * SlotPlayer, keeping no copy of any value. Everything is read afresh, so nothing has to announce
 * a change. The labels that can do without the purse are written first, because the player may be
 * absent.
 */
#include "slot/controls/slot_labels.h"

#include "engine/ui/label.h"
#include "slot/slot_controller.h"
#include "slot/slot_player.h"
#include "ui/localization_manager.h"
#include "ui/money_text.h"

namespace Vantor {

std::string SlotLabels::Grouped(int64_t i_value)
{
    return MoneyText::Coins(i_value);
}

void SlotLabels::LateUpdate()
{
    if (!controller) return;
    const SlotControls& controls = controller->controls;
    if (betLabel) betLabel->text = LocalizationManager::Text("machine.bet", "BET") + " " + Grouped(controls.TotalBet());
    // An empty text, not a hidden object, clears the label once no free spin is left.
    if (freeSpinsLabel)
        freeSpinsLabel->text =
            controls.HasFreeSpin() ? LocalizationManager::Text("machine.free_spins", "FREE SPINS") + " " + std::to_string(controls.FreeSpins()) : "";
    if (linesLabel) linesLabel->text = LocalizationManager::Text("machine.lines", "LINES") + " " + std::to_string(controls.SelectedLinesCount());
    if (autoSpinsLabel)
        autoSpinsLabel->text =
            controls.Auto() ? LocalizationManager::Text("machine.auto_spins", "AUTO SPINS") + " " + std::to_string(controls.AutoSpinsCounter()) : "";
    const SlotPlayer* player = SlotPlayer::Instance();
    if (infoLabel) {
        // Without a player no win counts as shown, so the hint can still appear while the reels
        // stand still.
        const bool winShown = player && (player->ShownWinCoins() > 0 || player->WinDollars() > 0);
        infoLabel->text = controller->slotsRunned() || winShown ? ""
                          : controls.AnyLineSelected()
                              ? LocalizationManager::Text("machine.info_spin", "Click to SPIN to start!")
                              : LocalizationManager::Text("machine.info_select_line", "Select any slot line!");
    }
    if (!player) return;
    if (coinsLabel) coinsLabel->text = Grouped(player->ShownCoins());
    // The cast drops the fraction: a progress of 57.9 reads 57%.
    if (levelLabel)
        levelLabel->text = LocalizationManager::Text("machine.level", "LEVEL") + " " + std::to_string(player->Level()) + "  " +
                           std::to_string(static_cast<int>(player->LevelProgress())) + "%";
}

} // namespace Vantor
