/*
 * Builds tweens and hands them to the running engine's TweenSystem. A call makes one of three
 * kinds: a value blended from a start to an end, a point sampled along a curve, or a bare wait
 * that writes nothing. All of them go through Start, which ties the tween to its owner before
 * adding it; the system keeps the tween, and the caller gets a handle that does not keep it alive.
 * From then on TweenState::Advance drives Begin and Write.
 */
#include "engine/tween/tweens.h"

#include "engine/tween/tween_system.h"

#include <algorithm>
#include <utility>

namespace Engine {
namespace {

// Overloaded so that ValueTween can make one call for all its types. Back and Elastic push i_t
// outside 0..1, and this one then extrapolates: 10 to 20 at 1.1 gives 21.
float Interpolate(float i_from, float i_to, float i_t)
{
    return i_from + (i_to - i_from) * i_t;
}
Vec2 Interpolate(Vec2 i_from, Vec2 i_to, float i_t)
{
    return Vec2::Lerp(i_from, i_to, i_t);
}
Vec3 Interpolate(Vec3 i_from, Vec3 i_to, float i_t)
{
    return Vec3::Lerp(i_from, i_to, i_t);
}
Color Interpolate(Color i_from, Color i_to, float i_t)
{
    return Color::Lerp(i_from, i_to, i_t);
}

// From a start (given, or read by a getter when the tween begins) to an end.
template <class T> class ValueTween final : public TweenState
{
public:
    // fixedStart records whether a start was given, not its value, so a given 0 still counts.
    // Without one, from is a placeholder until Begin.
    ValueTween(std::function<T()> i_get, std::optional<T> i_from, T i_to, std::function<void(T)> i_set)
        : get(std::move(i_get)), from(i_from.value_or(T{})), to(i_to), set(std::move(i_set)),
          fixedStart(i_from)
    {
    }

protected:
    void Begin() override
    {
        // Runs once, after the delay or when Cancel completes a tween that is still waiting.
        if (!fixedStart && get) from = get();
    }
    void Write(float i_eased) override
    {
        if (!set) return;
        // The ends pass on the stored values, because from + (to - from) can miss to by rounding.
        // Comparing exactly works because the curves return exactly 0 and 1 there.
        if (i_eased == 1)
            set(to);
        else if (i_eased == 0)
            set(from);
        else
            set(Interpolate(from, to, i_eased));
    }

private:
    std::function<T()> get;
    T from;
    T to;
    std::function<void(T)> set;
    bool fixedStart;
};

// Has no Begin: the current position is never read, so the first write puts the value on the curve
// wherever it stood before.
template <class V> class PathTween final : public TweenState
{
public:
    PathTween(CubicBezier<V> i_path, std::function<void(V)> i_set) : path(i_path), set(std::move(i_set)) {}

protected:
    void Write(float i_eased) override
    {
        if (set) set(path.Evaluate(i_eased));
    }

private:
    CubicBezier<V> path;
    std::function<void(V)> set;
};

// The base class counts the time and runs onComplete, which is all a delayed call needs.
class CallTween final : public TweenState
{
protected:
    void Write(float) override {}
};

TweenHandle Start(Object& i_owner, std::shared_ptr<TweenState> i_tween, float i_seconds)
{
    i_tween->owner = &i_owner;
    i_tween->ownerLife = i_owner.Life();
    // A negative time becomes 0, and Advance then writes the end value on the first step past the
    // delay without dividing by the duration.
    i_tween->duration = std::max(0.0f, i_seconds);
    return TweenSystem::Current().Add(std::move(i_tween));
}

template <class T> TweenHandle To(Object& i_owner, Accessor<T> i_access, T i_target, float i_seconds)
{
    // nullopt leaves the start open, so Begin asks the getter for it.
    auto tween = std::make_shared<ValueTween<T>>(std::move(i_access.get), std::nullopt, i_target,
                                                 std::move(i_access.set));
    return Start(i_owner, std::move(tween), i_seconds);
}

template <class T>
TweenHandle FromTo(Object& i_owner, T i_from, T i_to, float i_seconds, std::function<void(T)> i_set)
{
    // The getter may be null because a given start keeps Begin from calling it.
    return Start(i_owner, std::make_shared<ValueTween<T>>(nullptr, i_from, i_to, std::move(i_set)),
                 i_seconds);
}

template <class V>
TweenHandle Along(Object& i_owner, std::function<void(V)> i_set, CubicBezier<V> i_path, float i_seconds)
{
    return Start(i_owner, std::make_shared<PathTween<V>>(i_path, std::move(i_set)), i_seconds);
}

} // namespace

TweenHandle MoveTo(Object& i_owner, Accessor<Vec2> i_position, Vec2 i_target, float i_seconds)
{
    return To(i_owner, std::move(i_position), i_target, i_seconds);
}

TweenHandle MoveTo(Object& i_owner, Accessor<Vec3> i_position, Vec3 i_target, float i_seconds)
{
    return To(i_owner, std::move(i_position), i_target, i_seconds);
}

TweenHandle MoveAlongPath(Object& i_owner, std::function<void(Vec2)> i_setPosition, CubicBezier<Vec2> i_path,
                          float i_seconds)
{
    return Along(i_owner, std::move(i_setPosition), i_path, i_seconds);
}

TweenHandle MoveAlongPath(Object& i_owner, std::function<void(Vec3)> i_setPosition, CubicBezier<Vec3> i_path,
                          float i_seconds)
{
    return Along(i_owner, std::move(i_setPosition), i_path, i_seconds);
}

TweenHandle ScaleTo(Object& i_owner, Accessor<Vec2> i_scale, Vec2 i_target, float i_seconds)
{
    return To(i_owner, std::move(i_scale), i_target, i_seconds);
}

TweenHandle ScaleTo(Object& i_owner, Accessor<Vec3> i_scale, Vec3 i_target, float i_seconds)
{
    return To(i_owner, std::move(i_scale), i_target, i_seconds);
}

TweenHandle ColorTo(Object& i_owner, Accessor<Color> i_color, Color i_target, float i_seconds)
{
    return To(i_owner, std::move(i_color), i_target, i_seconds);
}

TweenHandle AlphaTo(Object& i_owner, Accessor<float> i_alpha, float i_target, float i_seconds)
{
    return To(i_owner, std::move(i_alpha), i_target, i_seconds);
}

TweenHandle AlphaTo(Object& i_owner, Accessor<Color> i_color, float i_targetAlpha, float i_seconds)
{
    // Copied rather than moved, as the getter is captured by both lambdas below.
    auto get = i_color.get;
    auto set = i_color.set;
    // Presents the colour as a single float, so an ordinary float tween can drive it.
    Accessor<float> alpha{
        [get] { return get ? get().a : 1.0f; },
        [get, set](float i_alpha) {
            // Without a getter there are no other channels to keep, so nothing is written.
            if (get && set) set(get().WithAlpha(i_alpha));
        },
    };
    return To(i_owner, std::move(alpha), i_targetAlpha, i_seconds);
}

TweenHandle TweenValue(Object& i_owner, float i_from, float i_to, float i_seconds,
                       std::function<void(float)> i_set)
{
    return FromTo(i_owner, i_from, i_to, i_seconds, std::move(i_set));
}

TweenHandle TweenValue(Object& i_owner, Vec2 i_from, Vec2 i_to, float i_seconds,
                       std::function<void(Vec2)> i_set)
{
    return FromTo(i_owner, i_from, i_to, i_seconds, std::move(i_set));
}

TweenHandle TweenValue(Object& i_owner, Vec3 i_from, Vec3 i_to, float i_seconds,
                       std::function<void(Vec3)> i_set)
{
    return FromTo(i_owner, i_from, i_to, i_seconds, std::move(i_set));
}

TweenHandle TweenValue(Object& i_owner, Color i_from, Color i_to, float i_seconds,
                       std::function<void(Color)> i_set)
{
    return FromTo(i_owner, i_from, i_to, i_seconds, std::move(i_set));
}

TweenHandle DelayedCall(Object& i_owner, float i_seconds, std::function<void()> i_call)
{
    TweenHandle handle = Start(i_owner, std::make_shared<CallTween>(), i_seconds);
    // Adding the callback after Start is in time, since a tween is not advanced in the frame it
    // was made. It runs after the last play only: with SetLoops(3) and 2 seconds, once, after
    // about 6 seconds.
    handle.OnComplete(std::move(i_call));
    return handle;
}

int CancelTweens(const Object& i_owner, CancelMode i_mode)
{
    return TweenSystem::Current().Cancel(i_owner, i_mode);
}

bool IsTweening(const Object& i_owner)
{
    return TweenSystem::Current().IsTweening(i_owner);
}

} // namespace Engine
