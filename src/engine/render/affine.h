#pragma once

#include "engine/math.h"

#include <cmath>

namespace Engine {

// A 2D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty). Composes parent * child.
struct Affine2D
{
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr Affine2D Translation(Vec2 i_offset) { return {1, 0, 0, 1, i_offset.x, i_offset.y}; }
    static constexpr Affine2D Scale(Vec2 i_scale) { return {i_scale.x, 0, 0, i_scale.y, 0, 0}; }
    // Clockwise on the screen (y down) for positive degrees.
    static Affine2D Rotation(float i_degrees)
    {
        const float r = i_degrees * 3.14159265358979f / 180.0f;
        const float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }

    constexpr Affine2D operator*(const Affine2D& o) const
    {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    constexpr float Determinant() const { return a * d - b * c; }
    // A degenerate map (zero scale) inverts to all zeros, so that hit tests against it miss.
    constexpr Affine2D Inverse() const
    {
        const float det = Determinant();
        if (det == 0) return {0, 0, 0, 0, 0, 0};
        const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    constexpr bool IsAxisAligned() const { return b == 0 && c == 0 && a > 0 && d > 0; }
};

} // namespace Engine
