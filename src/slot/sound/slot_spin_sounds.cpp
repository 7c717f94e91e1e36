/*
 * Turns the spin events of one machine's controller into calls on the shared SlotSoundController.
 * Start subscribes the listeners and keeps their ids, which OnDestroy needs to remove them. The
 * sound controller is looked up at each event, so events pass silently while there is none.
 */
#include "slot/sound/slot_spin_sounds.h"

#include "slot/slot_controller.h"
#include "slot/sound/slot_sound_master.h"

namespace Vantor {

void SlotSpinSounds::Start()
{
    if (!controller) return;
    // Read once and copied into the listener: a later change of isMainController does not change
    // which sound plays.
    const bool bonus = !controller->machine->isMainController;
    startListener = controller->StartSpinEvent.AddListener([bonus] {
        SlotSoundController* sound = SlotSoundController::Instance();
        if (!sound) return;
        if (bonus)
            sound->SoundPlayBonusGame();
        else
            sound->SoundPlayRotation();
    });
    endListener = controller->EndSpinEvent.AddListener([] {
        if (SlotSoundController* sound = SlotSoundController::Instance()) {
            sound->StopLoopClip();
            sound->SoundPlayReelStop();
        }
    });
    winListener = controller->EndWinCalcEvent.AddListener([] {
        if (SlotSoundController* sound = SlotSoundController::Instance()) sound->SoundPlayWinCoins();
    });
}

void SlotSpinSounds::OnDestroy()
{
    if (!controller) return;
    controller->StartSpinEvent.RemoveListener(startListener);
    controller->EndSpinEvent.RemoveListener(endListener);
    controller->EndWinCalcEvent.RemoveListener(winListener);
}

} // namespace Vantor
