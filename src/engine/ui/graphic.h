#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ui/rect_transform.h"

#include <optional>

namespace Engine {

class RenderDevice;
class Screen;

// What a canvas hands each element while it draws: the accumulated group alpha and the clip in force.
struct UiDrawContext
{
    Screen& screen;
    RenderDevice& device;
    float alpha = 1;
    std::optional<RectF> clip;
};

// A UI element that draws something in its RectTransform's rectangle.
class Graphic : public Component
{
public:
    Color color = Color::White();
    // Takes presses (and so blocks them from what lies below).
    bool raycastTarget = true;

    virtual void DrawGraphic(UiDrawContext& i_context, const RectTransform::Frame& i_frame) = 0;

    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
    // The look of a selectable's state (pressed, disabled), multiplied into the colour when drawn.
    void SetStateTint(Color i_tint) { stateTint = i_tint; }

protected:
    Color DrawColor(float i_alpha) const
    {
        const Color c = color * stateTint;
        return c.WithAlpha(c.a * i_alpha);
    }

private:
    Color stateTint = Color::White();
};

} // namespace Engine
