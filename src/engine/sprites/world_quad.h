#pragma once

#include "engine/math.h"
#include "engine/render/affine.h"

namespace Engine {

class Screen;
class Texture;

// Draws a rect given in an object's local world units (y up) through its world map onto the canvas;
// no texture fills it with the colours. Top and bottom colours make a vertical gradient.
void DrawWorldQuad(Screen& i_screen, const Affine2D& i_toWorld, const RectF& i_local,
                   const Texture* i_texture, const RectF& i_source, Color i_top, Color i_bottom);

} // namespace Engine
