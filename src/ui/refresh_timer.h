#pragma once

#include "core/timer_utility.h"
#include "engine/component.h"
#include "engine/routine.h"

#include <functional>
#include <string>

namespace Engine {
class Label;
} // namespace Engine

// A countdown label to a date on the game clock: once a second it shows the format with {0} replaced by
// the time left, pulses through the last ten seconds, and at the end shows the default text and runs
// the finish action.
class RefreshTimer : public Engine::Component
{
public:
    Engine::Label* textElement = nullptr;
    std::function<void()> onFinishedAction;

    void SetTimer(std::string i_format, TimerUtility::DateTime i_expireDate,
                  std::function<void()> i_onFinished, std::string i_defaultText);
    // The same without a finish action (an earlier one stays); ticks of 100 ns since the Unix epoch, as
    // TimerUtility::DateTime counts them.
    void SetTimer(std::string i_format, int64_t i_expireDateTicks, std::string i_defaultText);
    void StopTimer();

    bool IsRunning() const { return countdown.IsRunning(); }

protected:
    void Awake() override;

private:
    void Begin(std::string i_format, TimerUtility::DateTime i_expireDate, std::string i_defaultText);
    Engine::Routine Countdown(std::string i_format, TimerUtility::DateTime i_expireDate,
                              std::string i_defaultText);
    void Pulse();

    Engine::RoutineHandle countdown;
};
