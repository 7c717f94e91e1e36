#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace Engine {

// Clicks when pressed and released on it while interactable. onPress, onRelease and onExit follow
// the press as it happens (onExit: the pointer left before the release, so there is no click).
class Button : public Selectable
{
public:
    UiEvent<> onClick;
    UiEvent<> onPress;
    UiEvent<> onRelease;
    UiEvent<> onExit;

    void OnPointerDown(const PointerEventData& i_data) override;
    void OnPointerUp(const PointerEventData& i_data) override;
    void OnPointerExit(const PointerEventData& i_data) override;
    void OnPointerClick(const PointerEventData& i_data) override;
};

} // namespace Engine
