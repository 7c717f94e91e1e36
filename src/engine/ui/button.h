#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

#include <functional>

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

    // Asked before every click; a button it refuses does not click. None: every click goes through.
    static inline std::function<bool(const Button&)> clickGate;

    void OnPointerDown(const PointerEventData& i_data) override;
    void OnPointerUp(const PointerEventData& i_data) override;
    void OnPointerExit(const PointerEventData& i_data) override;
    void OnPointerClick(const PointerEventData& i_data) override;
};

} // namespace Engine
