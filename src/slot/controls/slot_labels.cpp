#include "slot/controls/slot_labels.h"

#include "engine/ui/label.h"
#include "slot/slot_controller.h"
#include "slot/slot_player.h"
#include "ui/localization_manager.h"

namespace Vantor {

std::string SlotLabels::Grouped(int64_t i_value)
{
    std::string digits = std::to_string(i_value < 0 ? -i_value : i_value);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), ",");
    return i_value < 0 ? "-" + digits : digits;
}

void SlotLabels::Update()
{
    if (!controller) return;
    const SlotControls& controls = controller->controls;
    if (betLabel) betLabel->text = LocalizationManager::Text("machine.bet", "BET") + " " + Grouped(controls.TotalBet());
    if (freeSpinsLabel)
        freeSpinsLabel->text =
            controls.HasFreeSpin() ? LocalizationManager::Text("machine.free_spins", "FREE SPINS") + " " + std::to_string(controls.FreeSpins()) : "";
    if (linesLabel) linesLabel->text = LocalizationManager::Text("machine.lines", "LINES") + " " + std::to_string(controls.SelectedLinesCount());
    if (autoSpinsLabel)
        autoSpinsLabel->text =
            controls.Auto() ? LocalizationManager::Text("machine.auto_spins", "AUTO SPINS") + " " + std::to_string(controls.AutoSpinsCounter()) : "";
    const SlotPlayer* player = SlotPlayer::Instance();
    if (!player) return;
    if (coinsLabel) coinsLabel->text = Grouped(player->Coins());
    if (levelLabel)
        levelLabel->text = LocalizationManager::Text("machine.level", "LEVEL") + " " + std::to_string(player->Level()) + "  " +
                           std::to_string(static_cast<int>(player->LevelProgress())) + "%";
}

} // namespace Vantor
