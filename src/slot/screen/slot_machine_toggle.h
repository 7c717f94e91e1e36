#pragma once

#include "core/singletons.h"
#include "engine/routine.h"

namespace Engine {
class GameObject;
}

namespace Vantor {

class SlotController;
class SpinButtonBehavior;

// Which of the screen's machines takes the controls: the main machine, or the small bonus machine beside
// it. The controls of the other one ignore their spin and automatic-spin requests meanwhile.
class SlotMachineToggle : public SceneSingleton<SlotMachineToggle>
{
public:
    // Scene-set; the bonus machine may be missing.
    SlotController* mainSlotController = nullptr;
    SlotController* bonusSlotController = nullptr;
    SpinButtonBehavior* spinButton = nullptr;
    // Shown while the bonus machine holds the screen (active, or its reel turning); optional.
    Engine::GameObject* bonusHighlight = nullptr;

    bool isMainControllerActive = true;

    static constexpr float kRelockSeconds = 0.01f;

    void ToggleMainSlotMachine();
    void ToggleBonusSlotMachine();
    // Spins the bonus machine and hands the controls back to the main one, whose spin button stays
    // locked while the bonus reel turns.
    void SpinBonusSlot();

    bool HasBonusMachine() const { return bonusSlotController != nullptr; }
    // The bonus machine is active, or its reel still turns.
    bool BonusHoldsScreen() const;

protected:
    void OnAwake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void LockSpinButton();
    Engine::Routine RelockSpinButton();
};

} // namespace Vantor
