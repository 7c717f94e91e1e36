/*
 * Moves a number toward a target with a pooled float tween and hands each step to a callback. At
 * most one count is under way, since a new one cancels the one before.
 */
#include "slot/tween/tween_int_value.h"

#include "slot/tween/tween_simple.h"

#include <algorithm>
#include <cmath>

namespace Vantor {

TweenIntValue::TweenIntValue(Engine::GameObject* i_object, float i_initValue, float i_minTweenTime,
                             float i_maxTweenTime, bool i_onlyPositive, std::function<void(float)> i_onUpdate)
    : value(i_initValue), maxTweenTime(std::max(0.0f, i_maxTweenTime)), onUpdate(std::move(i_onUpdate)),
      g(i_object), onlyPositive(i_onlyPositive)
{
    // Uses the maximum already raised to at least 0, because std::clamp needs a low bound that is
    // not above the high one.
    minTweenTime = std::clamp(i_minTweenTime, 0.0f, maxTweenTime);
}

TweenIntValue::~TweenIntValue()
{
    // Its updates write into this object.
    SimpleTween::ForceCancel(tweenId);
}

void TweenIntValue::Tween(float i_newValue, float i_valuePerSecond)
{
    // An older count still running would overwrite the new value on its next frame.
    SimpleTween::ForceCancel(tweenId);
    tweenId = -1;
    if (i_newValue <= value && onlyPositive) {
        value = i_newValue;
        if (onUpdate) onUpdate(i_newValue);
        return;
    }
    const float speed = i_newValue < 10 ? 0.05f : i_valuePerSecond;
    // Distance over rate, then held within the limits: 0 to 500 at 100 per second asks for 5
    // seconds. The floor of 1 keeps a zero rate from dividing by zero.
    const float duration =
        std::clamp(std::fabs(i_newValue - value) / std::max(1.0f, speed), minTweenTime, maxTweenTime);
    auto tween = SimpleTween::Value(g, value, i_newValue, duration)->SetOnUpdate([this](float i_value) {
        value = i_value;
        if (onUpdate) onUpdate(i_value);
    });
    tweenId = tween->ID;
}

} // namespace Vantor
