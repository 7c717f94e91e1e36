#pragma once

#include "engine/render/transform.h"

namespace Engine {

// A UI element's rectangle, laid out in its parent's rectangle (the whole canvas at the top) in canvas
// units with y down. Anchors are fractions of the parent rect ((0, 0) its top-left, (1, 1) its
// bottom-right); the pivot is a fraction of this rect. The element is placed by anchoredPosition (the
// pivot's offset from the anchors' reference point) and sizeDelta (the size beyond the anchors'
// span); localScale and localRotation (degrees, clockwise on the screen) act about the pivot.
// localPosition is not used: UI moves through anchoredPosition.
class RectTransform : public Transform
{
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};
    // Laid out in the whole canvas instead of its parent's rect: a dim backdrop that must reach past an
    // ancestor fitted into the safe area (SafeAreaFitter).
    bool coversCanvas = false;

    // The rect in the element's own frame (origin at its pivot) and the map from that frame to the canvas.
    struct Frame
    {
        RectF rect;
        Affine2D toCanvas;
    };

    // Children reuse their parent's frame; walking up for every element would cost depth squared.
    Frame ComputeFrame(const Frame& i_parent) const;
    Frame frame() const;
    static Frame CanvasFrame();

    RectF rect() const { return frame().rect; }
    // The corners on the canvas: top-left, top-right, bottom-right, bottom-left.
    void CanvasCorners(Vec2 (&o_corners)[4]) const;
    // The axis-aligned bounds of the element on the canvas.
    RectF CanvasRect() const;
    bool ContainsCanvasPoint(Vec2 i_point) const;

    // Layout helpers that read as the layouts are written.
    void SetAnchors(Vec2 i_min, Vec2 i_max)
    {
        anchorMin = i_min;
        anchorMax = i_max;
    }
    // Fills the parent, inset by the margins.
    void Stretch(float i_left = 0, float i_top = 0, float i_right = 0, float i_bottom = 0);
    // Anchors and pivot at one point of the parent, with a fixed size.
    void Place(Vec2 i_anchor, Vec2 i_position, Vec2 i_size);

    RectTransform* parentRect() const;
};

void FrameCorners(const RectTransform::Frame& i_frame, Vec2 (&o_corners)[4]);
bool FrameContains(const RectTransform::Frame& i_frame, Vec2 i_canvasPoint);
RectF FrameBounds(const RectTransform::Frame& i_frame);

} // namespace Engine
