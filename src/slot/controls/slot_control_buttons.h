#pragma once

#include "engine/component.h"

namespace Engine {
class Button;
}

namespace Vantor {

class SlotController;

// The bet and line buttons of one machine. They answer only while the machine takes input: not while it
// spins, plays free spins or runs automatically. Lines stay between 1 and the machine's line count.
class SlotControlButtons : public Engine::Component
{
public:
    // Scene-set; any button may be missing.
    SlotController* controller = nullptr;
    Engine::Button* betMinus = nullptr;
    Engine::Button* betPlus = nullptr;
    Engine::Button* maxBet = nullptr;
    Engine::Button* linesMinus = nullptr;
    Engine::Button* linesPlus = nullptr;

    // What the buttons do, callable without a press.
    void BetMinus();
    void BetPlus();
    void MaxBet();
    void LinesMinus();
    void LinesPlus();

    // The machine stands still and takes input.
    bool Accepting() const;

protected:
    void Start() override;
    void Update() override;

private:
    static void Click();
};

} // namespace Vantor
