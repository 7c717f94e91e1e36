#pragma once

#include "engine/component.h"
#include "engine/routine.h"

#include <string>
#include <vector>

namespace Engine {
class Button;
class GameObject;
class Label;
class RectTransform;
} // namespace Engine

// One entry of the rotating bonus display; layout data. The cycle reads the objects, the buttons, the
// timer label and activeFor; the rest describes the bonus for its window.
struct TimedBonuses
{
    std::string name;
    Engine::GameObject* rootObject = nullptr;
    Engine::Button* _bonusButton = nullptr;
    Engine::Button* getNowAddButton = nullptr;
    Engine::Label* _bonusTimer = nullptr;
    Engine::RectTransform* spineAnimation = nullptr;
    float activeFor = 0;
    int multiplier = 0;
    int multiplierType = 0;
    int secondsEffectIsApplied = 0;
    float mecanimScale = 1;
    Engine::GameObject* window = nullptr;
};

// Shows one bonus of its list at a time, picked at random after a pause, with a countdown of how long it
// stays; it pays nothing.
class BonusTimerSystem : public Engine::Component
{
public:
    static constexpr int noBonus = 999;

    std::vector<TimedBonuses> timedBonusList;
    float intervalBetweenBonuses = 60;
    bool isBonusActive = false;
    int bonusActiveID = noBonus;

    // Ends the running countdown and the pending display, then starts a new cycle.
    void RestartCycle();

protected:
    void Start() override;

private:
    Engine::Routine Cycle();
    void HideAll();
    void OpenActiveWindow();

    Engine::RoutineHandle cycle;
    bool wired = false;
};
