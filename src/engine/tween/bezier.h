#pragma once

namespace Engine {

// A cubic Bezier path: it leaves start towards startControl and arrives at end from endControl.
template <class V> struct CubicBezier
{
    V start{};
    V startControl{};
    V endControl{};
    V end{};

    // The point at fraction i_t of the curve parameter; exactly start at 0 and exactly end at 1.
    V Evaluate(float i_t) const
    {
        if (i_t == 0) return start;
        if (i_t == 1) return end;
        const float u = 1 - i_t;
        return start * (u * u * u) + startControl * (3 * u * u * i_t) + endControl * (3 * u * i_t * i_t) +
               end * (i_t * i_t * i_t);
    }
};

} // namespace Engine
