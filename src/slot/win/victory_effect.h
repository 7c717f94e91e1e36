#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {
class GameObject;
class Label;
} // namespace Engine

namespace Vantor {

// One big-win display: the object shown and the label that carries the amount.
struct VictoryEffect
{
    std::string name;
    Engine::GameObject* effect = nullptr;
    Engine::Label* effectValue = nullptr;
    int effectTreshold = 0;
    float displayEffectFor = 4;
};

// The big-win effect of the scene: shown for displayEffectDuration seconds over the machine, with the
// screen's interaction switched off meanwhile. A second request while it shows is ignored.
class VictoryEffectController : public Engine::Component
{
public:
    // Scene-set.
    std::vector<VictoryEffect> victoryEffects;
    float displayEffectDuration = 4;
    int currentVictortEffectIdx = 0;
    int currentTreshold = 1000;
    int coinMinimumForVictoryScreen = 1000;
    int dollarMinimumForVictoryScreen = 5;
    bool useVictoryEffects = true;
    float textValueToDisplay = 0;
    // Hidden while the effect shows (the line amounts), so that only the effect's number is read.
    std::vector<Engine::GameObject*> hideWhileShown;

    bool isVictoryShown = false;

    static VictoryEffectController* instance() { return current.get(); }

    void ShowVictoryEffectAnimation();
    void HideVictoryEffect();
    void SetWinAmount(int i_amount);
    // What the spin cycle asks before showing it.
    bool CoinsCallForVictory(int64_t i_coins) const { return i_coins > coinMinimumForVictoryScreen; }
    bool DollarsCallForVictory(double i_dollars) const { return i_dollars > dollarMinimumForVictoryScreen; }

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Engine::Routine ShowEffect();
    VictoryEffect* CurrentEffect();
    void ShowHidden(bool i_visible);

    int winAmount = 0;

    static inline Engine::Handle<VictoryEffectController> current;
};

// A label inside a big-win effect that appears after timeToDisplayValue, grows in and hides again.
class VictoryElement : public Engine::Component
{
public:
    Engine::Label* value = nullptr;
    float timeToDisplayValue = 0.3f;
    float timeToHideValue = 3.6f;

    void ShowValue();

protected:
    void Awake() override { HideLabel(); }

private:
    void HideLabel();
    Engine::Routine ShowValueRoutine();

    Engine::RoutineHandle showing;
};

} // namespace Vantor
