#pragma once

#include "engine/component.h"
#include "engine/ui/ui_event.h"

namespace Engine {
class Button;
class Label;
class Image;
} // namespace Engine

namespace Vantor {

class SlotController;

// The spin button: a tap spins; a press while automatic mode is on ends it; holding it longer than
// holdSeconds switches automatic mode on. While it is held, a ring round it fills toward that moment.
class SpinButtonBehavior : public Engine::Component
{
public:
    // Scene-set; the labels and the image may be missing.
    SlotController* controller = nullptr;
    Engine::Button* button = nullptr;
    Engine::Label* caption = nullptr;   // SPIN / FREE / STOP on the button
    Engine::Label* hintLabel = nullptr; // "Hold to AutoSpin" / "AUTO"
    Engine::Image* image = nullptr;
    // A radially filled image round the button, shown only while a hold is on its way.
    Engine::Image* holdRing = nullptr;
    const char* defaultSprite = nullptr;
    const char* autoSprite = nullptr;
    float holdSeconds = 1.25f;

    // The hold asks for automatic mode; the controls answer it (AutoSpin_Click).
    Engine::UiEvent<bool> TrySetAutoEvent;
    Engine::UiEvent<> ClickEvent;

    void PressDown();
    void PressUp();
    void Click();

    // 0 when not held, rising to 1 at the moment the hold turns automatic mode on; back to 0 on release.
    float holdProgress() const;

protected:
    void Start() override;
    void Update() override;

private:
    bool Gate() const;

    bool held = false;
    bool pressConsumed = false; // the press stopped or started automatic mode: its release is no tap
    float heldFor = 0;
};

} // namespace Vantor
