/*
 * Small value types for positions, colours and rectangles, with arithmetic that returns new
 * values. Most of it is constexpr, so constants can be built at compile time. Nothing here clamps
 * its input except Clamp01, so callers that need a limited range apply that themselves.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace Engine {

struct Vec2
{
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float i_x, float i_y) : x(i_x), y(i_y) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) { return *this = *this + o; }
    constexpr Vec2& operator-=(Vec2 o) { return *this = *this - o; }
    // Compares the floats exactly, so results that differ only by rounding are unequal.
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    // Values of t outside 0..1 extrapolate: from x 0 to x 8, 0.25 gives 2 and 1.5 gives 12.
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
};

struct Vec3
{
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float i_x, float i_y, float i_z) : x(i_x), y(i_y), z(i_z) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3&) const = default;
    static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
};

// Linear RGBA, each channel 0..1.
struct Color
{
    // A default colour is opaque white, which leaves another colour unchanged when multiplied with
    // it.
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    constexpr Color() = default;
    constexpr Color(float i_r, float i_g, float i_b, float i_a = 1) : r(i_r), g(i_g), b(i_b), a(i_a) {}
    static constexpr Color FromBytes(int i_r, int i_g, int i_b, int i_a = 255)
    {
        // Maps 255 to 1 and 51 to 0.2; the float divisor avoids integer division, which would turn
        // 51 into 0.
        return {i_r / 255.0f, i_g / 255.0f, i_b / 255.0f, i_a / 255.0f};
    }
    constexpr Color WithAlpha(float i_a) const { return {r, g, b, i_a}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color Lerp(Color x, Color y, float t)
    {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// An axis-aligned rectangle; y grows downwards, as on the screen.
struct RectF
{
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;

    // The left and top edges belong to the rectangle, the right and bottom do not. With x 0 and w
    // 10, 0 is inside and 10 is outside, so a point on the border of two adjoining rectangles hits
    // one of them. A zero width or height contains nothing.
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    constexpr Vec2 Center() const { return {x + w / 2, y + h / 2}; }
    constexpr bool operator==(const RectF&) const = default;
};

constexpr float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

} // namespace Engine
