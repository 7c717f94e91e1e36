/*
 * Runs an endless coroutine that hides every entry, waits out the pause, shows one entry picked at
 * random and counts it down by the second. RestartCycle is the sole place that starts the
 * coroutine, and it stops the old one first, so two cycles never share the display. bonusActiveID
 * links the cycle to the bonus button, whose click opens the window of whichever entry is on show.
 */
#include "timed_bonus/bonus_timer_system.h"

#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

#include <cmath>

void BonusTimerSystem::Start()
{
    if (!wired) {
        wired = true;
        for (TimedBonuses& entry : timedBonusList) {
            if (entry.getNowAddButton) entry.getNowAddButton->onClick.AddListener([this] { RestartCycle(); });
            if (entry._bonusButton) entry._bonusButton->onClick.AddListener([this] { OpenActiveWindow(); });
        }
    }
    RestartCycle();
}

void BonusTimerSystem::RestartCycle()
{
    if (cycle.IsRunning()) StopCoroutine(cycle);
    cycle = StartCoroutine(Cycle());
}

void BonusTimerSystem::HideAll()
{
    for (TimedBonuses& entry : timedBonusList) {
        if (entry.rootObject) entry.rootObject->SetActive(false);
        if (entry.window) entry.window->SetActive(false);
        if (entry.spineAnimation) entry.spineAnimation->localScale = {0, 0, 1};
    }
}

void BonusTimerSystem::OpenActiveWindow()
{
    // Between bonuses the id is noBonus (999), which this range check turns away when the list is
    // shorter than that.
    if (bonusActiveID < 0 || static_cast<size_t>(bonusActiveID) >= timedBonusList.size()) return;
    if (Engine::GameObject* window = timedBonusList[static_cast<size_t>(bonusActiveID)].window)
        window->SetActive(true);
}

Engine::Routine BonusTimerSystem::Cycle()
{
    for (;;) {
        HideAll();
        isBonusActive = false;
        bonusActiveID = noBonus;
        co_await Engine::WaitForSeconds(intervalBetweenBonuses);
        if (timedBonusList.empty()) co_return;
        const int picked = Engine::Random::Range(0, static_cast<int>(timedBonusList.size()));
        // The reference is held across the waits below, so the list must not be resized while a
        // bonus is showing.
        TimedBonuses& entry = timedBonusList[static_cast<size_t>(picked)];
        if (entry.rootObject) entry.rootObject->SetActive(true);
        isBonusActive = true;
        bonusActiveID = picked;
        // Counts whole seconds; the tick after the last one starts the next cycle.
        int elapsed = 0;
        while (isBonusActive) {
            co_await Engine::WaitForSeconds(1.0);
            ++elapsed;
            // With activeFor 2.5 the label reads 1, 0, 0 and the third tick, at -0.5, ends the
            // countdown.
            const float left = entry.activeFor - static_cast<float>(elapsed);
            if (entry._bonusTimer)
                entry._bonusTimer->text = std::to_string(static_cast<int>(std::trunc(left)));
            if (left <= 0) isBonusActive = false;
        }
        co_await Engine::WaitForSeconds(1.0);
    }
}
