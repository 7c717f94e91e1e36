#pragma once

#include "engine/component.h"
#include "engine/routine.h"
#include "engine/tween/ease.h"

namespace Engine {
class Image;
class Label;
} // namespace Engine

// A filled bar toward a maximum, with an optional text, that grows to a new value over a short time.
class ProgressBar : public Engine::Component
{
public:
    enum class TextDisplayOptions : int
    {
        NoText = 0,
        MinOutOfMax = 1, // the fill fraction, " / ", max - min
        Percentage = 2,
    };

    Engine::Image* Background = nullptr; // the filled image
    int minValue = 0;
    int maxValue = 500;
    Engine::Label* progressText = nullptr;
    TextDisplayOptions textDisplayOptions = TextDisplayOptions::NoText;
    int currentValue = 0;
    Engine::Ease progressCurve = Engine::Ease::OutQuad;
    float ProgressIncreaseAnimTime = 0.2f;

    void SetValueMin(int i_value) { minValue = i_value; }
    void SetValueMax(int i_value) { maxValue = i_value; }
    void SetValueCurrent(int i_val, bool withAnim);
    void SetMaxValue();
    float GetPercentage() const;
    float FillAmount() const;
    bool IsAnimRunning() const { return TransitionBar.IsRunning(); }
    int absoluteMaxVal() const { return maxValue - minValue; }
    int absoluteCurrentVal() const { return currentValue - minValue; }

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void UpdateVisual(bool i_withAnim);
    void SetFill(float i_fill);
    void ShowText(float i_fill);
    Engine::Routine Grow(float i_from, float i_to);

    Engine::RoutineHandle TransitionBar;
    float animationTarget = 0;
};
