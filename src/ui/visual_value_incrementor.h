#pragma once

#include "engine/component.h"
#include "engine/tween/tween.h"

namespace Engine {
class Label;
} // namespace Engine

// A number label that counts to a new value: from what it shows now, over a time, on a circular ease,
// writing the whole part of the running value every frame.
class VisualValueIncrementor : public Engine::Component
{
public:
    Engine::Label* valueToIncreaseText = nullptr;
    int valueToIncrease = 0; // where the running count started

    // The label must show a whole number; any other text is logged and counted from 0.
    void ModifyValueToIn(float i_newValue, float i_time);
    void SetText(float i_value);
    bool counting() const { return count.IsPlaying(); }

protected:
    void OnEnable() override;

private:
    Engine::TweenHandle count;
};
