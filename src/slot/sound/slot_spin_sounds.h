#pragma once

#include "engine/component.h"

namespace Vantor {

class SlotController;

// The sounds of one machine's spins, from its spin events: the turning loop (or the bonus-game sound for
// a bonus machine), the reels' stop and the win.
class SlotSpinSounds : public Engine::Component
{
public:
    SlotController* controller = nullptr; // scene-set

protected:
    void Start() override;
    void OnDestroy() override;

private:
    int startListener = 0;
    int endListener = 0;
    int winListener = 0;
};

} // namespace Vantor
