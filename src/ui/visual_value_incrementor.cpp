/*
 * Makes a label count by reading its text as the starting number and running a tween whose values
 * go through SetText. The label is taken from the component's own object unless one was assigned.
 * A new count replaces the running one and starts from the number then shown.
 */
#include "ui/visual_value_incrementor.h"

#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/label.h"

#include <charconv>
#include <cmath>

void VisualValueIncrementor::OnEnable()
{
    if (!valueToIncreaseText) valueToIncreaseText = gameObject()->GetComponent<Engine::Label>();
}

void VisualValueIncrementor::ModifyValueToIn(float i_newValue, float i_time)
{
    // The lookup is repeated because a call may come before OnEnable has run, as on an inactive
    // object.
    if (!valueToIncreaseText) valueToIncreaseText = gameObject()->GetComponent<Engine::Label>();
    if (!valueToIncreaseText) {
        Engine::Debug::LogError("VisualValueIncrementor on " + gameObject()->name() + " has no label");
        return;
    }
    const std::string& shown = valueToIncreaseText->text;
    int start = 0;
    const auto [end, error] = std::from_chars(shown.data(), shown.data() + shown.size(), start);
    // The whole text must be a number. "2500" starts at 2500, while "12 345" stops parsing at the
    // space and would leave 12, hence the reset to 0.
    if (error != std::errc() || end != shown.data() + shown.size()) {
        Engine::Debug::LogError("VisualValueIncrementor on " + gameObject()->name() + ": \"" + shown +
                                "\" is not a whole number; counting from 0");
        start = 0;
    }
    valueToIncrease = start;
    // Two tweens would otherwise write to the same label in turn.
    count.Cancel();
    count = Engine::TweenValue(*this, static_cast<float>(start), i_newValue, i_time,
                                      [this](float i_value) { SetText(i_value); })
                .SetEase(Engine::Ease::InOutCirc);
}

void VisualValueIncrementor::SetText(float i_value)
{
    if (valueToIncreaseText) valueToIncreaseText->text = std::to_string(static_cast<long long>(std::trunc(i_value)));
}
