#pragma once

#include "engine/component.h"

#include <cstdint>
#include <string>

namespace Engine {
class Label;
}

namespace Vantor {

class SlotController;

// The purse, the level and the bet as the player reads them, refreshed every frame (the win labels are
// counted up by the purse itself, see WinCoinText).
class SlotLabels : public Engine::Component
{
public:
    // Scene-set; any label may be missing.
    SlotController* controller = nullptr;
    Engine::Label* coinsLabel = nullptr;
    Engine::Label* betLabel = nullptr;
    Engine::Label* freeSpinsLabel = nullptr;
    Engine::Label* levelLabel = nullptr;
    Engine::Label* linesLabel = nullptr;
    Engine::Label* autoSpinsLabel = nullptr;
    // Where the win shows, while none does: how to start ("Click to SPIN to start!", or "Select any slot
    // line!" without a line).
    Engine::Label* infoLabel = nullptr;

    // A coin amount as every label writes it: 1234567 -> "1 234 567", in every language.
    static std::string Grouped(int64_t i_value);

protected:
    // After the frame's tweens, so that the purse reads the same step of a win as the WIN label.
    void LateUpdate() override;
};

} // namespace Vantor
