#pragma once

#include "ui/base_popup.h"

#include <chrono>
#include <string>

namespace Engine {
class Label;
} // namespace Engine

// How long until the next pack: once its entrance is over it counts down to waitUntilDt on the game clock,
// once a second of game time, and closes itself the second after the count reached zero.
class WaitTimerPopupBehavior : public BasePopup
{
public:
    static constexpr const char* description_text = "Please wait <color=yellow>{0}</color> to get another pack.";
    static constexpr const char* kTextId = "popup.wait_timer";

    Engine::Label* description = nullptr;
    std::chrono::system_clock::time_point waitUntilDt{};

    void OnShowAnimationFinished() override;
    void StopRefreshTextRoutine();
    void CleanUp() override { StopRefreshTextRoutine(); }

    // The text for s seconds left, in the chosen language. The label draws one colour, so the marks
    // around the time are left out.
    static std::string TextFor(int64_t i_seconds);
    bool counting() const { return refresh.IsRunning(); }

private:
    Engine::Routine RefreshText();

    Engine::RoutineHandle refresh;
};
