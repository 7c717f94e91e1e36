#pragma once

#include "engine/component.h"

namespace Engine {
class Button;
class Label;
} // namespace Engine

namespace Vantor {

class SlotController;

// The spin button: a tap spins, or leaves automatic mode when it is on; holding it switches automatic
// mode on and spins.
class SpinButtonBehavior : public Engine::Component
{
public:
    // Scene-set.
    SlotController* controller = nullptr;
    Engine::Button* button = nullptr;
    Engine::Label* caption = nullptr;
    float holdSeconds = 0.8f;

    void Tap();

protected:
    void Start() override;
    void Update() override;

private:
    bool held = false;
    bool holdConsumed = false; // the hold started automatic mode: its release is no tap
    float heldFor = 0;
};

} // namespace Vantor
