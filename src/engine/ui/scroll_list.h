#pragma once

#include "engine/component.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/ui_event.h"

namespace Engine {

class RectTransform;

// A viewport onto a larger content rect: dragged by the pointer, gliding on with inertia after a
// release, never past the content's ends, and clipping what lies outside. The content is anchored at
// the viewport's top-left; give the viewport a (possibly transparent) image so that presses on empty
// space reach it. The mouse wheel scrolls it too, a notch at a time.
class ScrollList : public Component, public DragHandler, public ScrollHandler
{
public:
    RectTransform* content = nullptr;
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    // The share of the velocity kept after one second of gliding.
    float decelerationRate = 0.135f;
    // Canvas units the content moves per wheel notch.
    float scrollSensitivity = 150;
    UiEvent<Vec2> onValueChanged;

    // 1 at the top, 0 at the bottom; 0 at the left, 1 at the right.
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float i_position);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float i_position);
    Vec2 velocity() const { return glide; }
    void StopMovement() { glide = {}; }

    bool AcceptsDrag() const override { return isActiveAndEnabled() && content; }
    void OnBeginDrag(const PointerEventData& i_data) override;
    void OnDrag(const PointerEventData& i_data) override;
    void OnEndDrag(const PointerEventData& i_data) override;

    bool AcceptsScroll() const override { return isActiveAndEnabled() && content && !held; }
    // A list that only scrolls sideways takes the usual up-and-down wheel as left-and-right.
    void OnScroll(Vec2 i_notches) override;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    // How far the content can move from its rest position (both values zero or negative).
    Vec2 ScrollRange() const;
    void MoveContentTo(Vec2 i_position);

    Vec2 dragStartContent;
    Vec2 glide;
    Vec2 dragVelocity;
    double lastDragTime = 0;
    bool held = false;
};

} // namespace Engine
