#include "engine/ui/scroll_list.h"

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void ScrollList::Awake()
{
    if (!GetComponent<RectMask>()) gameObject()->AddComponent<RectMask>();
}

Vec2 ScrollList::ScrollRange() const
{
    const RectTransform* viewport = GetComponent<RectTransform>();
    if (!viewport || !content || !content->IsAlive()) return {};
    const RectF view = viewport->rect();
    const RectF inner = content->rect();
    // A view 300 high over content 500 high at scale 1 gives -200; content smaller than the view
    // gives 0 and cannot move.
    return {std::min(0.0f, view.w - inner.w * content->localScale.x),
            std::min(0.0f, view.h - inner.h * content->localScale.y)};
}

void ScrollList::MoveContentTo(Vec2 i_position)
{
    if (!content || !content->IsAlive()) return;
    const Vec2 range = ScrollRange();
    Vec2 next = content->anchoredPosition;
    if (horizontal) {
        next.x = std::clamp(i_position.x, range.x, 0.0f);
        // The clamp changed the value, so an end was reached: this axis stops gliding and the
        // other goes on.
        if (next.x != i_position.x) glide.x = 0;
    }
    if (vertical) {
        next.y = std::clamp(i_position.y, range.y, 0.0f);
        if (next.y != i_position.y) glide.y = 0;
    }
    // LateUpdate calls this every frame, so an unchanged position must not raise the event.
    if (next == content->anchoredPosition) return;
    content->anchoredPosition = next;
    onValueChanged.Invoke(Vec2{horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

void ScrollList::OnBeginDrag(const PointerEventData&)
{
    if (!content) return;
    held = true;
    glide = dragVelocity = {};
    dragStartContent = content->anchoredPosition;
    lastDragTime = Time::unscaledTimeAsDouble();
}

void ScrollList::OnDrag(const PointerEventData& i_data)
{
    if (!held) return;
    const Vec2 before = content->anchoredPosition;
    // Placed from the whole offset since the press, not step by step: a pointer 50 units past an
    // end must come back 50 before the content moves.
    MoveContentTo(dragStartContent + (i_data.position - i_data.pressPosition));
    const double now = Time::unscaledTimeAsDouble();
    const double elapsed = now - lastDragTime;
    if (elapsed > 0) {
        const Vec2 moved = content->anchoredPosition - before;
        // Takes 60% of the new sample: from rest, two samples of 100 give 60, then 84.
        dragVelocity = Vec2::Lerp(dragVelocity, moved / static_cast<float>(elapsed), 0.6f);
        lastDragTime = now;
    }
}

void ScrollList::OnEndDrag(const PointerEventData&)
{
    held = false;
    // A finger that stopped before lifting does not throw the list.
    const bool recent = Time::unscaledTimeAsDouble() - lastDragTime < 0.1;
    glide = inertia && recent ? dragVelocity : Vec2{};
}

void ScrollList::OnScroll(Vec2 i_notches)
{
    if (!content || !content->IsAlive()) return;
    glide = {};
    const float sideways = horizontal && !vertical ? i_notches.x - i_notches.y : i_notches.x;
    MoveContentTo(content->anchoredPosition +
                  Vec2{-sideways * scrollSensitivity, i_notches.y * scrollSensitivity});
}

void ScrollList::LateUpdate()
{
    if (held || !content || !content->IsAlive()) return;
    // The content may have shrunk since the last frame.
    MoveContentTo(content->anchoredPosition);
    if (glide.Length() < 1) {
        glide = {};
        return;
    }
    const float dt = Time::unscaledDeltaTime();
    // The power makes the decay independent of frame rate: two half-second steps at 0.135 keep
    // about 0.367 each, 0.135 together.
    glide = glide * std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
    MoveContentTo(content->anchoredPosition + glide * dt);
}

float ScrollList::verticalNormalizedPosition() const
{
    const float range = ScrollRange().y;
    // With a range of -200, a y of -50 gives 0.75. No room to scroll reads as the top and avoids
    // dividing by zero.
    return range < 0 && content ? 1 - Clamp01(content->anchoredPosition.y / range) : 1;
}

void ScrollList::SetVerticalNormalizedPosition(float i_position)
{
    if (!content) return;
    MoveContentTo({content->anchoredPosition.x, (1 - Clamp01(i_position)) * ScrollRange().y});
}

float ScrollList::horizontalNormalizedPosition() const
{
    const float range = ScrollRange().x;
    return range < 0 && content ? Clamp01(content->anchoredPosition.x / range) : 0;
}

void ScrollList::SetHorizontalNormalizedPosition(float i_position)
{
    if (!content) return;
    MoveContentTo({Clamp01(i_position) * ScrollRange().x, content->anchoredPosition.y});
}

} // namespace Engine
