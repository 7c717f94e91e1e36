/*
 * Serves the scene's events that raise level progress or open a mini game, with the chest window
 * held by a handle so that a second one is refused until the first is gone.
 */
#include "slot/slot_events.h"

#include "slot/slot_player.h"
#include "slot/sound/slot_sound_master.h"

namespace Vantor {

void SlotEvents::AddLevelProgress(float i_progress)
{
    if (SlotPlayer* player = SlotPlayer::Instance()) player->AddLevelProgress(i_progress);
    if (SoundMaster* sound = SoundMaster::Instance()) sound->SoundPlayClick();
}

void SlotEvents::ShowChestMiniGame()
{
    if (!chestsTemplate || chestGame.exists()) return;
    if (SlotGuiController* gui = SlotGuiController::Instance()) chestGame = gui->ShowPopUp(chestsTemplate);
}

void SlotEvents::ShowFortuneWheel()
{
    if (Instantiator) Instantiator->ShowWheel();
}

} // namespace Vantor
