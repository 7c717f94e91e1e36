/*
 * Measures a label's text, picks the font size it is drawn at, and draws the rendered image as one
 * quad. DrawGraphic goes through Layout, which asks FitIn for the size, stores it in lastSize and
 * renders the text at it. FitIn is const and leaves lastSize alone, so layout checks can measure a
 * label without altering what drawnFontSize() reports. Measuring and drawing share the device's
 * RenderText, so both see the same extents.
 */
#include "engine/ui/label.h"

#include "engine/render/screen.h"

#include <algorithm>

namespace Engine {

namespace {
bool Inside(Vec2 i_extent, const RectF& i_rect) { return i_extent.x <= i_rect.w + 0.5f && i_extent.y <= i_rect.h + 0.5f; }

// Wrapping breaks a word that is wider than the line inside it ("VERLAU / F"): such text does not fit.
bool WordsFit(RenderDevice& i_device, const TextRequest& i_request, float i_width)
{
    size_t start = 0;
    while (start < i_request.text.size()) {
        size_t end = i_request.text.find_first_of(" \n", start);
        if (end == std::string::npos) end = i_request.text.size();
        if (end > start) {
            // The wrap width of 0 keeps the word on one line, so its full width is measured. A
            // word that yields no image counts as fitting.
            TextRequest word{i_request.font, i_request.size, i_request.text.substr(start, end - start), 0,
                             i_request.align};
            const std::optional<TextImage> image = i_device.RenderText(word);
            if (image && image->size.x > i_width + 0.5f) return false;
        }
        // Steps over the separator. After the last word, end is the text's length, so start passes
        // it and the loop ends.
        start = end + 1;
    }
    return true;
}
} // namespace

std::optional<Label::Fit> Label::FitIn(RenderDevice& i_device, const RectF& i_rect) const
{
    TextRequest request{Assets::Resolve(font), fontSize, text, wrap ? i_rect.w : 0, alignment};
    std::optional<TextImage> image = i_device.RenderText(request);
    if (!image) return std::nullopt;
    // Only text that took more than one line can have had a word broken; one line costs no word lookups.
    const auto fits = [&] {
        // Captures image and request by reference, so each call judges the size tried last. At
        // size 40, a height under 60 counts as one line.
        return Inside(image->size, i_rect) &&
               (!wrap || image->size.y < request.size * 1.5f || WordsFit(i_device, request, i_rect.w));
    };
    Fit fit{image->size, request.size, image->size, fits()};
    if (overflow == Overflow::Shrink) {
        // Each size tried stays in the device's cache, so a label that does not change costs lookups only.
        while (image && request.size > minFontSize && !fits()) {
            // Ten percent a step: 40 gives 36, then 32.4, with the last step clamped to
            // minFontSize. Text still too big there ends the loop with fits false and is drawn at
            // that size anyway.
            request.size = std::max(minFontSize, request.size * 0.9f);
            image = i_device.RenderText(request);
        }
        if (!image) return std::nullopt;
        fit.size = request.size;
        fit.extent = image->size;
        fit.fits = fits();
    }
    return fit;
}

std::optional<TextImage> Label::Layout(RenderDevice& i_device, const RectF& i_rect)
{
    const std::optional<Fit> fit = FitIn(i_device, i_rect);
    lastSize = fit ? fit->size : fontSize;
    // Has to repeat FitIn's wrap width and alignment, or the image drawn would differ from the one
    // measured.
    return i_device.RenderText({Assets::Resolve(font), lastSize, text, wrap ? i_rect.w : 0, alignment});
}

Vec2 Label::PreferredSize() const
{
    Screen* screen = Screen::Current();
    const RectTransform* rect = rectTransform();
    if (!screen || text.empty()) return {};
    // Measured at the authored fontSize, even for a label that would shrink when drawn.
    const float width = rect && wrap ? rect->rect().w : 0;
    auto image = screen->device().RenderText({Assets::Resolve(font), fontSize, text, width, alignment});
    return image ? image->size : Vec2{};
}

void Label::DrawGraphic(UiDrawContext& i_context, const RectTransform::Frame& i_frame)
{
    if (text.empty()) return;
    // A fully transparent label returns before Layout, so lastSize keeps its earlier value.
    const Color tint = DrawColor(i_context.alpha);
    if (tint.a <= 0) return;
    const RectF& r = i_frame.rect;
    std::optional<TextImage> image = Layout(i_context.device, r);
    if (!image || !image->texture) return;

    const Vec2 size = image->size;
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
        RectF clip = bounds;
        // An enclosing clip must still hold, so the two rectangles are intersected. When they do
        // not meet, the size becomes zero instead of negative.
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
    // Puts the caller's clip back, or whatever is drawn next would be cut at this label's edges.
    if (cut) i_context.device.SetClip(i_context.clip);
}

} // namespace Engine
