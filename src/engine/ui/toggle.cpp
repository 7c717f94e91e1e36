/*
 * Flips a flag on clicks while interactable, shows a checkmark to match, and raises onValueChanged
 * for real changes, after the checkmark is updated.
 */
#include "engine/ui/toggle.h"

#include "engine/ui/graphic.h"

namespace Engine {

void Toggle::Awake()
{
    Selectable::Awake();
    ShowCheckmark();
}

void Toggle::SetIsOn(bool i_on)
{
    if (on == i_on) return;
    SetIsOnWithoutNotify(i_on);
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool i_on)
{
    on = i_on;
    ShowCheckmark();
}

void Toggle::ShowCheckmark()
{
    if (checkmark && checkmark->IsAlive()) checkmark->SetEnabled(on);
}

void Toggle::OnPointerClick(const PointerEventData&)
{
    if (IsInteractable()) SetIsOn(!on);
}

} // namespace Engine
