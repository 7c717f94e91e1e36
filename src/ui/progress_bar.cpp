/*
 * Turns a value between a minimum and a maximum into an image fill and an optional text. The
 * setters store the value and call UpdateVisual, which either applies the new fraction at once or
 * starts Grow to reach it over several frames. Changing only the minimum or maximum redraws
 * nothing until a value is set.
 */
#include "ui/progress_bar.h"

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void ProgressBar::Awake()
{
    // UpdateVisual returns early on an empty range, so the fill is cleared first.
    SetFill(0);
    UpdateVisual(false);
}

void ProgressBar::OnDisable()
{
    // A deactivated object's routines stop; the bar keeps the fill it reached.
    TransitionBar = {};
}

void ProgressBar::SetValueCurrent(int i_val, bool withAnim)
{
    currentValue = i_val;
    UpdateVisual(withAnim);
}

void ProgressBar::SetMaxValue()
{
    currentValue = maxValue;
    UpdateVisual(true);
}

float ProgressBar::GetPercentage() const
{
    // With min 100, max 500 and current 200 this gives 100 / 400 = 0.25. The result is not
    // clamped: a current value of 600 gives 1.25.
    const int range = absoluteMaxVal();
    return range > 0 ? static_cast<float>(absoluteCurrentVal()) / static_cast<float>(range) : 0.0f;
}

float ProgressBar::FillAmount() const
{
    return Background ? Background->fillAmount : 0.0f;
}

void ProgressBar::UpdateVisual(bool i_withAnim)
{
    // A running growth is first completed, so the next one starts from its target and not from a
    // halfway fill.
    if (TransitionBar.IsRunning()) {
        SetFill(animationTarget);
        StopCoroutine(TransitionBar);
        TransitionBar = {};
    }
    if (absoluteMaxVal() <= 0) return;
    const float target = GetPercentage();
    // An inactive object cannot run the routine, so it takes the new fill directly.
    if (i_withAnim && gameObject()->activeInHierarchy()) {
        animationTarget = target;
        TransitionBar = StartCoroutine(Grow(FillAmount(), target));
        return;
    }
    SetFill(target);
    ShowText(target);
}

void ProgressBar::SetFill(float i_fill)
{
    if (Background) Background->fillAmount = i_fill;
}

void ProgressBar::ShowText(float i_fill)
{
    if (!progressText) return;
    const bool shown = textDisplayOptions != TextDisplayOptions::NoText;
    if (progressText->gameObject()->activeSelf() != shown) progressText->gameObject()->SetActive(shown);
    char text[64];
    if (textDisplayOptions == TextDisplayOptions::Percentage) {
        std::snprintf(text, sizeof text, "%.0f %%", std::min(i_fill * 100.0f, 100.0f));
        progressText->text = text;
    } else if (textDisplayOptions == TextDisplayOptions::MinOutOfMax) {
        std::snprintf(text, sizeof text, "%g / %d", static_cast<double>(i_fill), absoluteMaxVal());
        progressText->text = text;
    }
}

Engine::Routine ProgressBar::Grow(float i_from, float i_to)
{
    for (float elapsed = 0; elapsed < ProgressIncreaseAnimTime;) {
        co_await Engine::NextFrame();
        elapsed += Engine::Time::deltaTime();
        // The clamp keeps a long last frame from running past the curve's end.
        const float t = std::clamp(elapsed / ProgressIncreaseAnimTime, 0.0f, 1.0f);
        const float fill = i_from + (i_to - i_from) * Engine::Evaluate(progressCurve, t);
        SetFill(fill);
        ShowText(fill);
    }
    // Lands exactly on the target, also when the duration is zero and the loop never runs.
    SetFill(i_to);
    ShowText(i_to);
}
