/*
 * Runs a glow's scale through a single tween handle and turns it a little every frame. OnEnable
 * records the starting scale and grows from it, and PlayOutroAnim shrinks back to that recorded
 * value before deactivating the object.
 */
#include "effects/rotating_glow.h"

#include "effects/effect_placement.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/tween/ease.h"
#include "engine/tween/tweens.h"

namespace Effects {

void RotatingGlow::OnEnable()
{
    // Must be read before the tween changes it, as both targets come from it: from 1 with a
    // scaleFactor of 2 the glow grows to 2, and the outro returns to 1.
    originalScale = LocalScale(gameObject());
    scaling = Engine::ScaleTo(*this,
                              {[this] { return LocalScale(gameObject()); },
                               [this](Engine::Vec3 s) { SetLocalScale(gameObject(), s); }},
                              originalScale * scaleFactor, transitionTime)
                  .SetEase(Engine::Ease::OutBack);
}

void RotatingGlow::OnDisable()
{
    // Hidden mid-grow or mid-shrink, it would remember a part-grown scale as its own the next time
    // it is shown and grow a little larger every time.
    if (scaling.IsPlaying()) {
        scaling.Cancel();
        SetLocalScale(gameObject(), originalScale);
    }
}

void RotatingGlow::Update()
{
    // Scaled by frame time to keep the speed independent of frame rate: 50 degrees per second over
    // 0.02 s turns 1 degree.
    SetLocalRotation(gameObject(), LocalRotation(gameObject()) + rotationSpeed * Engine::Time::deltaTime());
}

void RotatingGlow::PlayOutroAnim()
{
    // A grow still under way would write the same scale as the shrink.
    scaling.Cancel();
    scaling = Engine::ScaleTo(*this,
                              {[this] { return LocalScale(gameObject()); },
                               [this](Engine::Vec3 s) { SetLocalScale(gameObject(), s); }},
                              originalScale, transitionTime)
                  .SetEase(Engine::Ease::InBack)
                  .OnComplete([this] {
                      if (gameObject()) gameObject()->SetActive(false);
                  });
}

} // namespace Effects
