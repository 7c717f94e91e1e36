/*
 * Walks the active UI trees in drawing order and records the visible labels and the elements that
 * take presses, without drawing. Take starts one walk per root canvas, and Node recurses from
 * parent to child, handing down the frame, group alpha, press blocking and mask clip. One counter
 * numbers the entries across all canvases, so a text, a tap and coveredUpTo can be compared by
 * order. The static rectangle and tree helpers serve the walk and the code that reads the result.
 */
#include "engine/ui/layout_probe.h"

#include "engine/game_object.h"
#include "engine/render/render_device.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/pointer_handler.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// State shared by the whole walk. The counter must not restart for each canvas, or orders from
// different canvases could not be compared.
struct Walk
{
    RenderDevice& device;
    UiLayoutProbe& probe;
    int order = 0;
};

// Narrows the inherited clip by one more rectangle. Spans 0 to 100 and 60 to 150 leave 60 to 100;
// rectangles that do not meet give zero size, which differs from no clip at all.
std::optional<RectF> Clip(const std::optional<RectF>& i_clip, const RectF& i_rect)
{
    if (!i_clip) return i_rect;
    const float x0 = std::max(i_clip->x, i_rect.x), y0 = std::max(i_clip->y, i_rect.y);
    const float x1 = std::min(i_clip->x + i_clip->w, i_rect.x + i_rect.w);
    const float y1 = std::min(i_clip->y + i_clip->h, i_rect.y + i_rect.h);
    return RectF{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Looks for an enabled graphic with raycastTarget on the object or down its active children, since
// a handler can be pressed through a child's graphic. i_self is true for the object whose handler
// is being asked about, so that this handler does not end the search.
bool HasRaycastGraphic(const GameObject* i_object, bool i_self)
{
    for (const auto& component : i_object->components()) {
        if (!component->IsAlive() || !component->enabled()) continue;
        if (dynamic_cast<PointerHandler*>(component.get()) && !i_self) return false; // a press target of its own
        if (auto* graphic = dynamic_cast<Graphic*>(component.get()); graphic && graphic->raycastTarget) return true;
    }
    for (size_t i = 0; i < i_object->childCount(); ++i) {
        const GameObject* child = i_object->GetChild(i);
        if (child->activeSelf() && HasRaycastGraphic(child, false)) return true;
    }
    return false;
}

void Node(Walk& i_walk, GameObject* i_object, const RectTransform::Frame& i_parent, float i_alpha,
          bool i_blocks, const std::optional<RectF>& i_clip)
{
    if (!i_object->activeSelf()) return;
    const RectTransform* rect = i_object->GetComponent<RectTransform>();
    // An object without a RectTransform passes its parent's frame on, so its children are placed
    // as if it were not there.
    const RectTransform::Frame frame = rect ? rect->ComputeFrame(i_parent) : i_parent;
    const RectF bounds = FrameBounds(frame);
    float alpha = i_alpha;
    bool blocks = i_blocks, masks = false, interactable = true;
    // Groups and masks are gathered in a pass of their own, so a CanvasGroup affects the labels
    // and handlers beside it whatever the component order.
    for (const auto& component : i_object->components()) {
        if (!component->IsAlive() || !component->enabled()) continue;
        if (auto* group = dynamic_cast<CanvasGroup*>(component.get())) {
            // Alphas multiply down the tree: 0.5 above and 0.8 here give 0.4, or 0.8 when parent
            // groups are ignored.
            alpha = (group->ignoreParentGroups ? 1.0f : alpha) * group->alpha;
            blocks = (group->ignoreParentGroups ? true : blocks) && group->blocksRaycasts;
        } else if (dynamic_cast<RectMask*>(component.get())) {
            masks = true;
        }
    }
    // What lies outside a mask is neither seen nor pressed; a scroll list's half-shown row is not judged.
    // Nor is what is scaled to nothing (a panel waiting to grow in).
    const float unit = std::sqrt(std::fabs(frame.toCanvas.Determinant()));
    const bool inView = unit > 0.01f && (!i_clip || UiLayoutProbe::Within(bounds, *i_clip, 1.0f));
    bool covers = false;
    // An element covers when its bounds contain the whole canvas, give or take one unit, and it
    // has an enabled raycast graphic. A handler is not required, as a bare backdrop also stops
    // presses.
    if (blocks && unit > 0.01f && UiLayoutProbe::Within(FrameBounds(RectTransform::CanvasFrame()), bounds, 1.0f))
        for (const auto& component : i_object->components())
            if (auto* graphic = dynamic_cast<Graphic*>(component.get());
                graphic && component->IsAlive() && component->enabled() && graphic->raycastTarget)
                covers = true;
    for (const auto& component : i_object->components()) {
        if (!component->IsAlive() || !component->enabled()) continue;
        auto* handler = dynamic_cast<PointerHandler*>(component.get());
        if (handler && blocks && inView && HasRaycastGraphic(i_object, true)) {
            interactable = handler->IsInteractable();
            // Elements that are not interactable are recorded too, because they still take the
            // press.
            i_walk.probe.taps.push_back({i_object, UiLayoutProbe::PathOf(i_object), bounds, interactable, i_walk.order++});
        }
        auto* label = dynamic_cast<Label*>(component.get());
        if (!label || label->text.empty() || alpha <= 0 || label->color.a <= 0 || !inView) continue;
        const std::optional<Label::Fit> fit = label->FitIn(i_walk.device, frame.rect);
        if (!fit) continue;
        // The text counts as fitting at its authored size only if it was not shrunk: a label of 40
        // drawn at 32.4 can have fitsDrawn true while fitsAuthored is false. The pixel scale joins
        // the element's own scale with the viewport's.
        i_walk.probe.texts.push_back({i_object, label, UiLayoutProbe::PathOf(i_object), label->text, bounds,
                                      label->fontSize, fit->size, unit * i_walk.device.viewport().scale,
                                      fit->size >= label->fontSize && fit->fits, fit->fits,
                                      label->overflow == Label::Overflow::Shrink, fit->authoredExtent,
                                      {frame.rect.w, frame.rect.h}, i_walk.order++});
    }
    // Numbered before the children, so a popup's content comes after its backdrop and stays
    // pressable. A later cover overwrites an earlier one, leaving the topmost.
    if (covers) i_walk.probe.coveredUpTo = i_walk.order++;
    // The mask applies to the children; this object's own entries were judged against the clip it
    // inherited.
    const std::optional<RectF> clip = masks ? Clip(i_clip, bounds) : i_clip;
    for (size_t i = 0; i < i_object->childCount(); ++i)
        Node(i_walk, i_object->GetChild(i), frame, alpha, blocks, clip);
}

} // namespace

UiLayoutProbe UiLayoutProbe::Take(RenderDevice& i_device)
{
    UiLayoutProbe probe;
    Walk walk{i_device, probe};
    std::vector<Canvas*> canvases = Canvas::RootCanvasesTopFirst();
    // The list comes topmost first, while drawing order runs from the bottom up.
    std::reverse(canvases.begin(), canvases.end());
    for (Canvas* canvas : canvases)
        if (canvas->isActiveAndEnabled())
            Node(walk, canvas->gameObject(), RectTransform::CanvasFrame(), 1, true, std::nullopt);
    return probe;
}

std::string UiLayoutProbe::PathOf(const GameObject* i_object)
{
    std::string path = i_object->name();
    // Each parent's name goes in front, so a Title inside Window inside Root becomes
    // Root/Window/Title.
    for (const GameObject* up = i_object->parent(); up; up = up->parent()) path = up->name() + "/" + path;
    return path;
}

bool UiLayoutProbe::Overlap(const RectF& i_a, const RectF& i_b, float i_margin)
{
    return i_a.x + i_margin < i_b.x + i_b.w && i_b.x + i_margin < i_a.x + i_a.w && i_a.y + i_margin < i_b.y + i_b.h &&
           i_b.y + i_margin < i_a.y + i_a.h;
}

// Each edge of the inner rectangle may stick out by up to the margin: with 0.5, an inner edge at
// 100.5 passes against an outer one at 100, and 101 does not.
bool UiLayoutProbe::Within(const RectF& i_inner, const RectF& i_outer, float i_margin)
{
    return i_inner.x >= i_outer.x - i_margin && i_inner.y >= i_outer.y - i_margin &&
           i_inner.x + i_inner.w <= i_outer.x + i_outer.w + i_margin &&
           i_inner.y + i_inner.h <= i_outer.y + i_outer.h + i_margin;
}

bool UiLayoutProbe::IsAncestor(const GameObject* i_ancestor, const GameObject* i_object)
{
    // Starts at the parent, so an object is not its own ancestor.
    for (const GameObject* up = i_object->parent(); up; up = up->parent())
        if (up == i_ancestor) return true;
    return false;
}

} // namespace Engine
