#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace Engine {

class Graphic;

// A switch: each click flips isOn; the checkmark graphic is shown while on.
class Toggle : public Selectable
{
public:
    Graphic* checkmark = nullptr;
    UiEvent<bool> onValueChanged;

    bool isOn() const { return on; }
    void SetIsOn(bool i_on);
    void SetIsOnWithoutNotify(bool i_on);

    void OnPointerClick(const PointerEventData& i_data) override;

protected:
    void Awake() override;

private:
    void ShowCheckmark();
    bool on = false;
};

} // namespace Engine
