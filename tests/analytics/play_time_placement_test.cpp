// Where play time is counted: one counter made with the boot scene's services, alive across the machine
// switches, so the 15-minute ticks go on while the game is played.
#include "../core/boot_fixture.h"

#include "analytics/tracking_master.h"
#include "engine/game_object.h"
#include "engine/player_prefs.h"
#include "engine/ui/button.h"
#include "slot/slot_controller.h"

namespace {

class PlayTimePlacement : public BootTest
{
protected:
    PlayTimePlacement() { Engine::PlayerPrefs::DeleteAll(); }
    ~PlayTimePlacement() override { Engine::PlayerPrefs::DeleteAll(); }

    static bool MachineReady(const Vantor::MachineDefinition& i_machine)
    {
        const Vantor::SlotController* slot = Vantor::SlotController::CurrentSlot();
        return slot && slot->ready() && slot->machine == &i_machine;
    }
};

TEST_F(PlayTimePlacement, OneCounterLivesFromTheBootAcrossTheMachineSwitches)
{
    WriteShippedSheets();
    StartBoot();
    ASSERT_TRUE(loop->RunUntil([] { return MachineReady(Vantor::MachineDefinition::Machine1()); }, 5.0));
    const Engine::Handle<TrackingMaster> counter(TrackingMaster::running());
    ASSERT_TRUE(counter.exists());
    EXPECT_TRUE(counter->gameObject()->survivesSceneLoads());

    Engine::GameObject* button = Engine::GameObject::Find("SwitchMachineButton");
    ASSERT_NE(button, nullptr);
    button->GetComponent<Engine::Button>()->onClick.Invoke();
    ASSERT_TRUE(loop->RunUntil([] { return MachineReady(Vantor::MachineDefinition::Machine2()); }, 5.0));
    EXPECT_TRUE(counter.exists()) << "the machine switch keeps the counter and its count";
    EXPECT_EQ(TrackingMaster::running(), counter.get());
}

} // namespace
