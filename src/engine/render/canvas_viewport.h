#pragma once

#include "engine/math.h"

namespace Engine {

// Where the logical canvas sits in the output: uniformly scaled to fit, centred, the rest letterboxed.
struct CanvasViewport
{
    static constexpr Vec2 kDefaultCanvas{1080, 1920};

    Vec2 canvasSize = kDefaultCanvas;
    Vec2 outputSize = kDefaultCanvas;
    float scale = 1; // output pixels per canvas unit
    Vec2 offset;     // output pixels left of and above the canvas

    void Fit(Vec2 i_canvas, Vec2 i_output)
    {
        canvasSize = i_canvas;
        outputSize = i_output;
        if (i_canvas.x <= 0 || i_canvas.y <= 0 || i_output.x <= 0 || i_output.y <= 0) {
            scale = 0;
            offset = {};
            return;
        }
        scale = std::min(i_output.x / i_canvas.x, i_output.y / i_canvas.y);
        offset = {(i_output.x - i_canvas.x * scale) / 2, (i_output.y - i_canvas.y * scale) / 2};
    }
    Vec2 CanvasToOutput(Vec2 p) const { return offset + p * scale; }
    // Points on the letterbox bars map outside the canvas rect; callers decide whether that is a miss.
    Vec2 OutputToCanvas(Vec2 p) const { return scale > 0 ? (p - offset) / scale : Vec2{}; }
    RectF CanvasRectInOutput() const
    {
        return {offset.x, offset.y, canvasSize.x * scale, canvasSize.y * scale};
    }
};

} // namespace Engine
