#pragma once

#include "engine/math.h"
#include "engine/object.h"
#include "engine/tween/bezier.h"
#include "engine/tween/tween.h"

#include <functional>

namespace Engine {

// How a tween reads and writes the value it animates.
template <class T> struct Accessor
{
    std::function<T()> get;
    std::function<void(T)> set;
};

// Reads and writes a plain field. Safe as long as the field lives inside the tween's owner: the
// tween never touches it once the owner is destroyed.
template <class T> Accessor<T> Field(T& i_field)
{
    return {[&i_field] { return i_field; }, [&i_field](T i_value) { i_field = i_value; }};
}

// Each tween starts from the value its getter reads when its delay has run out, advances in the
// tween phase of every frame after the one it was made in, and ends exactly on its end value. It
// belongs to i_owner: CancelTweens(owner) stops it, and destroying the owner ends it silently.

TweenHandle MoveTo(Object& i_owner, Accessor<Vec2> i_position, Vec2 i_target, float i_seconds);
TweenHandle MoveTo(Object& i_owner, Accessor<Vec3> i_position, Vec3 i_target, float i_seconds);
// Follows the curve from its start to exactly its end; the ease shapes the pace along it.
TweenHandle MoveAlongPath(Object& i_owner, std::function<void(Vec2)> i_setPosition, CubicBezier<Vec2> i_path,
                          float i_seconds);
TweenHandle MoveAlongPath(Object& i_owner, std::function<void(Vec3)> i_setPosition, CubicBezier<Vec3> i_path,
                          float i_seconds);
TweenHandle ScaleTo(Object& i_owner, Accessor<Vec2> i_scale, Vec2 i_target, float i_seconds);
TweenHandle ScaleTo(Object& i_owner, Accessor<Vec3> i_scale, Vec3 i_target, float i_seconds);
TweenHandle ColorTo(Object& i_owner, Accessor<Color> i_color, Color i_target, float i_seconds);
TweenHandle AlphaTo(Object& i_owner, Accessor<float> i_alpha, float i_target, float i_seconds);
// Fades only the colour's alpha; red, green and blue are read afresh each frame and kept.
TweenHandle AlphaTo(Object& i_owner, Accessor<Color> i_color, float i_targetAlpha, float i_seconds);

// A value from a given start to a given end, handed to the setter every frame.
TweenHandle TweenValue(Object& i_owner, float i_from, float i_to, float i_seconds,
                       std::function<void(float)> i_set);
TweenHandle TweenValue(Object& i_owner, Vec2 i_from, Vec2 i_to, float i_seconds,
                       std::function<void(Vec2)> i_set);
TweenHandle TweenValue(Object& i_owner, Vec3 i_from, Vec3 i_to, float i_seconds,
                       std::function<void(Vec3)> i_set);
TweenHandle TweenValue(Object& i_owner, Color i_from, Color i_to, float i_seconds,
                       std::function<void(Color)> i_set);

// Calls i_call once i_seconds have passed; cancel it like any tween.
TweenHandle DelayedCall(Object& i_owner, float i_seconds, std::function<void()> i_call);

// Stops the tweens owned by exactly this object (not its children's or its components'). Returns
// how many were running.
int CancelTweens(const Object& i_owner, CancelMode i_mode = CancelMode::Leave);
bool IsTweening(const Object& i_owner);

} // namespace Engine
