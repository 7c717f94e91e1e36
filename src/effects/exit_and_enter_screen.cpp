#include "effects/exit_and_enter_screen.h"

#include "effects/effect_placement.h"
#include "engine/game_object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tweens.h"

namespace Effects {

void ExitAndEnterScreen::EnterScreenFromTo(Engine::Vec3 i_from, Engine::Vec3 i_to, float i_duration)
{
    if (gameObject()) gameObject()->SetActive(true);
    Slide(i_from, i_to, i_duration, false);
}

void ExitAndEnterScreen::ExitScreenFromTo(Engine::Vec3 i_from, Engine::Vec3 i_to, float i_duration)
{
    Slide(i_from, i_to, i_duration, true);
}

void ExitAndEnterScreen::Slide(Engine::Vec3 i_from, Engine::Vec3 i_to, float i_duration, bool i_hideOnArrival)
{
    // A slide started over a running one replaces it; two would fight over the position, and the
    // first to finish would report the second as stopped.
    slide.Cancel();
    isRunning = true;
    const float seconds = i_duration > 0 ? i_duration : animationTime;
    SetLocalPosition(gameObject(), i_from);
    slide = Engine::TweenValue(*this, i_from, i_to, seconds,
                               [this](Engine::Vec3 at) { SetLocalPosition(gameObject(), at); })
                .SetEase(Engine::Ease::InOutElastic)
                .OnComplete([this, i_hideOnArrival] {
                    if (i_hideOnArrival && gameObject()) gameObject()->SetActive(false);
                    isRunning = false;
                });
}

} // namespace Effects
