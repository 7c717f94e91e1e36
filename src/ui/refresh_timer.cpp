/*
 * Runs a countdown on a label as a coroutine. Both SetTimer forms stop the running countdown and
 * start a new one through Begin; Countdown then reads the game clock again on each pass, so small
 * delays in waiting do not add up. Once less than a full second is left, it shows the default
 * text, runs the finish action and ends.
 */
#include "ui/refresh_timer.h"

#include "engine/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "ui/animation_curve_holder.h"

#include <chrono>

namespace {

constexpr int64_t kPulseFromSeconds = 10;
constexpr float kPulseSeconds = 0.5f;

std::string WithSeconds(const std::string& i_format, const std::string& i_seconds)
{
    std::string text = i_format;
    // The search goes on behind the inserted text, so several {0} are replaced and the inserted
    // text is not scanned again.
    for (size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + i_seconds.size()))
        text.replace(at, 3, i_seconds);
    return text;
}

} // namespace

void RefreshTimer::Awake()
{
    // A label assigned beforehand is kept.
    if (!textElement) textElement = gameObject()->GetComponent<Engine::Label>();
}

void RefreshTimer::SetTimer(std::string i_format, TimerUtility::DateTime i_expireDate,
                            std::function<void()> i_onFinished, std::string i_defaultText)
{
    // Stopping first keeps two countdowns from writing to the same label.
    StopTimer();
    onFinishedAction = std::move(i_onFinished);
    Begin(std::move(i_format), i_expireDate, std::move(i_defaultText));
}

void RefreshTimer::SetTimer(std::string i_format, int64_t i_expireDateTicks, std::string i_defaultText)
{
    StopTimer();
    Begin(std::move(i_format), TimerUtility::DateTime(TimerUtility::Ticks(i_expireDateTicks)),
          std::move(i_defaultText));
}

void RefreshTimer::StopTimer()
{
    if (countdown.IsRunning()) StopCoroutine(countdown);
    countdown = {};
}

void RefreshTimer::Begin(std::string i_format, TimerUtility::DateTime i_expireDate, std::string i_defaultText)
{
    countdown = StartCoroutine(Countdown(std::move(i_format), i_expireDate, std::move(i_defaultText)));
}

Engine::Routine RefreshTimer::Countdown(std::string i_format, TimerUtility::DateTime i_expireDate,
                                        std::string i_defaultText)
{
    // Because of this wait, a date already past does not run the finish action inside SetTimer
    // itself.
    co_await Engine::WaitForEndOfFrame();
    for (;;) {
        // The cast drops fractions: 10.9 seconds left count as 10, and 0.9 as 0, which ends the
        // countdown.
        const int64_t seconds =
            std::chrono::duration_cast<std::chrono::seconds>(i_expireDate - TimerUtility::CurrentTime())
                .count();
        if (seconds <= 0) {
            if (textElement) textElement->text = i_defaultText;
            // The action may set a new timer on this label, so it is taken out before it runs.
            if (std::function<void()> finished = onFinishedAction) finished();
            co_return;
        }
        if (seconds <= kPulseFromSeconds) Pulse();
        if (textElement)
            textElement->text = WithSeconds(i_format, TimerUtility::FormatSeconds(seconds, false));
        co_await Engine::WaitForSeconds(1.0);
    }
}

void RefreshTimer::Pulse()
{
    if (!textElement) return;
    auto* rect = textElement->gameObject()->GetComponent<Engine::RectTransform>();
    if (!rect) return;
    // Each pulse grows the label from nothing to full size in half a second, so it is done before
    // the next tick a second later.
    rect->localScale = {0, 0, 1};
    Engine::ScaleTo(*this, Engine::Field(rect->localScale), {1, 1, 1}, kPulseSeconds)
        .SetEase(AnimationCurveHolder::GetCurve(CurveTemplates::BasicPulse));
}
