/*
 * Declares a counter that owns its running tween and stops it on destruction.
 */
#pragma once

#include <functional>

namespace Engine {
class GameObject;
}

namespace Vantor {

// Counts a displayed number toward a new value (the purse's win labels).
class TweenIntValue
{
public:
    TweenIntValue(Engine::GameObject* i_object, float i_initValue, float i_minTweenTime, float i_maxTweenTime,
                  bool i_onlyPositive, std::function<void(float)> i_onUpdate);
    ~TweenIntValue();
    // Not copyable, because the running tween's callback points at this very object.
    TweenIntValue(const TweenIntValue&) = delete;
    TweenIntValue& operator=(const TweenIntValue&) = delete;

    void Tween(float i_newValue, float i_valuePerSecond);

    float value = 0;
    // -1 matches no tween, as pool ids count up from 1.
    int tweenId = -1;
    float maxTweenTime = 0;
    float minTweenTime = 0;
    std::function<void(float)> onUpdate;
    Engine::GameObject* g = nullptr;
    // When set, only a rise is counted out; a fall is shown at once.
    bool onlyPositive = false;
};

} // namespace Vantor
