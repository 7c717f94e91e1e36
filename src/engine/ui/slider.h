#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace Engine {

class RectTransform;

// A value between minValue and maxValue, set by pressing or dragging along the element. The fill
// rect's far anchor and the handle's anchors follow the value.
class Slider : public Selectable, public DragHandler
{
public:
    enum class Direction
    {
        LeftToRight,
        RightToLeft,
        BottomToTop,
        TopToBottom,
    };

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;
    UiEvent<float> onValueChanged;
    // The value when the press that moved it ends (a drag may end off the element).
    UiEvent<float> onRelease;

    float value() const { return current; }
    void SetValue(float i_value);
    void SetValueWithoutNotify(float i_value);
    float normalizedValue() const;
    void SetNormalizedValue(float i_fraction);

    void OnPointerDown(const PointerEventData& i_data) override;
    void OnPointerUp(const PointerEventData& i_data) override;
    bool AcceptsDrag() const override { return IsInteractable(); }
    void OnDrag(const PointerEventData& i_data) override;

protected:
    void Awake() override;

private:
    float Clamped(float i_value) const;
    void FollowPointer(Vec2 i_canvasPoint);
    void UpdateVisuals();

    float current = 0;
};

} // namespace Engine
