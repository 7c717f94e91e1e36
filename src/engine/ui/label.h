#pragma once

#include "engine/render/assets.h"
#include "engine/render/render_device.h"
#include "engine/ui/graphic.h"

#include <filesystem>
#include <string>

namespace Engine {

// Text in the element's rectangle. A missing font draws nothing (the device logs it once).
class Label : public Graphic
{
public:
    enum class VerticalAlign
    {
        Top,
        Middle,
        Bottom,
    };
    enum class Overflow
    {
        Overflow, // drawn whole, past the rectangle if need be
        Truncate, // cut at the rectangle's edges
        Shrink,   // made smaller (down to minFontSize) until it fits
    };

    Label() { raycastTarget = false; }

    std::string text;
    std::filesystem::path font = Assets::kDefaultFont;
    float fontSize = 40;
    float minFontSize = 12;
    HorizontalAlign alignment = HorizontalAlign::Center;
    VerticalAlign verticalAlignment = VerticalAlign::Middle;
    // Lines break at the rectangle's width.
    bool wrap = true;
    Overflow overflow = Overflow::Overflow;

    void SetText(std::string i_text) { text = std::move(i_text); }
    // The size the text takes at the current rectangle, in canvas units; zero without a screen or font.
    Vec2 PreferredSize() const;
    // The font size last drawn at (below fontSize when shrunk).
    float drawnFontSize() const { return lastSize; }

    // How the text sits in a rectangle: its extent at the authored size, and the size it is drawn at
    // (the authored one, or smaller when it may shrink) with the extent there. No font: nothing.
    struct Fit
    {
        Vec2 authoredExtent;
        float size = 0;
        Vec2 extent;
        bool fits = false; // at the drawn size
    };
    std::optional<Fit> FitIn(RenderDevice& i_device, const RectF& i_rect) const;

    void DrawGraphic(UiDrawContext& i_context, const RectTransform::Frame& i_frame) override;

private:
    std::optional<TextImage> Layout(RenderDevice& i_device, const RectF& i_rect);

    float lastSize = 0;
};

} // namespace Engine
