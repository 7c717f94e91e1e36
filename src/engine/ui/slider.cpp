/*
 * Turns presses and drags into a clamped value and writes that value back as anchors of the fill
 * and handle. Pointer input passes from FollowPointer through SetNormalizedValue to SetValue,
 * which raises onValueChanged after the visuals are updated.
 */
#include "engine/ui/slider.h"

#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void Slider::Awake()
{
    Selectable::Awake();
    current = Clamped(current);
    UpdateVisuals();
}

float Slider::Clamped(float i_value) const
{
    // Reversed bounds are accepted; normalizedValue still counts from minValue, so 8 between 10
    // and 0 reads as 0.2.
    const float low = std::min(minValue, maxValue), high = std::max(minValue, maxValue);
    // std::clamp would let a NaN through, so a value that is not finite becomes the low end.
    float v = std::clamp(std::isfinite(i_value) ? i_value : low, low, high);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValue(float i_value)
{
    const float next = Clamped(i_value);
    // Compares after clamping and rounding, so dragging within one whole-number step raises
    // nothing.
    if (next == current) return;
    SetValueWithoutNotify(next);
    onValueChanged.Invoke(current);
}

void Slider::SetValueWithoutNotify(float i_value)
{
    current = Clamped(i_value);
    UpdateVisuals();
}

float Slider::normalizedValue() const
{
    return maxValue == minValue ? 0 : Clamp01((current - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float i_fraction)
{
    SetValue(minValue + Clamp01(i_fraction) * (maxValue - minValue));
}

void Slider::OnPointerDown(const PointerEventData& i_data)
{
    Selectable::OnPointerDown(i_data);
    if (IsInteractable()) FollowPointer(i_data.position);
}

void Slider::OnPointerUp(const PointerEventData& i_data)
{
    // Read before the base call, which clears held.
    const bool wasHeld = isPressed();
    Selectable::OnPointerUp(i_data);
    if (wasHeld) onRelease.Invoke(current);
}

void Slider::OnDrag(const PointerEventData& i_data)
{
    if (IsInteractable()) FollowPointer(i_data.position);
}

void Slider::FollowPointer(Vec2 i_canvasPoint)
{
    const RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) return;
    const RectTransform::Frame frame = rect->frame();
    // The inverse map brings the point into the element's own frame, so a rotated or scaled slider
    // follows the pointer too.
    const Vec2 local = frame.toCanvas.Inverse().Apply(i_canvasPoint);
    const RectF& r = frame.rect;
    float fraction = 0;
    switch (direction) {
    case Direction::LeftToRight:
        fraction = r.w > 0 ? (local.x - r.x) / r.w : 0;
        break;
    case Direction::RightToLeft:
        fraction = r.w > 0 ? 1 - (local.x - r.x) / r.w : 0;
        break;
    case Direction::BottomToTop:
        // y runs down, hence the flip: for r.y -50 and r.h 100, a local y of 25 gives 1 - 0.75 =
        // 0.25.
        fraction = r.h > 0 ? 1 - (local.y - r.y) / r.h : 0;
        break;
    case Direction::TopToBottom:
        fraction = r.h > 0 ? (local.y - r.y) / r.h : 0;
        break;
    }
    SetNormalizedValue(fraction);
}

void Slider::UpdateVisuals()
{
    const float f = normalizedValue();
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::BottomToTop;
    if (fillRect && fillRect->IsAlive()) {
        if (horizontal) {
            // At f = 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed. The anchors across
            // the slider keep their layout.
            fillRect->anchorMin.x = reversed ? 1 - f : 0;
            fillRect->anchorMax.x = reversed ? 1 : f;
        } else {
            fillRect->anchorMin.y = reversed ? 1 - f : 0;
            fillRect->anchorMax.y = reversed ? 1 : f;
        }
    }
    if (handleRect && handleRect->IsAlive()) {
        const float at = reversed ? 1 - f : f;
        if (horizontal)
            handleRect->anchorMin.x = handleRect->anchorMax.x = at;
        else
            handleRect->anchorMin.y = handleRect->anchorMax.y = at;
    }
}

} // namespace Engine
