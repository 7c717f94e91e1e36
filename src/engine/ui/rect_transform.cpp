#include "engine/ui/rect_transform.h"

#include "engine/game_object.h"
#include "engine/render/render_device.h"
#include "engine/render/screen.h"

#include <algorithm>

namespace Engine {

RectTransform::Frame RectTransform::CanvasFrame()
{
    const Vec2 size =
        Screen::Current() ? Screen::Current()->world.canvasSize : CanvasViewport::kDefaultCanvas;
    return {{0, 0, size.x, size.y}, {}};
}

RectTransform* RectTransform::parentRect() const
{
    GameObject* up = gameObject() ? gameObject()->parent() : nullptr;
    // Looks at the direct parent alone: a parent without a RectTransform ends the chain, and the
    // element is laid out against the whole canvas.
    return up ? up->GetComponent<RectTransform>() : nullptr;
}

RectTransform::Frame RectTransform::ComputeFrame(const Frame& i_frameOfParent) const
{
    const Frame i_parent = coversCanvas ? CanvasFrame() : i_frameOfParent;
    const RectF& p = i_parent.rect;
    const float x0 = p.x + anchorMin.x * p.w, x1 = p.x + anchorMax.x * p.w;
    const float y0 = p.y + anchorMin.y * p.h, y1 = p.y + anchorMax.y * p.h;
    const Vec2 size{x1 - x0 + sizeDelta.x, y1 - y0 + sizeDelta.y};
    const Vec2 pivotAt{x0 + (x1 - x0) * pivot.x + anchoredPosition.x,
                       y0 + (y1 - y0) * pivot.y + anchoredPosition.y};
    Frame result;
    result.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    result.toCanvas = i_parent.toCanvas * Affine2D::Translation(pivotAt) * Affine2D::Rotation(localRotation) *
                      Affine2D::Scale({localScale.x, localScale.y});
    return result;
}

RectTransform::Frame RectTransform::frame() const
{
    const RectTransform* parent = parentRect();
    return ComputeFrame(parent ? parent->frame() : CanvasFrame());
}

void FrameCorners(const RectTransform::Frame& i_frame, Vec2 (&o_corners)[4])
{
    const RectF& r = i_frame.rect;
    o_corners[0] = i_frame.toCanvas.Apply({r.x, r.y});
    o_corners[1] = i_frame.toCanvas.Apply({r.x + r.w, r.y});
    o_corners[2] = i_frame.toCanvas.Apply({r.x + r.w, r.y + r.h});
    o_corners[3] = i_frame.toCanvas.Apply({r.x, r.y + r.h});
}

bool FrameContains(const RectTransform::Frame& i_frame, Vec2 i_canvasPoint)
{
    // A frame scaled to nothing has no inverse and contains no point.
    if (i_frame.toCanvas.Determinant() == 0) return false;
    return i_frame.rect.Contains(i_frame.toCanvas.Inverse().Apply(i_canvasPoint));
}

RectF FrameBounds(const RectTransform::Frame& i_frame)
{
    Vec2 corners[4];
    FrameCorners(i_frame, corners);
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    // For a rotated frame this is the upright box around it, larger than the element itself.
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void RectTransform::CanvasCorners(Vec2 (&o_corners)[4]) const
{
    FrameCorners(frame(), o_corners);
}

RectF RectTransform::CanvasRect() const
{
    return FrameBounds(frame());
}

bool RectTransform::ContainsCanvasPoint(Vec2 i_point) const
{
    return FrameContains(frame(), i_point);
}

void RectTransform::Stretch(float i_left, float i_top, float i_right, float i_bottom)
{
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    sizeDelta = {-(i_left + i_right), -(i_top + i_bottom)};
    // Uneven margins shift the centre by half their difference: 10 left and 20 right in a width of
    // 800 give a size of 770 centred at 395, so the edges lie at 10 and 780.
    anchoredPosition = {(i_left - i_right) / 2, (i_top - i_bottom) / 2};
}

void RectTransform::Place(Vec2 i_anchor, Vec2 i_position, Vec2 i_size)
{
    // Sharing one value lines up matching points: an anchor of (1, 1) at position zero puts the
    // element's bottom right corner on its parent's.
    anchorMin = anchorMax = pivot = i_anchor;
    anchoredPosition = i_position;
    sizeDelta = i_size;
}

} // namespace Engine
