/*
 * Has the render device turn text into an image and places that image in the element's rectangle.
 * DrawGraphic asks Layout for the image, aligns it by its size and draws it through the frame's
 * transform, with a tighter clip when overflowing text is to be cut. PreferredSize makes its own
 * request at the full font size, so it does not reflect shrinking.
 */
#include "engine/ui/label.h"

#include "engine/render/screen.h"

#include <algorithm>

namespace Engine {

std::optional<TextImage> Label::Layout(RenderDevice& i_device, const RectF& i_rect)
{
    // A width of 0 is passed when lines are not to wrap.
    TextRequest request{Assets::Resolve(font), fontSize, text, wrap ? i_rect.w : 0, alignment};
    std::optional<TextImage> image = i_device.RenderText(request);
    if (overflow == Overflow::Shrink) {
        // Each size tried stays in the device's cache, so a label that does not change costs lookups only.
        while (image && request.size > minFontSize &&
               (image->size.x > i_rect.w + 0.5f || image->size.y > i_rect.h + 0.5f)) {
            // Each try takes a tenth off, so 40 goes to 36, then 32.4, until the text fits within
            // half a unit or minFontSize is reached.
            request.size = std::max(minFontSize, request.size * 0.9f);
            image = i_device.RenderText(request);
        }
    }
    lastSize = request.size;
    return image;
}

Vec2 Label::PreferredSize() const
{
    Screen* screen = Screen::Current();
    const RectTransform* rect = rectTransform();
    if (!screen || text.empty()) return {};
    const float width = rect && wrap ? rect->rect().w : 0;
    auto image = screen->device().RenderText({Assets::Resolve(font), fontSize, text, width, alignment});
    return image ? image->size : Vec2{};
}

void Label::DrawGraphic(UiDrawContext& i_context, const RectTransform::Frame& i_frame)
{
    if (text.empty()) return;
    const Color tint = DrawColor(i_context.alpha);
    if (tint.a <= 0) return;
    const RectF& r = i_frame.rect;
    std::optional<TextImage> image = Layout(i_context.device, r);
    if (!image || !image->texture) return;

    const Vec2 size = image->size;
    // Text larger than the rectangle gives a negative offset when centred, so it sticks out
    // evenly: 140 wide in 100 starts 20 to the left.
    const float x = alignment == HorizontalAlign::Left    ? r.x
                    : alignment == HorizontalAlign::Right ? r.x + r.w - size.x
                                                          : r.x + (r.w - size.x) / 2;
    const float y = verticalAlignment == VerticalAlign::Top      ? r.y
                    : verticalAlignment == VerticalAlign::Bottom ? r.y + r.h - size.y
                                                                 : r.y + (r.h - size.y) / 2;
    Vec2 corners[4] = {{x, y}, {x + size.x, y}, {x + size.x, y + size.y}, {x, y + size.y}};
    for (Vec2& corner : corners)
        corner = i_frame.toCanvas.Apply(corner);

    const bool cut = overflow == Overflow::Truncate && (size.x > r.w || size.y > r.h);
    if (cut) {
        const RectF bounds = FrameBounds(i_frame);
        // The label's bounds are intersected with the clip in force, so truncation cannot uncover
        // what a mask hides. Where the two do not overlap, the size is held at zero instead of
        // going negative.
        RectF clip = bounds;
        if (i_context.clip) {
            const float x0 = std::max(bounds.x, i_context.clip->x),
                        y0 = std::max(bounds.y, i_context.clip->y);
            const float x1 = std::min(bounds.x + bounds.w, i_context.clip->x + i_context.clip->w);
            const float y1 = std::min(bounds.y + bounds.h, i_context.clip->y + i_context.clip->h);
            clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
        }
        i_context.device.SetClip(clip);
    }
    i_context.device.DrawQuad(*image->texture, {}, corners, tint);
    // Puts back the canvas's clip, or none, for the elements drawn after this one.
    if (cut) i_context.device.SetClip(i_context.clip);
}

} // namespace Engine
