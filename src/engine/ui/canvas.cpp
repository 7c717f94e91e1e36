/*
 * Draws a UI tree and finds the object under a point, walking the same hierarchy in opposite
 * orders. A root canvas joins the Screen and a shared list when enabled and leaves both when
 * disabled; a canvas below another does neither. Both walks hand each object's frame down to its
 * children, along with what groups and masks impose: alpha and clip for drawing, blocking for
 * raycasts.
 */
#include "engine/ui/canvas.h"

#include "engine/game_object.h"
#include "engine/render/render_device.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

#include <algorithm>

namespace Engine {

namespace {

// Kept in the order of enabling, which RootCanvasesTopFirst relies on; the list does not own the
// canvases.
std::vector<Canvas*>& Roots()
{
    static std::vector<Canvas*> roots;
    return roots;
}

// No clip means unlimited. Spans 0..100 and 80..140 give x 80, width 20; 0..100 and 120..140 would
// give -20, so the width is held at 0.
std::optional<RectF> Intersect(const std::optional<RectF>& i_clip, const RectF& i_rect)
{
    if (!i_clip) return i_rect;
    const float x0 = std::max(i_clip->x, i_rect.x), y0 = std::max(i_clip->y, i_rect.y);
    const float x1 = std::min(i_clip->x + i_clip->w, i_rect.x + i_rect.w);
    const float y1 = std::min(i_clip->y + i_clip->h, i_rect.y + i_rect.h);
    return RectF{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// An object without a RectTransform passes its parent's frame on unchanged.
RectTransform::Frame FrameOf(GameObject* i_object, const RectTransform::Frame& i_parent)
{
    const RectTransform* rect = i_object->GetComponent<RectTransform>();
    return rect ? rect->ComputeFrame(i_parent) : i_parent;
}

} // namespace

void Canvas::OnEnable()
{
    // Decided at this moment and kept until OnDisable.
    for (GameObject* up = gameObject()->parent(); up; up = up->parent())
        if (up->GetComponent<Canvas>()) return;
    registered = true;
    Screen::Register(static_cast<ScreenLayer*>(this));
    Roots().push_back(this);
}

void Canvas::OnDisable()
{
    if (!registered) return;
    registered = false;
    Screen::Unregister(static_cast<ScreenLayer*>(this));
    std::erase(Roots(), this);
}

std::vector<Canvas*> Canvas::RootCanvasesTopFirst()
{
    // Among equal orders the one enabled last draws on top, so it answers first.
    std::vector<Canvas*> list(Roots().rbegin(), Roots().rend());
    // Must be stable to keep the reversed order among equals: A(0), B(5), C(0), enabled in that
    // order, give B, C, A.
    std::stable_sort(list.begin(), list.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder > b->sortingOrder; });
    return list;
}

float Canvas::scaleFactor() const
{
    Screen* screen = Screen::Current();
    return screen ? screen->device().viewport().scale : 1.0f;
}

void Canvas::DrawLayer(Screen& i_screen)
{
    UiDrawContext context{i_screen, i_screen.device(), 1, std::nullopt};
    // Cleared before and after, so no clip carries over between this canvas and whatever else is
    // drawn.
    i_screen.device().SetClip(std::nullopt);
    DrawNode(gameObject(), RectTransform::CanvasFrame(), context);
    i_screen.device().SetClip(std::nullopt);
}

void Canvas::DrawNode(GameObject* i_object, const RectTransform::Frame& i_parent,
                      UiDrawContext& i_context) const
{
    if (!i_object->activeSelf()) return;
    const RectTransform::Frame frame = FrameOf(i_object, i_parent);
    // The whole walk shares one context, so alpha and clip must be restored before returning or
    // siblings would inherit them.
    const float outerAlpha = i_context.alpha;
    bool masks = false;
    // Groups and masks are collected before drawing, so their place among the components does not
    // matter.
    for (const auto& component : i_object->components()) {
        if (!component->IsAlive() || !component->enabled()) continue;
        // Alphas multiply: 0.5 inside 0.5 gives 0.25, or 0.5 with ignoreParentGroups.
        if (auto* group = dynamic_cast<CanvasGroup*>(component.get()))
            i_context.alpha = (group->ignoreParentGroups ? 1.0f : i_context.alpha) * group->alpha;
        else if (dynamic_cast<RectMask*>(component.get()))
            masks = true;
    }
    // At zero the children are skipped too, even groups that ignore their parents.
    if (i_context.alpha > 0) {
        for (const auto& component : i_object->components())
            if (component->IsAlive() && component->enabled())
                if (auto* graphic = dynamic_cast<Graphic*>(component.get()))
                    graphic->DrawGraphic(i_context, frame);
        const std::optional<RectF> outerClip = i_context.clip;
        // Set after the object's own graphics are drawn, so the mask cuts only its children.
        if (masks) {
            i_context.clip = Intersect(outerClip, FrameBounds(frame));
            i_context.device.SetClip(i_context.clip);
        }
        for (size_t i = 0; i < i_object->childCount(); ++i)
            DrawNode(i_object->GetChild(i), frame, i_context);
        if (masks) {
            i_context.clip = outerClip;
            i_context.device.SetClip(outerClip);
        }
    }
    i_context.alpha = outerAlpha;
}

GameObject* Canvas::Raycast(Vec2 i_canvasPoint) const
{
    if (!isActiveAndEnabled()) return nullptr;
    return RaycastNode(gameObject(), RectTransform::CanvasFrame(), i_canvasPoint, true);
}

GameObject* Canvas::RaycastNode(GameObject* i_object, const RectTransform::Frame& i_parent, Vec2 i_point,
                                bool i_blocks) const
{
    if (!i_object->activeSelf()) return nullptr;
    const RectTransform::Frame frame = FrameOf(i_object, i_parent);
    bool blocks = i_blocks;
    bool masks = false;
    for (const auto& component : i_object->components()) {
        if (!component->IsAlive() || !component->enabled()) continue;
        // A group further down can turn blocking back on with ignoreParentGroups, so children are
        // searched even while blocks is false.
        if (auto* group = dynamic_cast<CanvasGroup*>(component.get()))
            blocks = (group->ignoreParentGroups ? true : blocks) && group->blocksRaycasts;
        else if (dynamic_cast<RectMask*>(component.get()))
            masks = true;
    }
    // What a mask hides cannot be pressed.
    if (!masks || FrameContains(frame, i_point))
        for (size_t i = i_object->childCount(); i-- > 0;)
            if (GameObject* hit = RaycastNode(i_object->GetChild(i), frame, i_point, blocks)) return hit;
    // The object answers only after its children, which are drawn over it.
    if (!blocks) return nullptr;
    for (const auto& component : i_object->components()) {
        if (!component->IsAlive() || !component->enabled()) continue;
        auto* graphic = dynamic_cast<Graphic*>(component.get());
        if (graphic && graphic->raycastTarget && FrameContains(frame, i_point)) return i_object;
    }
    return nullptr;
}

} // namespace Engine
