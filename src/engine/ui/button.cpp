/*
 * Presses, releases and exits go to Selectable first and then fire their event, so listeners run
 * after the base has handled them; a click goes straight to the interactable check and clickGate.
 */
#include "engine/ui/button.h"

namespace Engine {

void Button::OnPointerDown(const PointerEventData& i_data)
{
    Selectable::OnPointerDown(i_data);
    onPress.Invoke();
}

void Button::OnPointerUp(const PointerEventData& i_data)
{
    Selectable::OnPointerUp(i_data);
    onRelease.Invoke();
}

void Button::OnPointerExit(const PointerEventData& i_data)
{
    Selectable::OnPointerExit(i_data);
    onExit.Invoke();
}

void Button::OnPointerClick(const PointerEventData&)
{
    if (IsInteractable() && (!clickGate || clickGate(*this))) onClick.Invoke();
}

} // namespace Engine
