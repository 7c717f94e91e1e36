#pragma once

#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

#include <optional>

namespace Engine {

class Texture;

// A sprite (or, without one, a plain colour) filling the element's rectangle: stretched, nine-sliced
// or partly filled. A named sprite whose file is missing draws nothing.
class Image : public Graphic
{
public:
    enum class Type
    {
        Simple,
        Sliced,
        Filled,
    };
    enum class FillMethod
    {
        Horizontal,
        Vertical,
        Radial360,
    };
    // Horizontal: 0 from the left, 1 from the right. Vertical: 0 from the bottom, 1 from the top.
    // Radial: always from the top.
    struct SliceBorder
    {
        float left = 0, top = 0, right = 0, bottom = 0; // sprite pixels
    };

    Sprite sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1;
    // Radial fills only: above 0, the fill is a ring of this width (canvas units) inscribed in the rect
    // instead of the whole rect.
    float ringWidth = 0;
    bool preserveAspect = false;
    SliceBorder border;
    // Canvas units per sprite pixel for the sliced borders.
    float borderScale = 1;
    // A vertical gradient: colour at the top, this at the bottom.
    std::optional<Color> gradientBottom;

    void DrawGraphic(UiDrawContext& i_context, const RectTransform::Frame& i_frame) override;

private:
    struct Piece
    {
        RectF local;  // in the element's frame
        RectF source; // texture pixels
    };
    void DrawPiece(UiDrawContext& i_context, const RectTransform::Frame& i_frame, const Texture* i_texture,
                   const Piece& i_piece, Color i_top, Color i_bottom) const;
    void DrawRadial(UiDrawContext& i_context, const RectTransform::Frame& i_frame, const Texture* i_texture,
                    RectF i_source, Color i_top, Color i_bottom) const;
};

} // namespace Engine
