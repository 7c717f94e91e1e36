#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/tween/tween.h"

namespace Effects {

// A glow that grows in each time its object is shown, spins while shown, and shrinks away on
// PlayOutroAnim, which then hides it.
class RotatingGlow : public Engine::Component
{
public:
    float rotationSpeed = 50; // degrees per second
    float transitionTime = 0.5f;
    float scaleFactor = 2;
    Engine::Vec3 originalScale{1, 1, 1};

    void PlayOutroAnim();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Engine::TweenHandle scaling;
};

} // namespace Effects
