#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/tween/tween.h"

namespace Effects {

// Slides its object's local position into view (shown first) or out of view (hidden on arrival),
// with an elastic ease.
class ExitAndEnterScreen : public Engine::Component
{
public:
    float animationTime = 1.5f;
    // From the start of a slide until its tween completes.
    bool isRunning = false;

    // A duration of 0 (or less) means animationTime.
    void EnterScreenFromTo(Engine::Vec3 i_from, Engine::Vec3 i_to, float i_duration);
    void ExitScreenFromTo(Engine::Vec3 i_from, Engine::Vec3 i_to, float i_duration);

private:
    void Slide(Engine::Vec3 i_from, Engine::Vec3 i_to, float i_duration, bool i_hideOnArrival);

    Engine::TweenHandle slide;
};

} // namespace Effects
