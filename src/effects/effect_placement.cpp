/*
 * Reads and writes an object's position, scale and rotation through whichever transform component
 * it carries. The per-object functions first turn away a null or dead object. Position calls then
 * look for a RectTransform before a Transform, so UI handling wins whenever a RectTransform is
 * found, while scale and rotation go through Transform alone. SetWorldPosition builds on
 * WorldPosition to work out how far to move, and NormalizeToScreenResolution builds on ScreenSize.
 */
#include "effects/effect_placement.h"

#include "engine/render/transform.h"
#include "engine/ui/rect_transform.h"

namespace Effects {

namespace {

// A rect without a parent rect is measured against the canvas itself, so callers get a usable
// toCanvas in both cases.
Engine::RectTransform::Frame ParentFrame(const Engine::RectTransform& i_rect)
{
    const Engine::RectTransform* parent = i_rect.parentRect();
    return parent ? parent->frame() : Engine::RectTransform::CanvasFrame();
}

} // namespace

Engine::Vec3 WorldPosition(const Engine::GameObject* i_object)
{
    if (!i_object || !i_object->IsAlive()) return {};
    if (auto* rect = i_object->GetComponent<Engine::RectTransform>()) {
        // The rect's own origin, carried into canvas units. Depth is reported as 0 here;
        // LocalPosition is the call that returns a UI element's z.
        const Engine::Vec2 at = rect->frame().toCanvas.Apply({0, 0});
        return {at.x, at.y, 0};
    }
    if (auto* transform = i_object->GetComponent<Engine::Transform>()) return transform->position();
    return {};
}

void SetWorldPosition(Engine::GameObject* i_object, Engine::Vec3 i_position)
{
    if (!i_object || !i_object->IsAlive()) return;
    if (auto* rect = i_object->GetComponent<Engine::RectTransform>()) {
        // The move is taken into the parent's frame, where anchoredPosition lives.
        const Engine::Affine2D toParent = ParentFrame(*rect).toCanvas.Inverse();
        const Engine::Vec3 now = WorldPosition(i_object);
        // Subtracting two mapped points cancels the translation and leaves a pure displacement in
        // the parent's units. Under a parent scaled by 2, a move from canvas x 100 to 140 gives a
        // delta of 20. Adding it to anchoredPosition avoids having to know where the anchors are.
        // The requested z is ignored for UI elements.
        const Engine::Vec2 delta =
            toParent.Apply({i_position.x, i_position.y}) - toParent.Apply({now.x, now.y});
        rect->anchoredPosition = rect->anchoredPosition + delta;
        return;
    }
    if (auto* transform = i_object->GetComponent<Engine::Transform>()) transform->SetPosition(i_position);
}

// For a UI element this mixes two fields: x and y from anchoredPosition, z from localPosition.
// SetLocalPosition writes the same fields, so a value read here can be written back unchanged.
Engine::Vec3 LocalPosition(const Engine::GameObject* i_object)
{
    if (!i_object || !i_object->IsAlive()) return {};
    if (auto* rect = i_object->GetComponent<Engine::RectTransform>())
        return {rect->anchoredPosition.x, rect->anchoredPosition.y, rect->localPosition.z};
    if (auto* transform = i_object->GetComponent<Engine::Transform>()) return transform->localPosition;
    return {};
}

void SetLocalPosition(Engine::GameObject* i_object, Engine::Vec3 i_position)
{
    if (!i_object || !i_object->IsAlive()) return;
    if (auto* rect = i_object->GetComponent<Engine::RectTransform>()) {
        rect->anchoredPosition = {i_position.x, i_position.y};
        rect->localPosition.z = i_position.z;
        return;
    }
    if (auto* transform = i_object->GetComponent<Engine::Transform>()) transform->localPosition = i_position;
}

// The fallback is a scale of 1, not 0, so a caller that multiplies the result still gets a visible
// size.
Engine::Vec3 LocalScale(const Engine::GameObject* i_object)
{
    if (!i_object || !i_object->IsAlive()) return {1, 1, 1};
    if (auto* transform = i_object->GetComponent<Engine::Transform>()) return transform->localScale;
    return {1, 1, 1};
}

void SetLocalScale(Engine::GameObject* i_object, Engine::Vec3 i_scale)
{
    if (!i_object || !i_object->IsAlive()) return;
    if (auto* transform = i_object->GetComponent<Engine::Transform>()) transform->localScale = i_scale;
}

float LocalRotation(const Engine::GameObject* i_object)
{
    if (!i_object || !i_object->IsAlive()) return 0;
    if (auto* transform = i_object->GetComponent<Engine::Transform>()) return transform->localRotation;
    return 0;
}

// The angle is stored as given, with no wrap at 360.
void SetLocalRotation(Engine::GameObject* i_object, float i_degrees)
{
    if (!i_object || !i_object->IsAlive()) return;
    if (auto* transform = i_object->GetComponent<Engine::Transform>()) transform->localRotation = i_degrees;
}

Engine::Vec2 ScreenSize()
{
    const Engine::RectF canvas = Engine::RectTransform::CanvasFrame().rect;
    return {canvas.w, canvas.h};
}

// On a 1920 × 1080 canvas, (500, 250, 3) becomes (960, 270, 3); z is not scaled.
Engine::Vec3 NormalizeToScreenResolution(Engine::Vec3 i_offset)
{
    const Engine::Vec2 screen = ScreenSize();
    return {i_offset.x * screen.x / 1000, i_offset.y * screen.y / 1000, i_offset.z};
}

} // namespace Effects
