/*
 * Keeps a graphic's tint and sprite in step with a state worked out on demand from the
 * interactable flag, the canvas groups and held. The pointer handlers change held, and ApplyLook
 * then shows the result at once.
 */
#include "engine/ui/selectable.h"

#include "engine/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"

namespace Engine {

void Selectable::Awake()
{
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    ApplyLook();
}

void Selectable::OnDisable()
{
    // Without this, a press cut short by disabling would still show as pressed once enabled again.
    held = false;
    ApplyLook();
}

void Selectable::LateUpdate()
{
    // A canvas group above or a public field can change without a call here, so the look is
    // refreshed each frame.
    ApplyLook();
}

bool Selectable::IsInteractable() const
{
    return interactable && isActiveAndEnabled() && CanvasGroup::InteractableAt(gameObject());
}

Selectable::State Selectable::state() const
{
    if (!IsInteractable()) return State::Disabled;
    return held ? State::Pressed : State::Normal;
}

void Selectable::OnPointerDown(const PointerEventData&)
{
    held = true;
    ApplyLook();
}

void Selectable::OnPointerUp(const PointerEventData&)
{
    held = false;
    ApplyLook();
}

void Selectable::OnPointerExit(const PointerEventData&)
{
    held = false;
    ApplyLook();
}

void Selectable::ApplyLook()
{
    if (!targetGraphic || !targetGraphic->IsAlive()) return;
    const State now = state();
    targetGraphic->SetStateTint(now == State::Disabled  ? disabledColor
                                : now == State::Pressed ? pressedColor
                                                        : normalColor);
    auto* image = dynamic_cast<Image*>(targetGraphic);
    if (!image) return;
    const Sprite* swap = now == State::Disabled && !disabledSprite.empty() ? &disabledSprite
                         : now == State::Pressed && !pressedSprite.empty() ? &pressedSprite
                                                                           : nullptr;
    if (swap) {
        // Saved on the first swap only: going from pressed to disabled would otherwise store the
        // pressed sprite as the one to restore.
        if (!swappedFrom) swappedFrom = image->sprite;
        image->sprite = *swap;
    } else if (swappedFrom) {
        image->sprite = *swappedFrom;
        swappedFrom.reset();
    }
}

} // namespace Engine
