#include "slot/win/win_labels.h"

#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "slot/slot_player.h"

namespace Vantor {

// At Start rather than Awake: the purse may be built after the labels.
void WinCoinText::Start()
{
    SlotPlayer* player = SlotPlayer::Instance();
    auto* label = GetComponent<Engine::Label>();
    if (!player || !label) return;
    player->WinAmountText = label;
    player->UpdateTextLinks();
}

void WinDollarText::Start()
{
    SlotPlayer* player = SlotPlayer::Instance();
    auto* label = GetComponent<Engine::Label>();
    if (!player || !label) return;
    player->DollarWinAmountText = label;
    player->UpdateTextLinks();
}

} // namespace Vantor
